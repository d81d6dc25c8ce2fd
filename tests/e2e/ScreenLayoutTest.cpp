// Each screen composed from its real layout, in both languages at every design size: no picture or
// label leaves the screen, no two labels cover each other, and a label that meets a picture lies
// wholly on it (a caption on its button, a number in its box) rather than running under its edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "ScreenCatalog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace screens {
namespace {

// Overlaps the layouts mean: (screen, first name, second name); "*" stands for any screen.
struct Allowed {
    const char* screen;
    const char* a;
    const char* b;
    const char* language = nullptr;  // "en" or "zh" for a rule that names a text; null for both
};
// A name ending in '*' stands for every name that starts with what comes before it, "#" for a number.
const Allowed kAllowed[] = {
    // The ad task row sets its reward number over the icon's foot, which the icon keeps clear.
    {"adtasks", "adtasklayer_itemicon*", "+*"},
    // The count of finished tasks rides on a badge at the task button's corner.
    {"*", "btn_taskicon2_*", "#"},
};

bool nameMatches(const std::string& name, const std::string& pattern) {
    if (pattern == "#") return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    if (!pattern.empty() && pattern.back() == '*')
        return name.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
    return name == pattern;
}

bool allowed(const std::string& screen, const NodeBox& a, const NodeBox& b) {
    for (const Allowed& entry : kAllowed) {
        if (std::string(entry.screen) != "*" && screen != entry.screen) continue;
        if ((nameMatches(a.name, entry.a) && nameMatches(b.name, entry.b)) ||
            (nameMatches(a.name, entry.b) && nameMatches(b.name, entry.a)))
            return true;
    }
    return false;
}

// Pictures the layouts place side by side, which must not touch on any screen size: the cases
// players met.
const Allowed kApart[] = {
    // The opening taunt stands beside player 1's head and under the first round's banner.
    {"match_start", "dialog1.png", "head*"},
    {"match_start", "dialog1.png", "g_h*"},
    {"match_start", "dialog1.png", "btn_move.png"},
    {"result_win", "gamelayer/resultwinbg.png", "btn_result*"},
    {"result_lose", "gamelayer/resultlosebg.png", "btn_result*"},
    {"role", "rolelayer/vslight*", "rolebg.png"},
    {"role", "rolelayer/vslight*", "skilliconbg.png"},
    {"equip", "btn_back.png", "equiplistbg.png"},
    {"equip", "btn_back.png", "equiprolebg.png"},
    // A narrow window brings the Tasks button to the coin box, and the title sits over the first
    // row of items.
    {"equip", "btn_taskicon2_*", "goldnumbg.png"},
    {"equip", "equipselect.png", "btn_equipitem*"},
    // The dialog's large racket stands clear of the price.
    {"item_buy", "racketshow*", "goldicon.png"},
    {"item_buy", "racketshow*", "#"},
    // The tutorial's step over the move buttons rises above player 1 instead of crossing it.
    {"tutorial_left", "Move left", "head*", "en"},
    {"tutorial_left", "Move left", "trunk*", "en"},
    {"tutorial_left", "Move left", "leg_*", "en"},
    {"tutorial_left", "向左移动", "head*", "zh"},
    {"tutorial_left", "向左移动", "trunk*", "zh"},
    {"tutorial_left", "向左移动", "leg_*", "zh"},
    // The serve's taunt leaves the shuttlecock in the server's hand in sight.
    {"match_start", "dialog1.png", "shuttlecock3.png"},
    {"match_start", "dialog1.png", "BallNet*"},
};

// Labels that must lie wholly on the picture they ride on: (screen, label, picture).
const Allowed kWithin[] = {
    // Two-digit task counts on their badges.
    {"main", "#", "task_tips.png"},
    {"role", "#", "task_tips.png"},
    {"equip", "#", "task_tips.png"},
    // The first match's tip, all its lines inside its bubble.
    {"tutorial_left", "Hit it back, win 5 points!", "tipA.png", "en"},
    {"tutorial_left", "把球打回去，\n先得5分胜！", "tipA.png", "zh"},
};

bool related(const NodeBox& a, const NodeBox& b) {
    return std::find(a.ancestors.begin(), a.ancestors.end(), b.node) != a.ancestors.end() ||
           std::find(b.ancestors.begin(), b.ancestors.end(), a.node) != b.ancestors.end();
}

// Pieces of the court's background drawn on their own (the crowd, which moves): scenery, as
// the background is, cut by narrow screens like it and under everything.
const char* const kScenery[] = {"crowd*"};

bool isScenery(const NodeBox& box) {
    return std::any_of(std::begin(kScenery), std::end(kScenery),
                       [&box](const char* pattern) { return nameMatches(box.name, pattern); });
}

// Pictures as large as a good part of the screen are backgrounds, dimming or panels that things
// are meant to lie on.
bool isBackdrop(const NodeBox& box, const engine::Size& screen) {
    return isScenery(box) || box.box.size.width * box.box.size.height > 0.25f * screen.width * screen.height;
}

using Shape = std::tuple<size_t, size_t, bool>;  // screen, size, Chinese

// A screen as it was composed, once per process for every case that checks it: its boxes and
// what was logged meanwhile. The nodes are gone with their stage; the boxes' node pointers only
// tell nodes apart and are never followed.
struct Composed {
    std::vector<NodeBox> boxes;
    std::vector<std::string> log;
};

const Composed& composed(const Shape& shape) {
    static std::map<Shape, Composed> done;
    auto found = done.find(shape);
    if (found != done.end()) return found->second;
    const ScreenCase& screen = screenCatalog()[std::get<0>(shape)];
    ScreenStage stage(designSizes()[std::get<1>(shape)], std::get<2>(shape), screen.atlases);
    screen.build(stage);
    Composed result{collectBoxes(stage.harness().runningScene(), stage.pictureNames()), stage.log()};
    return done.emplace(shape, std::move(result)).first->second;
}

class ScreenLayout : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenLayout, PicturesAndLabelsStayOnScreenAndApart) {
    const ScreenCase& screen = screenCatalog()[std::get<0>(GetParam())];
    const engine::Size size = designSizes()[std::get<1>(GetParam())];
    const Composed& shown = composed(GetParam());
    const std::vector<NodeBox>& boxes = shown.boxes;
    ASSERT_FALSE(boxes.empty());
    for (const std::string& line : shown.log) {
        for (const char* missing :
             {"not found", "cannot read", "lacks its texture", "Resource not found", "Armature:"})
            EXPECT_EQ(line.find(missing), std::string::npos) << line;
    }
    const engine::Rect window(0, 0, size.width, size.height);
    for (const NodeBox& box : boxes) {
        const bool larger = box.box.size.width >= size.width || box.box.size.height >= size.height;
        if (larger || isScenery(box)) continue;  // a background cut by the narrower screens
        EXPECT_TRUE(contains(window, box.box, 2)) << describe(box) << " leaves the screen";
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const NodeBox& a = boxes[i];
        if (a.kind != NodeBox::Kind::Label) continue;
        for (size_t j = 0; j < boxes.size(); ++j) {
            const NodeBox& b = boxes[j];
            if (i == j || a.plane != b.plane || related(a, b) || !overlaps(a.box, b.box, 1) ||
                allowed(screen.name, a, b))
                continue;
            if (b.kind == NodeBox::Kind::Label) {
                if (j > i) ADD_FAILURE() << describe(a) << " covers " << describe(b);
            } else if (!isBackdrop(b, size) && !contains(b.box, a.box, 2)) {
                ADD_FAILURE() << describe(a) << " runs over the edge of " << describe(b);
            }
        }
    }
}

