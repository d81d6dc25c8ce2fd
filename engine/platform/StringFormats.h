#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// Points, sizes and rects as atlas and particle files write them: "{x,y}", "{w,h}" and
// "{{x,y},{w,h}}", spaces allowed. Malformed text gives zero, with `ok` set to false.
Vec2 pointFromString(const std::string& text, bool* ok = nullptr);
Size sizeFromString(const std::string& text, bool* ok = nullptr);
Rect rectFromString(const std::string& text, bool* ok = nullptr);

}  // namespace engine
