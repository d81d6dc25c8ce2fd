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
    engine::Rect box;  // axis-aligned, in world (design) units
    const engine::Node* node = nullptr;
    std::vector<const engine::Node*> ancestors;  // from the scene down to the parent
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

// Every drawn node under `root` whose node and ancestors are visible and not fully transparent.
// Labels are leaves: their glyphs are not listed one by one.
std::vector<NodeBox> collectBoxes(const engine::Node* root, const PictureNames& names);

bool overlaps(const engine::Rect& a, const engine::Rect& b, float tolerance = 0);
bool contains(const engine::Rect& outer, const engine::Rect& inner, float tolerance = 0);
std::string describe(const NodeBox& box);

}  // namespace screens