// Only the screens that kApart or kWithin name get this case.
class ScreenApart : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenApart, PicturesPlacedSideBySideDoNotTouch) {
    const ScreenCase& screen = screenCatalog()[std::get<0>(GetParam())];
    const std::vector<NodeBox>& boxes = composed(GetParam()).boxes;
    const char* language = std::get<2>(GetParam()) ? "zh" : "en";
    int rules = 0;
    for (const Allowed& rule : kApart) {
        if (screen.name != rule.screen || (rule.language && std::string(rule.language) != language)) continue;
        ++rules;
        int pairs = 0;
        for (const NodeBox& a : boxes) {
            if (!nameMatches(a.name, rule.a)) continue;
            for (const NodeBox& b : boxes) {
                if (!nameMatches(b.name, rule.b)) continue;
                ++pairs;
                EXPECT_FALSE(overlaps(a.box, b.box, 1)) << describe(a) << " touches " << describe(b);
            }
        }
        EXPECT_GT(pairs, 0) << "no " << rule.a << " beside " << rule.b;
    }
    for (const Allowed& rule : kWithin) {
        if (screen.name != rule.screen || (rule.language && std::string(rule.language) != language)) continue;
        ++rules;
        int pairs = 0;
        for (const NodeBox& label : boxes) {
            if (label.kind != NodeBox::Kind::Label || !nameMatches(label.name, rule.a)) continue;
            for (const NodeBox& picture : boxes) {
                if (!nameMatches(picture.name, rule.b) || !related(label, picture)) continue;
                ++pairs;
                EXPECT_TRUE(contains(picture.box, label.box, 0))
                    << describe(label) << " spills out of " << describe(picture);
            }
        }
        EXPECT_GT(pairs, 0) << "no " << rule.a << " on " << rule.b;
    }
    EXPECT_GT(rules, 0) << screen.name << " has no pictures side by side or labels on pictures to check";
}

