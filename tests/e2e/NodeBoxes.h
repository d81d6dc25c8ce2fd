// What a screen shows, as boxes in world space: every visible picture and label with a name a
// person can read (the sprite frame, the file, or the label's text).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace screens {

struct NodeBox {
    enum class Kind { Picture, Label };
    Kind kind = Kind::Picture;
    std::string name;  // frame or file name of a picture, text of a label
    engine::Rect box;  // axis-aligned, in world (design) units; a picture's opaque part only
    const engine::Node* node = nullptr;
    std::vector<const engine::Node*> ancestors;  // from the scene down to the parent
    // Each picture or layer that covers the whole window (a screen's background, a dialog's dimming)
    // starts a new plane: what lies in a lower plane is meant to be under what lies in a higher one.
    int plane = 0;
};

// Names the pictures of the atlases given (plists under the resource folder) and of single files.
class PictureNames {
public:
    void addAtlas(const std::string& plist);
    std::string nameOf(const engine::Node* sprite) const;

private:
    struct Entry {
        const void* texture;
        engine::Rect rect;
        std::string name;
    };
    std::vector<Entry> m_entries;
};

// Every drawn node under `root`, in drawing order, whose node and ancestors are visible and whose
// displayed opacity is not zero, cut to the scroll views round it. Labels are leaves: their glyphs
// are not listed one by one. What an opaque full-window picture drawn later hides is left out.
std::vector<NodeBox> collectBoxes(const engine::Node* root, const PictureNames& names);

bool overlaps(const engine::Rect& a, const engine::Rect& b, float tolerance = 0);
bool contains(const engine::Rect& outer, const engine::Rect& inner, float tolerance = 0);
std::string describe(const NodeBox& box);

}  // namespace screens
