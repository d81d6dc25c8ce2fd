/*
 * Flattens a scene graph into a list of world-space boxes for the pictures and labels that show.
 * PictureNames is filled first from atlas plists, so that a sprite's texture and rect can be
 * turned back into a frame name. collectBoxes then sets up one Walk and recurses over the tree:
 * opacity and clip go down by value, while the ancestor path, the result list and the plane
 * counter are shared through Walk. Alpha values read from the textures' surfaces trim pictures to
 * their inked part and decide when a background wipes out what was collected before it.
 */
#include "NodeBoxes.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <tuple>

#include <SDL.h>
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"

#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

namespace screens {

// The plist supplies just the frame names; texture and rect come from SpriteFrameCache, so the
// atlas has to be in the cache before this call, and a name the cache lacks is skipped. A file
// that fails to load, or has no frames dict, adds nothing: pugixml lets a null node be searched
// and gives null back.
void PictureNames::addAtlas(const std::string& plist) {
    pugi::xml_document doc;
    if (!doc.load_file((std::string(BADMINTON_RES_DIR) + "/" + plist).c_str())) return;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames;
    for (auto k = root.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.child_value()) == "frames") frames = k.next_sibling("dict");
    }
    // Stepping by siblings stays on the frame names; the keys inside a frame's own dict lie one
    // level deeper and are not visited.
    for (auto k = frames.child("key"); k; k = k.next_sibling("key")) {
        const std::string name = k.child_value();
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
        if (frame) m_entries.push_back({frame->getTexture(), frame->getRect(), name});
    }
}

std::string PictureNames::nameOf(const engine::Node* node) const {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return node->typeName();
    // Texture and rect must both match exactly. The first entry wins, so of two names for the same
    // rect the one added first is given.
    for (const Entry& e : m_entries) {
        if (e.texture == sprite->getTexture() && e.rect == sprite->getTextureRect()) return e.name;
    }
    // A picture loaded by file name: its texture's key is its path.
    std::string key = sprite->getTexture()->getKey();
    const std::string res = std::string(BADMINTON_RES_DIR) + "/";
    if (key.rfind(res, 0) == 0) key = key.substr(res.size());
    return key;
}

namespace {

// Tells labels from other nodes and fetches their text; `text` is left untouched when the result
// is false.
bool labelText(const engine::Node* node, std::string& text) {
    if (const auto* l = dynamic_cast<const engine::LabelTTF*>(node)) {
        text = l->getString();
        return true;
    }
    if (const auto* l = dynamic_cast<const engine::LabelBMFont*>(node)) {
        text = l->getString();
        return true;
    }
    if (const auto* l = dynamic_cast<const engine::LabelAtlas*>(node)) {
        text = l->getString();
        return true;
    }
    return false;
}

engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    const float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    // Clamping turns disjoint rects into an empty one instead of a negative size: spans 0..10 and
    // 20..30 give x0 = 20, x1 = 10 and so width 0. Callers test the size, not the origin.
    return engine::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// State shared by the whole recursion. `path` works as a stack, so every push in walk needs its
// pop before the function returns; `names` is a reference and must outlive the walk.
struct Walk {
    const PictureNames& names;
    engine::Rect window;
    std::vector<const engine::Node*> path;
    std::vector<NodeBox> out;
    int plane = 0;
};

// Whether the sprite's picture is opaque at a few points spread over it.
bool opaquePicture(const engine::Sprite* sprite) {
    const SDL_Surface* surface = sprite->getTexture() ? sprite->getTexture()->getSurface() : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    const engine::Rect& r = sprite->getTextureRect();
    // Nine samples stand for the whole picture, at 10, 50 and 90 percent of each side: a rect from
    // x = 20 with width 100 has its middle column at 70. One sample below alpha 250, or outside
    // the surface, is enough to say no.
    for (float fx : {0.1f, 0.5f, 0.9f}) {
        for (float fy : {0.1f, 0.5f, 0.9f}) {
            const int x = static_cast<int>(r.origin.x + fx * r.size.width);
            const int y = static_cast<int>(r.origin.y + fy * r.size.height);
            if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return false;
            Uint32 pixel = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                            y * surface->pitch + x * 4);
            Uint8 red, green, blue, alpha;
            SDL_GetRGBA(pixel, surface->format, &red, &green, &blue, &alpha);
            if (alpha < 250) return false;
        }
    }
    return true;
}