// The screens kApart and kWithin name, each once; a name that is no screen stops the program.
std::vector<size_t> screensWithPicturesApart() {
    std::vector<size_t> indices;
    std::vector<Allowed> rules(std::begin(kApart), std::end(kApart));
    rules.insert(rules.end(), std::begin(kWithin), std::end(kWithin));
    for (const Allowed& rule : rules) {
        size_t index = 0;
        while (index < screenCatalog().size() && screenCatalog()[index].name != rule.screen) ++index;
        if (index == screenCatalog().size()) {
            std::fprintf(stderr, "a layout rule names %s, which is no screen of the catalogue\n",
                         rule.screen);
            std::abort();
        }
        if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
    }
    return indices;
}

// The index of a design size; one the game does not choose between stops the program.
size_t sizeIndex(float width, float height) {
    for (size_t i = 0; i < designSizes().size(); ++i) {
        if (designSizes()[i].width == width && designSizes()[i].height == height) return i;
    }
    std::fprintf(stderr, "%.0fx%.0f is no design size\n", width, height);
    std::abort();
}

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) {
    const engine::Size size = designSizes()[std::get<1>(info.param)];
    return screenCatalog()[std::get<0>(info.param)].name + "_" +
           std::to_string(static_cast<int>(size.width)) + "x" +
           std::to_string(static_cast<int>(size.height)) + (std::get<2>(info.param) ? "_zh" : "_en");
}

// One group of cases per design size and language, named ScreensAt<size>_<language>: CTest runs
// each group as one process (tests/e2e/CMakeLists.txt), which composes each screen once for all
// its checks.
#define SCREENS_AT(group, width, height, chinese)                                                    \
    INSTANTIATE_TEST_SUITE_P(                                                                        \
        group, ScreenLayout,                                                                         \
        ::testing::Combine(::testing::Range<size_t>(0, screenCatalog().size()),                      \
                           ::testing::Values(sizeIndex(width, height)), ::testing::Values(chinese)), \
        shapeName);                                                                                  \
    INSTANTIATE_TEST_SUITE_P(                                                                        \
        group, ScreenApart,                                                                          \
        ::testing::Combine(::testing::ValuesIn(screensWithPicturesApart()),                          \
                           ::testing::Values(sizeIndex(width, height)), ::testing::Values(chinese)), \
        shapeName)

SCREENS_AT(ScreensAt960x640_en, 960, 640, false);
SCREENS_AT(ScreensAt960x640_zh, 960, 640, true);
SCREENS_AT(ScreensAt1024x768_en, 1024, 768, false);
SCREENS_AT(ScreensAt1024x768_zh, 1024, 768, true);
SCREENS_AT(ScreensAt1066x640_en, 1066, 640, false);
SCREENS_AT(ScreensAt1066x640_zh, 1066, 640, true);
SCREENS_AT(ScreensAt1136x640_en, 1136, 640, false);
SCREENS_AT(ScreensAt1136x640_zh, 1136, 640, true);

}  // namespace
}  // namespace screens
