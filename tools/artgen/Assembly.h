// Puts pictures together the way the game's scene graph does, for the review pages.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Inventory.h"

namespace artgen {

// A node of the assembled puppet, in the game's coordinates: y up, rotation clockwise in degrees,
// children placed in the parent's local space whose origin is the parent's bottom-left corner.
struct Node {
    // Borrowed, so the picture must outlive the node. With null the node draws nothing itself but
    // still places its children.
    const Image* image = nullptr;
    // The anchor is a fraction of the picture's size. scaleX acts on the width alone, so -1
    // mirrors the node, while scale acts on both directions.
    double x = 0, y = 0, ax = 0.5, ay = 0.5, rotation = 0, scaleX = 1, scale = 1;
    int z = 0;
    // Held by pointer so that the addresses handed out by add stay good when the vector grows.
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

// Cairo draws pictures with y down, while this space has y up. Moving to the top edge and flipping
// keeps the picture upright: with a height of 40, its first row lands at y = 40 and its last at 0.
inline void drawImageUp(cairo_t* cr, const Image& image) {
    cairo_save(cr);
    cairo_translate(cr, 0, image.height());
    cairo_scale(cr, 1, -1);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Expects a context already turned to y up. The anchor shift comes last, inside the rotation and
// scale, so the node turns about its anchor, and the children then start from its bottom-left
// corner.
inline void visit(cairo_t* cr, const Node& node) {
    cairo_save(cr);
    cairo_translate(cr, node.x, node.y);
    // With y up a positive cairo angle turns counter-clockwise, hence the minus for clockwise
    // degrees.
    cairo_rotate(cr, -node.rotation * M_PI / 180);
    cairo_scale(cr, node.scaleX * node.scale, node.scale);
    double w = node.image ? node.image->width() : 0, h = node.image ? node.image->height() : 0;
    cairo_translate(cr, -node.ax * w, -node.ay * h);
    std::vector<const Node*> order;
    for (const auto& c : node.children) order.push_back(c.get());
    // Stable, so children of equal z keep the order in which they were added; puppet relies on
    // this for its layers.
    std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) { return a->z < b->z; });
    for (const Node* c : order) {
        // Children with negative z go behind the node's own picture, the others in front.
        if (c->z < 0) visit(cr, *c);
    }
    if (node.image) drawImageUp(cr, *node.image);
    for (const Node* c : order) {
        if (c->z >= 0) visit(cr, *c);
    }
    cairo_restore(cr);
}

// Owns the pictures that nodes point to. A map does not move its entries when it grows, and a
// missing name gives null, which a node accepts.
struct Library {
    std::map<std::string, Image> images;
    const Image* get(const std::string& name) const {
        auto it = images.find(name);
        return it == images.end() ? nullptr : &it->second;
    }
};

// Pose values of the stand and the end of a high swing, as the player sets them.
struct Pose {
    // The first eleven are rotations in clockwise degrees, the last five the x positions at which
    // puppet attaches the head, trunk, right arm, left arm and buttock.
    double head, trunk, armR, handR, armL, handL, legR, footR, legL, footL, racket;
    double hx, tx, arx, alx, bx;
};
// Filled by position, and the fields are all doubles, so reordering Pose would change these poses
// without a compile error.
inline const Pose kStand{5, 15, 65, -15, -5, -35, 15, 30, -30, 30, -120, 5, 7, 5, 5, 1};
// The right arm's 340 draws the same as -20.
inline const Pose kSwungHigh{5, 0, 340, -40, 30, -15, 5, 10, -30, 30, 140, 0, 0, -2, -2, 0};

// Builds the figure as a tree, so a hand follows its arm and a foot its leg. The parts on the root
// share z 0, so the order of the calls is the order of painting: left arm first, trunk over the
// legs, right arm on top.
inline std::unique_ptr<Node> puppet(const Library& lib, int hero, int item, const Pose& pose) {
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
    // Ten racket pictures serve the items by last digit, so item 23 takes number 3. The order of
    // -1 puts the racket behind the hand that holds it.
    handR->add(f("racket%04d.png", item % 10), 7, 4, 0.29, 0.1, pose.racket, -1);
    return root;
}

// The root has no picture, so the offsets are measured from its own position. The parts at z 0
// overlap in the order added, with the racket at 5 and the h picture at 6 above them.
inline std::unique_ptr<Node> previewView(const Library& lib, int hero, int item) {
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
    // Mirrored about its own anchor before the turn of -30, which is 30 degrees counter-clockwise.
    racket->scaleX = -1;
    return root;
}

// Writes the mock-up pages of the match, role, equipment and splash screens.
bool writeMockups(const Library& lib, const std::string& outDir, std::string& error);

}  // namespace artgen
