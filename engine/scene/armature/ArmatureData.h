#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// The pose of one bone: position relative to the armature's origin (y up), rotation in degrees
// clockwise, scale and opacity (0–255).
struct BonePose {
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float opacity = 255.0f;
};

struct BoneKeyframe {
    int frame = 0;
    BonePose pose;
};

struct BoneData {
    std::string name;
    std::string display;  // sprite-frame name
    BonePose setupPose;
};

// A named animation: per-bone keyframes over `duration` frames.
struct MovementData {
    std::string name;
    int duration = 0;
    bool loop = false;
    // Keyframes sorted by frame, strictly increasing.
    std::map<std::string, std::vector<BoneKeyframe>> tracks;
};

// One armature of an export: its bones in drawing order (back first) and its movements.
struct ArmatureData {
    std::string name;
    float frameRate = 24.0f;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;

    const MovementData* movement(const std::string& movementName) const {
        for (const MovementData& m : movements) {
            if (m.name == movementName) return &m;
        }
        return nullptr;
    }
};

// The pose of a track at time `frame` (in frames): held before the first and after the last
// keyframe, linear in between.
BonePose poseAt(const std::vector<BoneKeyframe>& track, float frame);

}  // namespace engine
