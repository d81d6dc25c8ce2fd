// Mock-ups of whole screens, assembled from the generated pictures at the positions the screens use,
// so the sizes can be judged against the layouts.
#include "Assembly.h"

namespace artgen {
namespace {

bool savePage(const Image& page, const std::string& path, std::string& error) {
    if (!page.writePng(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// One mock-up: a page of the screen's size drawn y up like the game, and the tree of pictures put
// on it. A slate backdrop shows where a screen's own pictures leave the page bare.
class MockupPage {
public:
    enum class Backdrop { None, Slate };

    // Anything painted straight on the page afterwards, and not only the tree, uses the flipped
    // axes set up here.
    MockupPage(const Library& lib, double width, double height, Backdrop backdrop)
        : m_lib(lib), m_image(static_cast<int>(width), static_cast<int>(height)), m_pen(m_image) {
        if (backdrop == Backdrop::Slate) {
            cairo_set_source_rgb(m_pen, 0.2, 0.25, 0.3);
            cairo_paint(m_pen);
        }
        // Moves the origin to the bottom edge and then turns the y axis over, so a point (x, y)
        // lands on pixel row height - y: on a 640 high page y = 0 is the bottom edge and y = 640
        // the top.
        cairo_translate(m_pen, 0, height);
        cairo_scale(m_pen, 1, -1);
    }

    cairo_t* cr() const { return m_pen; }
    Node& root() { return m_root; }
    // The picture at (x, y) of the page by its anchor point.
    Node* put(const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5) {
        return m_root.add(m_lib.get(name), x, y, ax, ay, 0);
    }
    // Draws the tree as it stands now. Nodes added later are not painted, and direct painting
    // belongs after this call if it is to lie on top of the pictures.
    void drawTree() { visit(m_pen, m_root); }
    bool save(const std::string& path, std::string& error) const { return savePage(m_image, path, error); }

private:
    // Held by reference, so the library must outlive the page.
    const Library& m_lib;
    // Must stay declared before m_pen, which is constructed from it: members are initialised in
    // the order of their declaration.
    Image m_image;
    Pen m_pen;
    Node m_root;
};

// The match screen at 1136 x 640 put together from the pictures, at the positions the match uses.
bool matchMockup(const Library& lib, const std::string& outDir, std::string& error) {
    const double W = 1136, H = 640;
    MockupPage page(lib, W, H, MockupPage::Backdrop::None);
    Node& root = page.root();
    page.put("gamelayer/gamelayerbg0.png", W / 2, 0, 0.5, 0);
    page.put("BallNet0001.png", W / 2, 196, 0.5, 0.25);
    for (int side = 0; side < 2; ++side) {
        // The players stand 300 either side of the middle, at x = 268 and x = 868. The shadows are
        // shifted 8 towards the middle, to 276 and 860.
        double x = side == 0 ? W / 2 - 300 : W / 2 + 300;
        Node* shadow = page.put("projection.png", x + (side == 0 ? 8 : -8), 171);
        shadow->z = 0;
        auto player = puppet(lib, side == 0 ? 1 : 6, side == 0 ? 4 : 11, kStand);
        player->x = x;
        player->y = 200;  // standing on the floor: the collision outline reaches 25 below the origin
        if (side == 1) player->scaleX = -1;
        // The position and mirroring have to be set before this, as the move leaves player empty.
        root.children.push_back(std::move(player));
    }
    Node* ball = page.put("shuttlecock2.png", W / 2 - 120, 380);
    ball->rotation = 35;
    // Both halves are put at the same x, one by its right edge and one by its left, so they meet
    // on the centre line whatever their widths.
    Node* left = page.put("scoreboardl.png", W / 2, H * 0.9, 1, 0.5);
    Node* right = page.put("scoreboardr.png", W / 2, H * 0.9, 0, 0.5);
    // Children are placed in fractions of the panel's own picture. The fractions of the two sides
    // add up to 1 (0.125 and 0.875, 0.27 and 0.73, 0.475 and 0.525), so a change to one side needs
    // its counterpart on the other.
    for (Node* panel : {left, right}) {
        bool isLeft = panel == left;
        double pw = panel->image->width(), ph = panel->image->height();
        Node* icon = panel->add(lib.get(isLeft ? "skill_icon01.png" : "skill_icon06.png"),
                                pw * (isLeft ? 0.125 : 0.875), ph * 0.52, 0.5, 0.5, 0);
        icon->scale = 0.9;
        // Anchored by its left edge on the left panel and by its right edge on the right one, so
        // the score picture extends towards the middle of the screen on both sides.
        panel->add(lib.get(isLeft ? "gamescorel.png" : "gamescorer.png"), pw * (isLeft ? 0.27 : 0.73),
                   ph * 0.33, isLeft ? 0 : 1, 0.5, 0);
        Node* bar = panel->add(lib.get("gamelayer/skillbar_bg.png"), pw * (isLeft ? 0.475 : 0.525),
                               ph * 0.715, 0.5, 0.5, 0);
        if (!isLeft) bar->scaleX = -1;
        // The size of the factor is the fill shown, 0.6 and 0.3, and the minus sign mirrors the
        // right bar like its background. With the anchor in the middle, the mask shrinks from both
        // ends.
        panel
            ->add(lib.get("gamelayer/skillbar_mask.png"), pw * (isLeft ? 0.475 : 0.525), ph * 0.715, 0.5, 0.5,
                  0)
            ->scaleX = isLeft ? 0.6 : -0.3;
    }
    page.put("scoreboardbg.png", W / 2, H * 0.91);
    const double padY = 100 + 45;
    page.put("btn_move.png", W * 0.15, padY, 0.5, 0.21);
    page.put("btn_move.png", W * 0.35, padY, 0.5, 0.21)->scaleX = -1;
    page.put("btn_jump.png", W * 0.675, padY);
    page.put("btn_hit.png", W * 0.85, padY);
    page.put("btn_skill.png", W * 0.925, 300);
    page.put("automodebg.png", W * 0.925, H * 0.7);
    page.put("btn_auto_off.png", W * 0.925, H * 0.7);
    const Image* pause = lib.get("btn_pause.png");
    // Keeps the button's right edge 20 from the page edge: a picture 80 wide is centred at 1136 -
    // 40 - 20 = 1076. A missing picture counts as 0 wide.
    page.put("btn_pause.png", W - (pause ? pause->width() : 0) / 2.0 - 20, H * 0.91);
    const Image* task = lib.get("btn_taskicon.png");
    double tw = task ? task->width() : 0, th = task ? task->height() : 0;
    // At scale 0.8 half the width is 0.4 * tw, so the left edge falls at 20: a picture 100 wide is
    // centred at 60 and covers 20 to 100.
    page.put("btn_taskicon.png", tw * 0.4 + 20, H * 0.91)->scale = 0.8;
    // One column below the task icon: down by half that icon, a gap of 20 and half of this one.
    // The task icon's size is used for both, so the gap is exactly 20 only if the two pictures are
    // equally high.
    page.put("btn_turntable.png", tw * 0.4 + 20, H * 0.91 - th * 0.4 - 20 - th * 0.4)->scale = 0.8;
    page.put("1player.png", W / 2 - 300, 200 + 220);
    // The opening taunt is player 1's: held above its top edge, the bubble stands below and beside
    // the head, its tail towards it.
    page.put("dialog1.png", W / 2 - 200, 300, 0.25, 1.15);
    page.drawTree();
    return page.save(outDir + "/mockup_match.png", error);
}

// A missing picture measures 0, so layouts derived from it close up around the gap and need no
// check of their own.
double widthOf(const Library& lib, const std::string& name) {
    const Image* i = lib.get(name);
    return i ? i->width() : 0;
}

double heightOf(const Library& lib, const std::string& name) {
    const Image* i = lib.get(name);
    return i ? i->height() : 0;
}

// Role selection at 960 x 640: two panels, arrows, stars, locks and the buttons.
bool roleMockup(const Library& lib, const std::string& outDir, std::string& error) {
    const double W = 960, H = 640;
    MockupPage page(lib, W, H, MockupPage::Backdrop::None);
    page.put("rolelayer/rolelayerbg.png", W / 2, H / 2);
    page.put("roleselect.png", W / 2, H - 36);
    page.put("goldnumbg.png", 30, H - 36, 0, 0.5);
    page.put("goldicon.png", 30, H - 36);
    page.put("rolelayer/vslight.png", W / 2, 0.7 * H);
    const double pw = widthOf(lib, "rolebg.png"), ph = heightOf(lib, "rolebg.png");
    const int heroes[2] = {3, 8};
    for (int side = 0; side < 2; ++side) {
        // 0.23125 and 0.76875 add up to 1, which puts the panels at x = 222 and x = 738, equally
        // far from the centre at 480.
        Node* panel = page.put("rolebg.png", side == 0 ? 0.23125 * W : 0.76875 * W, 0.5 * H);
        panel->add(lib.get(side == 0 ? "you.png" : "ai.png"), 0.5 * pw, 0.93 * ph, 0.5, 0.5, 0);
        // The skill icon sits in the upper corner nearer the middle of the screen, at 0.9 of the
        // left panel and 0.1 of the right. Its order of 1 keeps it above the body, which is added
        // later.
        Node* iconBg =
            panel->add(lib.get("skilliconbg.png"), (side == 0 ? 0.9 : 0.1) * pw, 0.93 * ph, 0.5, 0.5, 0, 1);
        iconBg->add(lib.get(formatIndex("skill_icon%02d.png", heroes[side])),
                    0.5 * widthOf(lib, "skilliconbg.png"), 0.52 * heightOf(lib, "skilliconbg.png"), 0.5, 0.5,
                    0);
        Node* body =
            panel->add(lib.get(formatIndex("body00%02d.png", heroes[side])), 0.5 * pw, 0.5 * ph, 0.5, 0.5, 0);
        if (side == 0) body->scaleX = -1;
        if (side == 1) panel->add(lib.get("rolelock.png"), 0.5 * pw, 0.35 * ph, 0.5, 0.5, 0);
        int k = heroes[side];
        // Five empty stars, 40 apart around the panel's centre, with the rating laid over them.
        // Hero 3 has k / 2 = 1, so star 0 is full and star 1, as k is odd, is full too: two stars.
        // Hero 8 has k / 2 = 4: stars 0 to 3 are full and star 4 is star1.png, as k is even.
        for (int i = 0; i < 5; ++i) {
            double x = pw / 2 - 80 + 40 * i;
            panel->add(lib.get("star0.png"), x, 0.09 * ph, 0.5, 0.5, 0);
            if (i < k / 2) panel->add(lib.get("star2.png"), x, 0.09 * ph, 0.5, 0.5, 0);
            if (i == k / 2) panel->add(lib.get(k % 2 ? "star2.png" : "star1.png"), x, 0.09 * ph, 0.5, 0.5, 0);
        }
    }
    double bw = widthOf(lib, "btn_back.png"), bh = heightOf(lib, "btn_back.png");
    // Centres the button so that its right and top edges keep 10 from the page's corner. The task
    // button is then measured from its left edge, with a gap of 40.
    double bx = W - 10 - bw / 2, by = H - 10 - bh / 2;
    page.put("btn_back.png", bx, by);
    page.put("btn_taskicon2_en.png", bx - bw / 2 - 40 - widthOf(lib, "btn_taskicon2_en.png") / 2, by);
    page.put("btn_next.png", W - 10 - widthOf(lib, "btn_next.png") / 2,
             heightOf(lib, "btn_next.png") / 2 + 10);
    // The four arrows mirror each other about the page centre: 0.042 pairs with 0.958 and 0.42
    // with 0.58, one pair around each panel.
    page.put("btn_arrow.png", 0.042 * W, 0.4 * H);
    Node* r1 = page.put("btn_arrow.png", 0.42 * W, 0.4 * H);
    r1->scale = -1;
    page.put("btn_arrow.png", 0.58 * W, 0.4 * H);
    page.put("btn_arrow.png", 0.958 * W, 0.4 * H)->scaleX = -1;
    page.drawTree();
    return page.save(outDir + "/mockup_role.png", error);
}

// The equipment screen at 960 x 640: the two panels, type buttons, bars, the item grid and the preview.
bool equipMockup(const Library& lib, const std::string& outDir, std::string& error) {
    const double W = 960, H = 640;
    MockupPage page(lib, W, H, MockupPage::Backdrop::None);
    Node& root = page.root();
    page.put("rolelayer/rolelayerbg.png", W / 2, H / 2);
    page.put("goldnumbg.png", 30, H - 36, 0, 0.5);
    page.put("goldicon.png", 30, H - 36);
    const double roleW = widthOf(lib, "equiprolebg.png"), roleH = heightOf(lib, "equiprolebg.png");
    const double listW = widthOf(lib, "equiplistbg.png"), listH = heightOf(lib, "equiplistbg.png");
    // The margin that centres the two panels as one block.
    const double m = (W - roleW - listW) / 2;
    // The right edge of this panel goes 0.2 past the join and the left edge of the list starts 0.2
    // before it, so they overlap by 0.4 and no background shows between them.
    Node* role = page.put("equiprolebg.png", m + roleW + 0.2, 0.18 * H, 1, 0);
    Node* list = page.put("equiplistbg.png", m + roleW - 0.2, 0.18 * H, 0, 0);
    role->add(lib.get("tai.png"), roleW / 2, listH / 2 - heightOf(lib, "tai.png") - 80, 0.5, 0.5, 0);
    list->add(lib.get("equipselect.png"), 0.4 * listW, listH - 20 - heightOf(lib, "equipselect.png"), 0.5, 0,
              0);
    double bw = widthOf(lib, "btn_back.png"), bh = heightOf(lib, "btn_back.png");
    page.put("btn_back.png", W - 10 - bw / 2, H - 10 - bh / 2);
    page.put("btn_taskicon2_en.png", 0.3 * W, H - 36);
    page.put("btn_play.png", W - 10 - widthOf(lib, "btn_play.png") / 2,
             heightOf(lib, "btn_play.png") / 2 + 10);
    const char* icons[3] = {"equippower.png", "equipspeed.png", "equiphanding.png"};
    // Heights of the three bars as fractions of the panel, measured from its bottom edge, so the
    // first row is the highest.
    const double rows[3] = {0.22, 0.14, 0.055};
    const double fills[3] = {0.7, 0.45, 0.9};
    for (int i = 0; i < 3; ++i) {
        role->add(lib.get(icons[i]), 0.25 * roleW, rows[i] * roleH, 0.5, 0.5, 0);
        role->add(lib.get("progressbar_bg.png"), 0.5 * roleW, rows[i] * roleH, 0, 0.5, 0);
        // Anchored at its left end, the mask shrinks towards the left: 0.7 leaves the left 70
        // percent of the bar covered.
        role->add(lib.get("progressbar_mask.png"), 0.5 * roleW, rows[i] * roleH, 0, 0.5, 0)->scaleX =
            fills[i];
    }
    // The role panel's left, right and top edges in page coordinates. The slots are put on the
    // page and not on the panel, so they need these.
    const double x0 = m, x1 = m + roleW, y1 = 0.18 * H + roleH;
    const double w = widthOf(lib, "btn_equipitem.png"), h = heightOf(lib, "btn_equipitem.png");
    // Each row adds a slot height and 2 more, so slots in a column are 2 apart. The right column
    // starts level with the second row of the left one, and its outer edge lies on the panel's
    // edge.
    struct Slot {
        const char* item;
        double x, y;
    } slots[5] = {{"racket0003.png", x0 + 10 + w / 2, y1 - 10 - 0.5 * h},
                  {"hat0005.png", x0 + 10 + w / 2, y1 - 12 - 1.5 * h},
                  {"clothes0007.png", x0 + 10 + w / 2, y1 - 14 - 2.5 * h},
                  {"pants0002.png", x1 - w / 2, y1 - 12 - 1.5 * h},
                  {"shoes0009.png", x1 - w / 2, y1 - 14 - 2.5 * h}};
    for (int i = 0; i < 5; ++i) {
        page.put(i == 0 ? "btn_equipitem_clicked.png" : "btn_equipitem.png", slots[i].x, slots[i].y);
        page.put(slots[i].item, slots[i].x, slots[i].y);
    }
    const double listMinX = m + roleW - 0.2, listMinY = 0.18 * H, listMidX = listMinX + listW / 2;
    page.put("btn_nextpage.png", listMidX - 50, listMinY + 30);
    page.put("btn_nextpage.png", listMidX + 100, listMinY + 30)->scaleX = -1;
    for (int i = 0; i < 12; ++i) {
        // Four columns 100 apart and three rows 134 apart, filled from the top, given as lower
        // left corners. Item 5 is in column 1 of row 1: 60 + 100 = 160 right of the list's edge
        // and 328 - 134 = 194 above its bottom.
        double gx = listMinX + 60 + 100 * (i % 4), gy = listMinY + 50 + 278 - 134 * (i / 4);
        Node* button = page.put("btn_equipitem.png", gx, gy, 0, 0);
        // The selection mark covers the button, so the hat gets order 1 to stay above it and the
        // lock order 3 to stay above both.
        if (i == 2) button->add(lib.get("btn_equipitem_clicked.png"), w / 2, h / 2, 0.5, 0.5, 0);
        button->add(lib.get(formatIndex("hat%04d.png", i)), w / 2, h / 2, 0.5, 0.5, 0, 1);
        if (i > 5) button->add(lib.get("equiplock.png"), 0.9 * w, 0.1 * h, 1, 0, 0, 3);
    }
    auto view = previewView(lib, 3, 5);
    view->x = m + roleW / 2;
    view->y = 0.18 * H + roleH / 2;
    // Handed to the tree only after it has been positioned, since the move empties view.
    root.children.push_back(std::move(view));
    page.drawTree();
    return page.save(outDir + "/mockup_equip.png", error);
}

// The splash screen at 1136 x 640: the nine-slice frame stretched, the logo and the notice lines.
bool splashMockup(const Library& lib, const std::string& outDir, std::string& error) {
    const double W = 1136, H = 640;
    Image page(static_cast<int>(W), static_cast<int>(H));
    // This page is drawn y down, straight on the image and without MockupPage, so heights measured
    // from the bottom are subtracted from H.
    Pen cr(page);
    const Image* frame = lib.get("startlayerbg.png");
    if (frame) {  // nine-slice with cap insets (49, 49, 1, 1): corners 49 wide, the middle pixel stretched
        const double c = 49, fw = frame->width(), fh = frame->height();
        // The middle slice of the source runs from 49 to c + 1 = 50. For a frame 99 wide the right
        // part is 49 wide, so on the page the cuts fall at 0, 49, 1087 and 1136: the corners keep
        // their size and one pixel column is stretched over 1038.
        const double xs[4] = {0, c, fw - (fw - c - 1), fw}, ys[4] = {0, c, fh - (fh - c - 1), fh};
        const double xd[4] = {0, c, W - (fw - c - 1), W}, yd[4] = {0, c, H - (fh - c - 1), H};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                cairo_save(cr);
                // The whole frame is painted for every cell, so the clip is what limits it to its
                // own slice. The save and restore around it keep clip and scale from piling up
                // over the nine cells.
                cairo_rectangle(cr, xd[i], yd[j], xd[i + 1] - xd[i], yd[j + 1] - yd[j]);
                cairo_clip(cr);
                cairo_translate(cr, xd[i], yd[j]);
                cairo_scale(cr, (xd[i + 1] - xd[i]) / (xs[i + 1] - xs[i]),
                            (yd[j + 1] - yd[j]) / (ys[j + 1] - ys[j]));
                // Shifts the source so that the slice's corner lies on the cell's corner, which
                // the translation has made the origin.
                cairo_set_source_surface(cr, frame->surface(), -xs[i], -ys[j]);
                // The filter belongs to the pattern just set, so it must follow the source call.
                // Nearest keeps the stretched middle pixel from blending with its neighbours.
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        }
    }
    if (const Image* logo = lib.get("startlayerlogo.png")) {
        // The fraction is measured from the bottom: 640 - 441.33 puts the logo's centre 198.67
        // below the top edge.
        cairo_set_source_surface(cr, logo->surface(), W / 2 - logo->width() / 2.0,
                                 H - 0.68958336 * H - logo->height() / 2.0);
        cairo_paint(cr);
    }
    TextStyle small;
    small.size = 13;
    small.outline = 1;
    TextStyle big = small;
    big.size = 21;
    const char* lines[7] = {"Publishing service unit", "Copyright owner",    "Product record number",
                            "Approval number",         "Publication number", "Play in moderation",
                            "Healthy gaming advice"};
    double y = 20;
    for (int i = 0; i < 7; ++i) {
        const TextStyle& style = i < 5 ? small : big;
        drawTextCentred(cr, lines[i], style, W / 2, H - y - style.size * 0.6);
        y += style.size * 1.6;
    }
    return savePage(page, outDir + "/mockup_splash.png", error);
}

// Writes a character-atlas label: cells of the strip image, from its first character on.
void stripText(cairo_t* cr, const Image* strip, int cellW, int cellH, char first, const std::string& text,
               double x, double y, double anchorX) {
    // Needs a page whose y axis points up; y is the vertical middle of the text. A strip that is
    // missing draws nothing.
    if (!strip) return;
    // anchorX is the share of the text lying left of x: four cells of 17 with an anchor of 0.5
    // start 34 before it, and 0 starts at x itself.
    double left = x - anchorX * cellW * text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        // The strip holds consecutive characters, so the distance from first is the cell number:
        // '2' - '+' is 7, and with cells 37 wide the strip is shifted left by 259. The text may
        // use only characters the strip contains.
        int cell = text[i] - first;
        cairo_save(cr);
        // The origin goes to the cell's top left corner, half a cell above y, because after the
        // flip below the cell is drawn downwards from there.
        cairo_translate(cr, left + i * cellW, y + cellH / 2.0);
        cairo_scale(cr, 1, -1);  // the page is drawn y up; pictures are stored y down
        // Without the clip the neighbouring characters of the strip would show as well.
        cairo_rectangle(cr, 0, 0, cellW, cellH);
        cairo_clip(cr);
        cairo_set_source_surface(cr, strip->surface(), -cell * cellW, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

// The turntable over a dimmed match at 1136 x 640.
bool turntableMockup(const Library& lib, const std::string& outDir, std::string& error) {
    const double W = 1136, H = 640;
    MockupPage page(lib, W, H, MockupPage::Backdrop::Slate);
    Node& root = page.root();
    root.add(lib.get("gamelayer/gamelayerbg1.png"), W / 2, 0, 0.5, 0, 0);
    const double bw = widthOf(lib, "turntable_bg.png"), bh = heightOf(lib, "turntable_bg.png");
    Node* bg = root.add(lib.get("turntable_bg.png"), W / 2, H / 2, 0.5, 0.5, 0);
    // A node without a picture that serves as the hub. All sectors hang on it, so the off-centre
    // shift of -2 and +5 is given only once.
    Node* disc = bg->add(nullptr, bw / 2 - 2, bh / 2 + 5, 0, 0, 0);
    const char* prizes[10] = {
        "turntable_next.png",  "shoes0003.png", "turntable_coin2.png", "pants0004.png",
        "turntable_coin4.png", "hat0005.png",   "turntable_coin6.png", "clothes0006.png",
        "turntable_coin8.png", "r0002.png"};
    const double sw = widthOf(lib, "turntable_item1.png"), sh = heightOf(lib, "turntable_item1.png");
    for (int k = 0; k < 10; ++k) {
        // Each sector is held at the hub by the middle of its lower edge and turned in steps of 36
        // degrees, ten of which close the circle. The extra 18 is half a step, so a border between
        // two sectors, not the middle of one, points straight up.
        Node* sector = disc->add(lib.get(k % 2 ? "turntable_item1.png" : "turntable_item2.png"), 0, 0, 0.5, 0,
                                 36 * k + 18);
        // As a child of the sector the prize turns with it and stays at three quarters of its
        // height, out from the hub.
        sector->add(lib.get(prizes[k]), sw / 2, 0.75 * sh, 0.5, 0.5, 0);
        // Lights start at the top and go round clockwise: k = 0 is at 90 degrees and k = 1 at 54.
        double a = (90 - 36 * k) * M_PI / 180;
        // An ellipse around the picture's centre, inset by 15 at the sides and 20 at top and
        // bottom, so the lights follow a background that is not square.
        double lx = bw / 2 + (bw / 2 - 15) * std::cos(a), ly = bh / 2 + (bh / 2 - 20) * std::sin(a);
        bg->add(lib.get("turntable_light.png"), lx, ly, 0.5, 0.5, 0);
        if (k <= 2) bg->add(lib.get("turntable_lighteffect.png"), lx, ly, 0.5, 0.5, 0);
    }
    // Hangs from the top edge of the background. It is a child of bg and not of disc, so it takes
    // no part in the sectors' layout.
    bg->add(lib.get("turntable_pointer.png"), bw / 2, bh, 0.5, 1, 0);
    root.add(lib.get("turntable_go.png"), W / 2, H / 2, 0.5, 0.5, 0);
    root.add(lib.get("turntable_close.png"), W / 2 + bw / 2, H / 2 + bh / 2 - 50, 0.5, 0.5, 0);
    page.drawTree();
    return page.save(outDir + "/mockup_turntable.png", error);
}

// The task list at 960 x 640 with four rows, one of each state.
bool taskMockup(const Library& lib, const std::string& outDir, std::string& error) {
    const double W = 960, H = 640;
    MockupPage page(lib, W, H, MockupPage::Backdrop::Slate);
    cairo_t* cr = page.cr();
    Node& root = page.root();
    const double bw = widthOf(lib, "tasklayer/tasklayer_bg_en.png"),
                 bh = heightOf(lib, "tasklayer/tasklayer_bg_en.png");
    root.add(lib.get("tasklayer/tasklayer_bg_en.png"), W / 2, H / 2, 0.5, 0.5, 0);
    // The background's edges in page coordinates. The rows and the close button are children of
    // the root, so they are measured from the page.
    const double bgMinX = W / 2 - bw / 2, bgMinY = H / 2 - bh / 2, bgMaxX = W / 2 + bw / 2,
                 bgMaxY = H / 2 + bh / 2;
    const double cw = widthOf(lib, "tasklayer_close.png"), ch = heightOf(lib, "tasklayer_close.png");
    root.add(lib.get("tasklayer_close.png"), bgMaxX - cw - 10, bgMaxY - ch, 0.5, 0.5, 0);
    const double rowH = heightOf(lib, "tasklayer_itembg.png");
    const char* buttons[4] = {"tasklayer_get.png", "tasklayer_get_disabled.png", "",
                              "tasklayer_get_clicked.png"};
    for (int r = 0; r < 4; ++r) {
        // Rows stack downwards from 480 above the background's bottom edge, 8 apart, and ry is a
        // row's lower edge. With rows 100 high the lower edges lie 372, 264, 156 and 48 above that
        // bottom edge.
        double rx = bgMinX + 45, ry = bgMinY + 30 + 450 - (r + 1) * (rowH + 8);
        Node* row = root.add(lib.get("tasklayer_itembg.png"), rx, ry, 0, 0, 0);
        row->add(lib.get("tasklayer_rewardcoins.png"), 10, 22, 0, 0.5, 0);
        // The third row shows the completed mark in place of a button, so its place in buttons is
        // not read.
        if (r == 2) {
            row->add(lib.get("tasklayer_completed.png"), 620, 50, 0.5, 0.5, 0);
        } else {
            row->add(lib.get(buttons[r]), 620, 50, 0.5, 0.5, 0);
        }
    }
    // Has to come before the texts: they are painted straight on the page, and the row pictures
    // would otherwise cover them.
    page.drawTree();
    for (int r = 0; r < 4; ++r) {
        // The same formula as in the loop above. The two must change together, or the texts leave
        // their rows.
        double rx = bgMinX + 45, ry = bgMinY + 30 + 450 - (r + 1) * (rowH + 8);
        // The reward sits on the coin icon (its bottom at 22 - iconH / 2); the group number runs up the
        // corner ribbon, turned 45 degrees anticlockwise.
        const double iconBottom = 22 - heightOf(lib, "tasklayer_rewardcoins.png") / 2;
        stripText(cr, lib.get("tasklayer/tasklayer_num2.png"), 18, 26, '+', std::to_string(100 * (r + 1)),
                  rx + 10 + 50, ry + iconBottom + 22.5, 0);
        cairo_save(cr);
        cairo_translate(cr, rx + 16, ry + 86);
        cairo_rotate(cr, M_PI / 4);
        // The pivot is the origin here, so position 0, 0 with an anchor of 0.5 turns the number
        // about its own middle.
        stripText(cr, lib.get("tasklayer/tasklayer_num1.png"), 18, 21, '+', std::to_string(r + 1), 0, 0, 0.5);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, rx + 40, ry + 73);
        // The text routines draw y down, so the axis is turned back for them. The box from -14 to
        // 14 is then centred on ry + 73, and the progress text at 51 lies below it, near ry + 22.
        cairo_scale(cr, 1, -1);
        TextStyle text;
        text.size = 20;
        text.fill = Rgba{60 / 255.0, 12 / 255.0, 5 / 255.0, 1};
        text.outline = 0;
        drawTextInBox(cr, "Win 10 points in matches to earn coins", text, 0, -14, 466, 28, false);
        drawTextCentred(cr, std::to_string(r * 3) + "/10",
                        TextStyle{30, text.fill, text.fill, 0, FontFace::Latin}, 420, 51);
        cairo_restore(cr);
    }
    return page.save(outDir + "/mockup_tasks.png", error);
}

// The gift box with its closed box at the armature's setup pose.
bool giftMockup(const Library& lib, const std::string& outDir, std::string& error) {
    const double W = 1136, H = 640;
    MockupPage page(lib, W, H, MockupPage::Backdrop::Slate);
    Node& root = page.root();
    const double bw = widthOf(lib, "giftbox_bg.png"), bh = heightOf(lib, "giftbox_bg.png");
    Node* bg = root.add(lib.get("giftbox_bg.png"), W / 2, H / 2, 0.5, 0.5, 0);
    // A node without a picture that stands for the armature's origin. The three parts are given as
    // offsets from it, 0, 62 and 100 upwards, so moving this node moves the whole box.
    Node* arm = bg->add(nullptr, bw / 2, 0.6 * bh, 0, 0, 0);
    arm->add(lib.get("giftbox_base.png"), 0, 0, 0.5, 0.5, 0);
    arm->add(lib.get("giftbox_lid.png"), 0, 62, 0.5, 0.5, 0);
    arm->add(lib.get("giftbox_bow.png"), 0, 100, 0.5, 0.5, 0);
    const double cw = widthOf(lib, "giftbox_close.png"), ch = heightOf(lib, "giftbox_close.png");
    // The button's centre is 0.6 of its own size in from the corner, so a button 50 wide ends 5
    // inside the background's edge.
    root.add(lib.get("giftbox_close.png"), W / 2 + bw / 2 - 0.6 * cw, H / 2 + bh / 2 - 0.6 * ch, 0.5, 0.5, 0);
    root.add(lib.get("giftbox_open.png"), W / 2, H / 2 - 0.32 * bh, 0.5, 0.5, 0);
    page.drawTree();
    return page.save(outDir + "/mockup_giftbox.png", error);
}

// Each skill effect (a late frame) on a standing player at the place the skill puts it.
bool effectsMockup(const Library& lib, const std::string& outDir, std::string& error) {
    struct Placement {
        const char* frame;
        double x, y, ax, ay;
        bool behind;
    };
    // x and y are offsets from the player's origin, and ax and ay say which point of the effect
    // picture goes there. The loop below draws ten cells, so the number of rows here has to match
    // it.
    const Placement placements[] = {
        {"effect0010.png", 0, -11, 0.5, 0, false},          {"effect0107.png", 0, 0, 0.5, 0, true},
        {"effect0412.png", 20, -40, 0.5, 0, true},          {"effect0510.png", 20, 120, 0.5, 0.5, false},
        {"effect0608.png", -100, -36, 0.5, 0, false},       {"effect0709.png", 0, -30, 0.5, 0, false},
        {"effect0809.png", 0, 100, 0.5, 0.5, false},        {"effect0915.png", 0, -45, 0.5, 0, false},
        {"DizzinessStar0001.png", 0, 165, 0.5, 0.5, false}, {"halo0003.png", 0, 55, 0.5, 0.5, true},
    };
    const int cellW = 260, cellH = 300;
    const double W = cellW * 5, H = cellH * 2;
    MockupPage page(lib, W, H, MockupPage::Backdrop::Slate);
    cairo_t* cr = page.cr();
    for (int i = 0; i < 10; ++i) {
        // Five columns by two rows, the first row on top because y points up. Cell 7 is column 2
        // of the lower row, so its player stands at x = 520 + 130 + 40 = 690 and y = 85.
        double ox = (i % 5) * cellW + cellW / 2.0 + 40, oy = (1 - i / 5) * cellH + 85;
        // The inset of 2 on every side leaves 4 of the slate backdrop between neighbouring cells.
        cairo_rectangle(cr, (i % 5) * cellW + 2, (1 - i / 5) * cellH + 2, cellW - 4, cellH - 4);
        setColour(cr, Rgba{0.45, 0.62, 0.5, 1});
        cairo_fill(cr);
        cairo_rectangle(cr, (i % 5) * cellW + 2, (1 - i / 5) * cellH + 2, cellW - 4, 60);
        setColour(cr, Rgba{0.2, 0.55, 0.35, 1});
        cairo_fill(cr);
        // Every cell has a tree of its own, drawn at once over the two rectangles just painted, so
        // the page's own root stays empty and drawTree is not called.
        Node root;
        const Placement& p = placements[i];
        // An order of -1 or 1 puts the effect behind or in front of the player, although it is
        // always added first.
        Node* effect = root.add(lib.get(p.frame), ox + p.x, oy + p.y, p.ax, p.ay, 0, p.behind ? -1 : 1);
        (void)effect;
        auto player = puppet(lib, i, i * 2, kStand);
        player->x = ox;
        player->y = oy;
        root.children.push_back(std::move(player));
        visit(cr, root);
    }
    return page.save(outDir + "/mockup_effects.png", error);
}

// The result screen of a won match at 960 x 640, and the main menu at 1136 x 640.
bool resultAndMenuMockups(const Library& lib, const std::string& outDir, std::string& error) {
    {
        // The inner block ends the first page's lifetime before the second is made and lets both
        // use names such as W, H and page.
        const double W = 960, H = 640;
        MockupPage page(lib, W, H, MockupPage::Backdrop::Slate);
        cairo_t* cr = page.cr();
        page.put("gamelayer/resultwinbg.png", W / 2, H / 2);
        page.put("resultwin.png", W / 2, H * 0.75);
        page.put("profile0004.png", W / 2, H * 0.58625);
        Node* vs = page.put("resultvsbg.png", W / 2, H * 0.4375);
        vs->scale = 0.9;
        double vw = widthOf(lib, "resultvsbg.png"), vh = heightOf(lib, "resultvsbg.png");
        vs->add(lib.get("resultvs.png"), vw / 2, vh / 2, 0.5, 0.5, 0);
        // Labels end at 0.4 and 0.6 of the width and their numbers start at 0.41 and 0.61, which
        // leaves a gap of 9.6 between them.
        page.put("resultscore.png", W * 0.4, H * 0.34, 1, 0.5);
        page.put("resultgold.png", W * 0.6, H * 0.34, 1, 0.5);
        double rw = widthOf(lib, "btn_resultreturn.png"), rh = heightOf(lib, "btn_resultreturn.png");
        page.put("btn_resultreturn.png", rw / 2 + 20, rh / 2 + 20);
        page.put("btn_resultresume.png", W - 20 - rw / 2, rh / 2 + 20);
        page.drawTree();
        const Image* vsnum = lib.get("gamelayer/resultvsnum.png");
        // The digits are painted on the page and are not children of vs, so its scale of 0.9 has
        // to be applied by hand: for a picture 500 wide they sit 90 either side of the middle.
        stripText(cr, vsnum, 37, 44, '+', "2", W / 2 - vw * 0.9 * 0.2, H * 0.4375, 0.5);
        stripText(cr, vsnum, 37, 44, '+', "1", W / 2 + vw * 0.9 * 0.2, H * 0.4375, 0.5);
        const Image* num = lib.get("gamelayer/resultnum.png");
        stripText(cr, num, 17, 24, '+', "2450", W * 0.41, H * 0.34, 0);
        stripText(cr, num, 17, 24, '+', "87", W * 0.61, H * 0.34, 0);
        if (!page.save(outDir + "/mockup_result.png", error)) return false;
    }
    const double W = 1136, H = 640;
    MockupPage page(lib, W, H, MockupPage::Backdrop::Slate);
    page.put("mainlayer/mainlayerbg.png", W / 2, H / 2);
    page.put("logo.png", 0.725 * W, 0.725 * H);
    page.put("btn_start.png", 0.725 * W, 0.275 * H);
    double sw = widthOf(lib, "btn_setting.png"), sh = heightOf(lib, "btn_setting.png");
    // Keeps 20 from the left and top edges. The advert and feedback buttons are measured from this
    // one, so moving it moves both.
    double sx = sw / 2 + 20, sy = H - 20 - sh / 2;
    page.put("btn_setting.png", sx, sy);
    double aw = widthOf(lib, "mainlayer_adtask.png");
    // The centre is half of each picture plus 20 to the right, which makes the gap between the two
    // edges 20.
    Node* ad = page.put("mainlayer_adtask.png", sx + sw / 2 + 20 + aw / 2, sy);
    ad->add(lib.get("mainlayer_freecoin.png"), aw / 2, 15, 0.5, 0.5, 0);
    page.put("btn_feedback.png", widthOf(lib, "btn_feedback.png") / 2 + 20,
             sy - sh / 2 - 20 - heightOf(lib, "btn_feedback.png") / 2);
    double hw = widthOf(lib, "btn_help.png"), hh = heightOf(lib, "btn_help.png");
    double hx = W - 20 - hw / 2, hy = H - 20 - hh / 2;
    page.put("btn_help.png", hx, hy);
    // The full half height is used although the icon is then scaled to 0.8, so the visible gap is
    // wider than 20: an icon 100 high shrinks by 10 at the top and leaves 30.
    Node* task = page.put("btn_taskicon1.png", hx, hy - hh / 2 - 20 - heightOf(lib, "btn_taskicon1.png") / 2);
    task->scale = 0.8;
    // Given in the unscaled size of the icon, because the parent's scale applies to its children
    // as well.
    task->add(lib.get("task_tips.png"), 0.75 * widthOf(lib, "btn_taskicon1.png"),
              0.25 * heightOf(lib, "btn_taskicon1.png"), 0.5, 0.5, 0);
    page.drawTree();
    return page.save(outDir + "/mockup_mainmenu.png", error);
}

}  // namespace

// The chain stops at the first mock-up that cannot be saved, whose message is then in error; pages
// saved before it remain.
bool writeMockups(const Library& lib, const std::string& outDir, std::string& error) {
    return matchMockup(lib, outDir, error) && roleMockup(lib, outDir, error) &&
           equipMockup(lib, outDir, error) && splashMockup(lib, outDir, error) &&
           turntableMockup(lib, outDir, error) && taskMockup(lib, outDir, error) &&
           giftMockup(lib, outDir, error) && effectsMockup(lib, outDir, error) &&
           resultAndMenuMockups(lib, outDir, error);
}

}  // namespace artgen
