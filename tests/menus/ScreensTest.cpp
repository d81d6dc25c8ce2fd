// Every menu screen drawn offscreen in both languages and at both window shapes, for a look,
// and one picture of each kept as a reference that later drawings must match.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <functional>

#include "MenusTestSupport.h"
#include "engine/runtime/NotificationCenter.h"
#include "menus/FyEquipLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyPlayerScene.h"
#include "menus/FyPropsDescLayer.h"
#include "menus/FyRoleLayer.h"
#include "support/SamePicture.h"

namespace menus_test {
namespace {

const engine::Size kReferencePixels(568, 320);

std::string referenceDir() {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/menus/data/ref/";
}

// Where the pictures for a look go: BADMINTON_MENUS_SHOTS, else the test's temporary folder.
std::string shotsDir() {
    const char* dir = std::getenv("BADMINTON_MENUS_SHOTS");
    // One folder a process: suites of other builds may run at the same time and would write
    // the same names.
    std::string path = dir ? dir : ::testing::TempDir() + "menus-shots-" + std::to_string(getpid());
    fs::create_directories(path);
    return path + "/";
}

// Each picture test's own tolerance of rounding.
::testing::AssertionResult samePicture(const std::string& actualPath, const std::string& expectedPath) {
    return testsupport::samePicture(actualPath, expectedPath, 8, 400);
}

struct Screen {
    const char* name;
    // Brings the screen up from a fresh start.
    std::function<void(MenusTest&)> open;
};

class ScreensTest : public MenusTest {
public:
    // A seven-digit balance, a waiting task for the badges, and an item worn on each type.
    void prepare() {
        data()->setGold(1234567);
        FyTaskBaseInfo task;
        task.taskid = 0;
        task.tasktype = data()->taskInfo[0][0].tasktype;
        task.taskstatus = 1;
        data()->setTaskInfo(0, task);
        data()->setCheckedEquip(true, FyEquipTypeHero, 3);
        data()->setCheckedEquip(false, FyEquipTypeHero, 6);
    }

    void openMain() { run(FyMainScene::createScene()); }
    FyPlayerScene* openRole() {
        run(FyPlayerScene::createScene());
        return find<FyPlayerScene>();
    }
    FyEquipLayer* openEquip() {
        FyPlayerScene* scene = openRole();
        scene->addEquipLayer();
        stepSeconds(0.5f);
        return scene->getEquipLayer();
    }
};

const Screen kScreens[] = {
    {"main", [](MenusTest& t) { static_cast<ScreensTest&>(t).openMain(); }},
    {"settings",
     [](MenusTest& t) {
         auto& s = static_cast<ScreensTest&>(t);
         s.openMain();
         s.tap(s.find<FyMainScene>()->getSettingItem());
     }},
    {"exit",
     [](MenusTest& t) {
         auto& s = static_cast<ScreensTest&>(t);
         s.openMain();
         s.pressBack();
         s.stepSeconds(0.3f);
     }},
    {"help",
     [](MenusTest& t) {
         auto& s = static_cast<ScreensTest&>(t);
         s.openMain();
         s.tap(s.find<FyMainScene>()->getHelpItem());
         s.stepSeconds(0.6f);
     }},
    {"role", [](MenusTest& t) { static_cast<ScreensTest&>(t).openRole(); }},
    {"role_locked",
     [](MenusTest& t) {
         auto& s = static_cast<ScreensTest&>(t);
         FyPlayerScene* scene = s.openRole();
         s.tap(scene->getRoleLayer()->getNextItem());
     }},
    {"equip", [](MenusTest& t) { static_cast<ScreensTest&>(t).openEquip(); }},
    {"equip_page2",
     [](MenusTest& t) {
         auto& s = static_cast<ScreensTest&>(t);
         FyEquipLayer* layer = s.openEquip();
         s.tap(layer->getTypeButton(FyEquipTypeHat));
         s.tap(layer->getPageRight());
     }},
    {"item_buy",
     [](MenusTest& t) {
         auto& s = static_cast<ScreensTest&>(t);
         FyEquipLayer* layer = s.openEquip();
         s.tap(layer->getItemButton(7));
     }},
    {"item_no_money",
     [](MenusTest& t) {
         auto& s = static_cast<ScreensTest&>(t);
         FyEquipLayer* layer = s.openEquip();
         s.data()->setGold(12);
         s.tap(layer->getItemButton(9));
         s.tap(s.find<FyPropsDescLayer>()->getActionItem());
     }},
    {"item_equip",
     [](MenusTest& t) {
         auto& s = static_cast<ScreensTest&>(t);
         FyEquipLayer* layer = s.openEquip();
         s.tap(layer->getTypeButton(FyEquipTypeClothes));
         s.data()->unLock(FyEquipTypeClothes, 4);
         s.tap(layer->getTypeButton(FyEquipTypeHat));
         s.tap(layer->getTypeButton(FyEquipTypeClothes));
         s.tap(layer->getItemButton(4));
     }},
};

struct Shape {
    const char* name;
    engine::Size size;
    bool chinese;
};
const Shape kShapes[] = {
    {"en_1136x640", engine::Size(1136, 640), false},
    {"cn_1136x640", engine::Size(1136, 640), true},
    {"en_1024x768", engine::Size(1024, 768), false},
    {"cn_1024x768", engine::Size(1024, 768), true},
};

TEST_F(ScreensTest, EveryScreenDrawsInBothLanguagesAndShapesWithoutMissingPictures) {
    const std::string dir = shotsDir();
    for (const Shape& shape : kShapes) {
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(screen.name) + " " + shape.name);
            restart(shape.size, shape.chinese);
            prepare();
            m_log.clear();
            screen.open(*this);
            step(2);
            const std::string path = dir + screen.name + "_" + shape.name + ".png";
            ASSERT_TRUE(harness().screenshot(path));
            for (const std::string& line : m_log) {
                EXPECT_EQ(line.find("missing"), std::string::npos) << line;
                EXPECT_EQ(line.find("not found"), std::string::npos) << line;
                EXPECT_EQ(line.find("can't"), std::string::npos) << line;
            }
        }
    }
}

// One picture of each screen, in English at 1136 x 640 drawn at half size to keep the files
// small (BADMINTON_UPDATE_REFS writes them).
TEST_F(ScreensTest, EachScreenLooksAsItsReference) {
    const std::string dir = shotsDir();
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        restart(engine::Size(1136, 640), false);
        prepare();
        screen.open(*this);
        step(2);
        const std::string reference = referenceDir() + screen.name + ".png";
        if (std::getenv("BADMINTON_UPDATE_REFS")) {
            fs::create_directories(referenceDir());
            ASSERT_TRUE(harness().screenshot(reference, kReferencePixels));
            continue;
        }
        const std::string actual = dir + "actual_" + screen.name + ".png";
        ASSERT_TRUE(harness().screenshot(actual, kReferencePixels));
        EXPECT_TRUE(samePicture(actual, reference));
    }
}

}  // namespace
}  // namespace menus_test
