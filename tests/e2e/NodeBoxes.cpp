#include "NodeBoxes.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

namespace screens {

void PictureNames::addAtlas(const std::string& plist) {
    pugi::xml_document doc;
    if (!doc.load_file((std::string(BADMINTON_RES_DIR) + "/" + plist).c_str())) return;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames;
    for (auto k = root.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.child_value()) == "frames") frames = k.next_sibling("dict");
    }
    for (auto k = frames.child("key"); k; k = k.next_sibling("key")) {
        const std::string name = k.child_value();
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
        if (frame) m_entries.push_back({frame->getTexture(), frame->getRect(), name});
    }
}

std::string PictureNames::nameOf(const engine::Node* node) const {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return node->typeName();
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
    return engine::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// `clip` is the window of the innermost scroll view round the node: only what lies in it shows.
void walk(const engine::Node* node, const PictureNames& names, std::vector<const engine::Node*>& path,
          engine::Rect clip, std::vector<NodeBox>& out) {
    if (!node->isVisible() || node->getOpacity() == 0) return;
    const engine::Size& size = node->getContentSize();
    engine::Rect world =
        node->nodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
    if (const auto* scroll = dynamic_cast<const engine::ScrollView*>(node)) {
        const engine::Size& view = scroll->getViewSize();
        clip = intersection(
            clip, node->nodeToWorldTransform().applyToRect(engine::Rect(0, 0, view.width, view.height)));
    }
    if (world.size.width > 0 && world.size.height > 0) {
        world = intersection(world, clip);
        if (world.size.width <= 0 || world.size.height <= 0) {
            // Scrolled out of sight; its children may still reach into the window.
            path.push_back(node);
            for (const engine::Node* child : node->getChildren()) walk(child, names, path, clip, out);
            path.pop_back();
            return;
        }
    }
    std::string text;
    if (labelText(node, text)) {
        if (!text.empty() && size.width > 0) out.push_back({NodeBox::Kind::Label, text, world, node, path});
        return;
    }
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        if (sprite->getTexture() && size.width > 0 && size.height > 0)
            out.push_back({NodeBox::Kind::Picture, names.nameOf(node), world, node, path});
    }
    path.push_back(node);
    for (const engine::Node* child : node->getChildren()) walk(child, names, path, clip, out);
    path.pop_back();
}

}  // namespace

std::vector<NodeBox> collectBoxes(const engine::Node* root, const PictureNames& names) {
    std::vector<NodeBox> out;
    std::vector<const engine::Node*> path;
    if (root) walk(root, names, path, engine::Rect(-1e6f, -1e6f, 2e6f, 2e6f), out);
    return out;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b, float tolerance) {
    return a.origin.x + a.size.width - tolerance > b.origin.x &&
           b.origin.x + b.size.width - tolerance > a.origin.x &&
           a.origin.y + a.size.height - tolerance > b.origin.y &&
           b.origin.y + b.size.height - tolerance > a.origin.y;
}

bool contains(const engine::Rect& outer, const engine::Rect& inner, float tolerance) {
    return inner.origin.x >= outer.origin.x - tolerance && inner.origin.y >= outer.origin.y - tolerance &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + tolerance &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + tolerance;
}

std::string describe(const NodeBox& box) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, " at (%.0f, %.0f) size %.0f x %.0f", box.box.origin.x,
                  box.box.origin.y, box.box.size.width, box.box.size.height);
    return std::string(box.kind == NodeBox::Kind::Label ? "label \"" : "picture \"") + box.name + "\"" +
           buffer;
}

}  // namespace screens
