// Sprite atlases: a shelf packer and the frame list in the "frames"/"metadata" property-list format.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace artgen {

struct Frame {
    std::string name;
    Image image;
    int x = 0;  // position in the atlas page, filled by packFrames
    int y = 0;
};

constexpr int kMaxAtlasSide = 2048;

// Places every frame on one page (power-of-two sides, at most kMaxAtlasSide), deterministically:
// tallest first, ties by name. Returns false when the frames do not fit.
bool packFrames(std::vector<Frame>& frames, int& pageWidth, int& pageHeight);

// Composes the packed frames into the page image, each frame's edge pixels repeated one pixel
// outward into the gap around it.
Image composePage(const std::vector<Frame>& frames, int pageWidth, int pageHeight);

// The XML property list describing the frames (in their given order) of a page.
std::string framesPlist(const std::vector<Frame>& frames, const std::string& textureName, int pageWidth,
                        int pageHeight);

std::string xmlEscape(const std::string& text);

}  // namespace artgen
