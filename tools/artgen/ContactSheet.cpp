// Review pages: every atlas's frames on a checkerboard with their names, and the match puppet and
// the menu preview assembled the way the game assembles them (anchors, positions, rotations, order).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "Generator.h"
#include "Recipes.h"

namespace artgen {
namespace {

namespace fs = std::filesystem;

constexpr int kPageWidth = 1600;
constexpr int kCell = 150;
constexpr int kLabel = 30;

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 10 < h; ++j) {
        for (int i = 0; i * 10 < w; ++i) {
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            setColour(cr, (i + j) % 2 ? Rgba{0.78, 0.78, 0.8, 1} : Rgba{0.9, 0.9, 0.92, 1});
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void caption(cairo_t* cr, const std::string& text, double x, double y, double w, double size = 12) {
    TextStyle style;
    style.size = size;
    style.fill = Rgba{0.1, 0.1, 0.1, 1};
    style.outline = 0;
    drawTextInBox(cr, text, style, x, y, w, size * 1.6, false);
}

// Lays the frames out in cells (large frames are scaled down) over as many pages as needed.
bool atlasPages(const std::string& title, const std::vector<Frame>& frames, const std::string& outDir,
                std::string& error) {
    const int columns = kPageWidth / kCell;
    const int rowsPerPage = 10;
    const int perPage = columns * rowsPerPage;
    int pages = static_cast<int>((frames.size() + perPage - 1) / perPage);
    for (int p = 0; p < pages; ++p) {
        int count = std::min<int>(perPage, static_cast<int>(frames.size()) - p * perPage);
        int rows = (count + columns - 1) / columns;
        Image page(kPageWidth, 50 + rows * (kCell + kLabel));
        Pen cr(page);
        setColour(cr, Rgba{1, 1, 1, 1});
        cairo_paint(cr);
        caption(
            cr,
            title + "  (" + std::to_string(frames.size()) + " frames, page " + std::to_string(p + 1) + ")",
            10, 10, kPageWidth - 20, 20);
        for (int i = 0; i < count; ++i) {
            const Frame& f = frames[p * perPage + i];
            double x = (i % columns) * kCell, y = 50 + (i / columns) * (kCell + kLabel);
            checkerboard(cr, x + 4, y + 4, kCell - 8, kCell - 8);
            double scale = std::min(1.0, (kCell - 12.0) / std::max(f.image.width(), f.image.height()));
            cairo_save(cr);
            cairo_translate(cr, x + kCell / 2.0 - f.image.width() * scale / 2,
                            y + kCell / 2.0 - f.image.height() * scale / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, f.image.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            caption(cr,
                    f.name + " " + std::to_string(f.image.width()) + "x" + std::to_string(f.image.height()),
                    x, y + kCell - 2, kCell, 11);
        }
        std::string name = title;
        std::replace(name.begin(), name.end(), '/', '_');
        std::string path = outDir + "/" + name + (pages > 1 ? "_" + std::to_string(p + 1) : "") + ".png";
        if (!page.writePng(path)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// A node of the assembled puppet, in the game's coordinates: y up, rotation clockwise in degrees,
// children placed in the parent's local space whose origin is the parent's bottom-left corner.
struct Node {
    const Image* image = nullptr;
    double x = 0, y = 0, ax = 0.5, ay = 0.5, rotation = 0, scaleX = 1, scale = 1;
    int z = 0;
    std::vector<std::unique_ptr<Node>> children;
    Node* add(const Image* img, double px, double py, double anchorX, double anchorY, double rot,
              int order = 0) {
        auto n = std::make_unique<Node>();
        n->image = img;
        n->x = px;
        n->y = py;
        n->ax = anchorX;
        n->ay = anchorY;
        n->rotation = rot;
        n->z = order;
        children.push_back(std::move(n));
        return children.back().get();
    }
};

void drawImageUp(cairo_t* cr, const Image& image) {
    cairo_save(cr);
    cairo_translate(cr, 0, image.height());
    cairo_scale(cr, 1, -1);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void visit(cairo_t* cr, const Node& node) {
    cairo_save(cr);
    cairo_translate(cr, node.x, node.y);
    cairo_rotate(cr, -node.rotation * M_PI / 180);
    cairo_scale(cr, node.scaleX * node.scale, node.scale);
    double w = node.image ? node.image->width() : 0, h = node.image ? node.image->height() : 0;
    cairo_translate(cr, -node.ax * w, -node.ay * h);
    std::vector<const Node*> order;
    for (const auto& c : node.children) order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) { return a->z < b->z; });
    for (const Node* c : order) {
        if (c->z < 0) visit(cr, *c);
    }
    if (node.image) drawImageUp(cr, *node.image);
    for (const Node* c : order) {
        if (c->z >= 0) visit(cr, *c);
    }
    cairo_restore(cr);
}

struct Library {
    std::map<std::string, Image> images;
    const Image* get(const std::string& name) const {
        auto it = images.find(name);
        return it == images.end() ? nullptr : &it->second;
    }
};

// Pose values of the stand and the end of a high swing, as the player sets them.
struct Pose {
    double head, trunk, armR, handR, armL, handL, legR, footR, legL, footL, racket;
    double hx, tx, arx, alx, bx;
};
const Pose kStand{5, 15, 65, -15, -5, -35, 15, 30, -30, 30, -120, 5, 7, 5, 5, 1};
const Pose kSwungHigh{5, 0, 340, -40, 30, -15, 5, 10, -30, 30, 140, 0, 0, -2, -2, 0};

std::unique_ptr<Node> puppet(const Library& lib, int hero, int item, const Pose& pose) {
    auto f = [&](const char* pattern, int i) { return lib.get(formatIndex(pattern, i)); };
    auto root = std::make_unique<Node>();
    root->image = lib.get("player1.png");
    root->ax = 0;
    root->ay = 0;
    Node* head = root->add(f("head%04d.png", hero), pose.hx, 65, 0.56, 0.21, pose.head);
    head->add(f("g_h%04d.png", item), 48, 64, 0.5, 0.5, 0);
    Node* armL = root->add(f("arm_L%04d.png", item), pose.alx, 48, 0.5, 0.82, pose.armL);
    armL->add(f("hand_L%04d.png", item), 5, 3, 0.45, 0.65, pose.handL, 10);
    Node* legL = root->add(f("leg_L%04d.png", item), 2, 25, 0.58, 0.654, pose.legL);
    legL->add(f("foot_L%04d.png", item), 6, 3, 0.25, 0.91, pose.footL);
    Node* legR = root->add(f("leg_R%04d.png", item), 2, 25, 0.6, 0.7225, pose.legR);
    legR->add(f("foot_R%04d.png", item), 7, 2, 0.32, 0.934, pose.footR);
    root->add(f("trunk%04d.png", item), pose.tx, 60, 0.5, 0.906, pose.trunk);
    root->add(f("buttock%04d.png", item), pose.bx, 40, 0.5, 1.13, 0);
    Node* armR = root->add(f("arm_R%04d.png", item), pose.arx, 48, 0.5, 0.82, pose.armR);
    Node* handR = armR->add(f("hand_R%04d.png", item), 8, 10, 0.575, 0.82, pose.handR, 10);
    handR->add(f("racket%04d.png", item % 10), 7, 4, 0.29, 0.1, pose.racket, -1);
    return root;
}

std::unique_ptr<Node> previewView(const Library& lib, int hero, int item) {
    auto f = [&](const char* pattern, int i) { return lib.get(formatIndex(pattern, i)); };
    auto root = std::make_unique<Node>();
    root->ax = 0;
    root->ay = 0;
    root->add(f("body%04d.png", hero), 0, 30, 0.5, 0.5, 0);
    root->add(f("c%04d.png", item), -3, -7, 0.5, 0.5, 0);
    root->add(f("h%04d.png", item), -3, 85, 0.5, 0.5, 0, 6);
    root->add(f("p%04d.png", item), -2, -26, 0.5, 0.5, 0);
    root->add(f("s%04d.png", item), -8, -65, 0.5, 0.5, 0);
    Node* racket = root->add(f("racket%04d.png", item % 10), -48, -12, 0.5, 0.5, -30, 5);
    racket->scaleX = -1;
    return root;
}

bool puppetPage(const Library& lib, const std::string& outDir, std::string& error) {
    const int cols = 10, cellW = 160, cellH = 250;
    Image page(cols * cellW, 4 * cellH + 40);
    Pen cr(page);
    setColour(cr, Rgba{1, 1, 1, 1});
    cairo_paint(cr);
    caption(cr,
            "Match puppet: stand (row 1), end of high swing (row 2), mirrored player 2 (row 3); menu preview "
            "(row 4)",
            10, 6, cols * cellW - 20, 16);
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < cols; ++i) {
            double x0 = i * cellW, y0 = 40 + row * cellH;
            checkerboard(cr, x0 + 3, y0 + 3, cellW - 6, cellH - 6);
            cairo_save(cr);
            // Game coordinates: y up; the floor line sits 40 above the cell's bottom.
            double floorY = y0 + cellH - 40;
            cairo_move_to(cr, x0 + 4, floorY);
            cairo_line_to(cr, x0 + cellW - 4, floorY);
            setColour(cr, Rgba{0.2, 0.6, 0.2, 1});
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_translate(cr, x0 + cellW / 2.0 - 10, floorY);
            cairo_scale(cr, 1, -1);
            int item = (i * 7) % 23;
            if (row == 3) {
                cairo_translate(cr, 10, 80);
                visit(cr, *previewView(lib, i, item));
            } else {
                auto p = puppet(lib, i, item, row == 1 ? kSwungHigh : kStand);
                if (row == 2) p->scaleX = -1;
                visit(cr, *p);
            }
            cairo_restore(cr);
            caption(cr, "hero " + std::to_string(i) + " items " + std::to_string(item), x0, y0 + cellH - 30,
                    cellW, 11);
        }
    }
    std::string path = outDir + "/puppets.png";
    if (!page.writePng(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The match screen at 1136 x 640 put together from the pictures, at the positions the match uses.
bool matchMockup(const Library& lib, const std::string& outDir, std::string& error) {
    const double W = 1136, H = 640;
    Image page(static_cast<int>(W), static_cast<int>(H));
    Pen cr(page);
    cairo_translate(cr, 0, H);
    cairo_scale(cr, 1, -1);
    Node root;
    auto put = [&](const char* name, double x, double y, double ax = 0.5, double ay = 0.5) {
        return root.add(lib.get(name), x, y, ax, ay, 0);
    };
    put("gamelayer/gamelayerbg0.png", W / 2, 0, 0.5, 0);
    put("BallNet0001.png", W / 2, 196, 0.5, 0.25);
    for (int side = 0; side < 2; ++side) {
        double x = side == 0 ? W / 2 - 300 : W / 2 + 300;
        Node* shadow = put("projection.png", x + (side == 0 ? 8 : -8), 171);
        shadow->z = 0;
        auto player = puppet(lib, side == 0 ? 1 : 6, side == 0 ? 4 : 11, kStand);
        player->x = x;
        player->y = 171;
        if (side == 1) player->scaleX = -1;
        root.children.push_back(std::move(player));
    }
    Node* ball = put("shuttlecock2.png", W / 2 - 120, 380);
    ball->rotation = 35;
    Node* left = put("scoreboardl.png", W / 2, H * 0.9, 1, 0.5);
    Node* right = put("scoreboardr.png", W / 2, H * 0.9, 0, 0.5);
    for (Node* panel : {left, right}) {
        bool isLeft = panel == left;
        double pw = panel->image->width(), ph = panel->image->height();
        Node* icon = panel->add(lib.get(isLeft ? "skill_icon01.png" : "skill_icon06.png"),
                                pw * (isLeft ? 0.125 : 0.875), ph * 0.52, 0.5, 0.5, 0);
        icon->scale = 0.9;
        panel->add(lib.get(isLeft ? "gamescorel.png" : "gamescorer.png"), pw * (isLeft ? 0.27 : 0.73),
                   ph * 0.33, isLeft ? 0 : 1, 0.5, 0);
        Node* bar = panel->add(lib.get("gamelayer/skillbar_bg.png"), pw * (isLeft ? 0.475 : 0.525),
                               ph * 0.715, 0.5, 0.5, 0);
        if (!isLeft) bar->scaleX = -1;
        panel
            ->add(lib.get("gamelayer/skillbar_mask.png"), pw * (isLeft ? 0.475 : 0.525), ph * 0.715, 0.5, 0.5,
                  0)
            ->scaleX = isLeft ? 0.6 : -0.3;
    }
    put("scoreboardbg.png", W / 2, H * 0.91);
    const double padY = 100 + 45;
    put("btn_move.png", W * 0.15, padY, 0.5, 0.21);
    put("btn_move.png", W * 0.35, padY, 0.5, 0.21)->scaleX = -1;
    put("btn_jump.png", W * 0.675, padY);
    put("btn_hit.png", W * 0.85, padY);
    put("btn_skill.png", W * 0.925, 300);
    put("automodebg.png", W * 0.925, H * 0.7);
    put("btn_auto_off.png", W * 0.925, H * 0.7);
    const Image* pause = lib.get("btn_pause.png");
    put("btn_pause.png", W - (pause ? pause->width() : 0) / 2.0 - 20, H * 0.91);
    const Image* task = lib.get("btn_taskicon.png");
    double tw = task ? task->width() : 0, th = task ? task->height() : 0;
    put("btn_taskicon.png", tw * 0.4 + 20, H * 0.91)->scale = 0.8;
    put("btn_turntable.png", tw * 0.4 + 20, H * 0.91 - th * 0.4 - 20 - th * 0.4)->scale = 0.8;
    put("1player.png", W / 2 - 300, 171 + 220);
    put("dialog1.png", W / 2 + 200, 300)->scaleX = -1;
    visit(cr, root);
    std::string path = outDir + "/mockup_match.png";
    if (!page.writePng(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool writeContactSheets(const Inventory& inventory, const std::string& outDir, std::string& error) {
    fs::create_directories(outDir);
    Library lib;
    for (const auto& section : inventory.sections) {
        if (section.kind != SectionKind::Atlas) {
            std::vector<Frame> files;
            if (!drawSection(section, "en", files, error)) return false;
            for (auto& f : files) lib.images.emplace(f.name, std::move(f.image));
            continue;
        }
        for (const auto& lang : section.langs) {
            std::vector<Frame> frames;
            if (!drawSection(section, lang, frames, error)) return false;
            if (!atlasPages(section.atlasPath(lang), frames, outDir, error)) return false;
            for (auto& f : frames) lib.images.emplace(f.name, std::move(f.image));
        }
    }
    return puppetPage(lib, outDir, error) && matchMockup(lib, outDir, error);
}

}  // namespace artgen