// The part of a sprite's picture that shows, in node space: what is not transparent. A picture
// with nothing opaque gives an empty rect; a rotated frame its whole quad.
engine::Rect visiblePart(const engine::Sprite* sprite) {
    const engine::Rect quad = sprite->quadRect();
    const SDL_Surface* surface = sprite->getTexture() ? sprite->getTexture()->getSurface() : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4 || sprite->isTextureRectRotated() ||
        sprite->getTexture()->getKey().empty() || quad.size.width < 0 || quad.size.height < 0)
        return quad;
    // By the texture's file, not its address: a later screen's texture may reuse a freed one's.
    struct Key {
        std::string file;
        float x, y, w, h;
        bool operator<(const Key& o) const {
            return std::tie(file, x, y, w, h) < std::tie(o.file, o.x, o.y, o.w, o.h);
        }
    };
    // Kept for the life of the process, so the pixels of a given file and rect are scanned once
    // however many sprites or calls ask for them. Textures without a key returned above, since
    // here they could not be told apart.
    static std::map<Key, engine::Rect> cache;  // in texture pixels, y down
    const engine::Rect& r = sprite->getTextureRect();
    const Key key{sprite->getTexture()->getKey(), r.origin.x, r.origin.y, r.size.width, r.size.height};
    auto it = cache.find(key);
    if (it == cache.end()) {
        // The bounds start inside out, so the first inked pixel sets all four. They are relative
        // to the frame's corner, while the loops are clamped to the surface to keep reads inside
        // its pixels. If x1 is still -1 afterwards, nothing was inked.
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        const int left = static_cast<int>(r.origin.x), top = static_cast<int>(r.origin.y);
        const int right = std::min(surface->w, left + static_cast<int>(r.size.width));
        const int bottom = std::min(surface->h, top + static_cast<int>(r.size.height));
        for (int y = std::max(0, top); y < bottom; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                              y * surface->pitch);
            for (int x = std::max(0, left); x < right; ++x) {
                Uint8 red, green, blue, alpha;
                SDL_GetRGBA(row[x], surface->format, &red, &green, &blue, &alpha);
                // Faint pixels, up to alpha 16, count as transparent, so a soft glow or shadow
                // edge does not widen the box.
                if (alpha <= 16) continue;
                x0 = std::min(x0, x - left);
                y0 = std::min(y0, y - top);
                x1 = std::max(x1, x - left);
                y1 = std::max(y1, y - top);
            }
        }
        // The bounds are inclusive, hence the + 1: inked columns 3 to 7 make a width of 5.
        const engine::Rect part = x1 < 0 ? engine::Rect() : engine::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        it = cache.emplace(key, part).first;
    }
    const engine::Rect& part = it->second;
    // An empty rect tells walk to leave the sprite out. Otherwise y is flipped below: in a frame
    // 100 high, a part starting at row 10 and 30 high ends up 100 - 10 - 30 = 60 above the quad's
    // bottom.
    if (part.size.width <= 0) return engine::Rect();
    // Texture rows run down, node space runs up.
    return engine::Rect(quad.origin.x + part.origin.x,
                        quad.origin.y + (r.size.height - part.origin.y - part.size.height), part.size.width,
                        part.size.height);
}

