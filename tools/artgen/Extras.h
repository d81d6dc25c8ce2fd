// The gift box's armature export and the turntable's particle effect.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace artgen {

// Sizes of the frames the armature displays, by frame name.
using FrameSizes = std::map<std::string, std::pair<int, int>>;

// The armature export (format in ARMATURE_FORMAT.md); `atlasName` is the frame list beside it.
std::string giftBoxArmatureJson(const std::string& atlasName, const FrameSizes& sizes);

// The particle effect property list.
std::string turntableParticlePlist(const std::string& textureName);

}  // namespace artgen
