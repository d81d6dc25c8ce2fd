// The gift box's armature export and the turntable's particle effect, from their sources in
// assets/art.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace artgen {

// Sizes of the frames the armature displays, by frame name.
using FrameSizes = std::map<std::string, std::pair<int, int>>;

// The armature export (format in ARMATURE_FORMAT.md) from `sourceJson` (bones and movements,
// see assets/art/giftbox_anim.json); `atlasName` is the frame list beside it. False with
// `error` set when the source is not what it should be.
bool giftBoxArmatureJson(const std::string& sourceJson, const std::string& atlasName, const FrameSizes& sizes,
                         std::string& out, std::string& error);

// The particle property list: the entries of `sourcePlist` in their order, then the texture.
bool turntableParticlePlist(const std::string& sourcePlist, const std::string& textureName, std::string& out,
                            std::string& error);

}  // namespace artgen