// `clip` is the window of the innermost scroll view round the node: only what lies in it shows.
void walk(const engine::Node* node, uint8_t parentOpacity, engine::Rect clip, Walk& w) {
    // An invisible node hides its whole subtree. Zero opacity does not: such a node gets no box,
    // but its children are still visited.
    if (!node->isVisible()) return;
    const uint8_t opacity = node->displayedOpacity(parentOpacity);
    const engine::Size& size = node->getContentSize();
    const engine::AffineTransform toWorld = node->nodeToWorldTransform();
    engine::Rect world = toWorld.applyToRect(engine::Rect(0, 0, size.width, size.height));
    if (const auto* scroll = dynamic_cast<const engine::ScrollView*>(node)) {
        const engine::Size& view = scroll->getViewSize();
        // `clip` is a by-value copy, so the narrowing holds for this scroll view and its
        // descendants and not for its siblings. Nested scroll views cut one another down.
        clip = intersection(clip, toWorld.applyToRect(engine::Rect(0, 0, view.width, view.height)));
    }
    const std::vector<engine::Node*>& children = node->sortedChildren();
    size_t i = 0;
    w.path.push_back(node);
    // Relies on sortedChildren being in z order: the loop stops at the first child with z of 0 or
    // more, and the second loop below carries on from the same `i`.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) walk(children[i], opacity, clip, w);
    w.path.pop_back();

    // The node itself, between its children behind and in front, as the renderer draws it.
    const bool drawn = opacity > 0 && world.size.width > 0 && world.size.height > 0;
    // One unit of tolerance lets a background that rounding left slightly short of the window
    // still count as covering it. The clip must cover the window too, or a large picture inside a
    // small scroll view would pass.
    const bool cover = drawn && contains(world, w.window, 1) && contains(clip, w.window, 1);
    std::string text;
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    const bool label = labelText(node, text);
    if (cover && (sprite || dynamic_cast<const engine::LayerColor*>(node))) {
        if (sprite && !label && opacity == 255 && opaquePicture(sprite)) w.out.clear();  // hidden for good
        // Raised before the node's own box is stored, so a background belongs to the plane it
        // starts. Clearing the list does not reset the counter; plane numbers keep rising through
        // the walk.
        ++w.plane;
    }
    const engine::Rect shown = intersection(world, clip);
    if (drawn && shown.size.width > 0 && shown.size.height > 0) {
        if (label && !text.empty()) {
            w.out.push_back({NodeBox::Kind::Label, text, shown, node, w.path, w.plane});
        } else if (!label && sprite && sprite->getTexture()) {
            const engine::Rect part = visiblePart(sprite);
            const engine::Rect inked = intersection(toWorld.applyToRect(part), clip);
            if (part.size.width > 0 && inked.size.width > 0 && inked.size.height > 0)
                w.out.push_back({NodeBox::Kind::Picture, w.names.nameOf(node), inked, node, w.path, w.plane});
        }
    }
    if (label) return;
    w.path.push_back(node);
    for (; i < children.size(); ++i) walk(children[i], opacity, clip, w);
    w.path.pop_back();
}

}  // namespace

std::vector<NodeBox> collectBoxes(const engine::Node* root, const PictureNames& names) {
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    Walk w{names, engine::Rect(0, 0, window.width, window.height), {}, {}, 0};
    // The starting clip is far larger than any window, so nodes lying outside the window are still
    // listed. A null root gives an empty list.
    if (root) walk(root, 255, engine::Rect(-1e6f, -1e6f, 2e6f, 2e6f), w);
    return w.out;
}

// Rects that merely touch do not overlap, and neither do those that share no more than `tolerance`
// on one axis: spans 0..10 and 8..20 overlap with tolerance 1 (9 > 8) but not with 2 (8 > 8
// fails).
bool overlaps(const engine::Rect& a, const engine::Rect& b, float tolerance) {
    return a.origin.x + a.size.width - tolerance > b.origin.x &&
           b.origin.x + b.size.width - tolerance > a.origin.x &&
           a.origin.y + a.size.height - tolerance > b.origin.y &&
           b.origin.y + b.size.height - tolerance > a.origin.y;
}

// Edges may coincide, and `inner` may stick out by `tolerance` on each side: with tolerance 1, the
// span 0..960 lies within 0.5..959.5.
bool contains(const engine::Rect& outer, const engine::Rect& inner, float tolerance) {
    return inner.origin.x >= outer.origin.x - tolerance && inner.origin.y >= outer.origin.y - tolerance &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + tolerance &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + tolerance;
}

std::string describe(const NodeBox& box) {
    // Just the numbers go through the fixed buffer, where snprintf cuts off anything too long; the
    // name is joined as a string and may have any length.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, " at (%.0f, %.0f) size %.0f x %.0f", box.box.origin.x,
                  box.box.origin.y, box.box.size.width, box.box.size.height);
    return std::string(box.kind == NodeBox::Kind::Label ? "label \"" : "picture \"") + box.name + "\"" +
           buffer;
}

}  // namespace screens
