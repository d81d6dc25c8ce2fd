/*
 * Builds a node with one child sprite per bone and moves those sprites through the poses of a
 * movement. init() copies the data, creates the sprites and applies the setup pose; after that
 * update() drives m_animation, which calls back into applyPose(). m_bones and m_data.bones share
 * their indexes, and both lookups depend on that.
 */
#include "engine/scene/armature/Armature.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/armature/ArmatureDataManager.h"

namespace engine {

Armature* Armature::create(const std::string& name) {
    auto* armature = new Armature();
    if (!armature->init(name)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature::~Armature() = default;

bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    const ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        log("Armature: no armature data named %s", name.c_str());
        return false;
    }
    // The animation keeps a pointer to a movement inside this copy, so m_data.movements must not
    // change once playing starts.
    m_data = *data;
    m_animation = std::make_unique<ArmatureAnimation>(this);
    int z = 0;
    for (const BoneData& bone : m_data.bones) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(bone.display);
        // A bone without a known frame still gets an empty sprite, which keeps the indexes
        // aligned.
        Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create();
        addChild(sprite, z++);
        m_bones.push_back(sprite);
    }
    applyPose(nullptr, 0.0f);
    scheduleUpdate();
    return true;
}

Sprite* Armature::getBoneDisplay(const std::string& boneName) const {
    for (size_t i = 0; i < m_data.bones.size(); ++i) {
        if (m_data.bones[i].name == boneName) return m_bones[i];
    }
    return nullptr;
}

void Armature::applyPose(const MovementData* movement, float frame) {
    for (size_t i = 0; i < m_data.bones.size(); ++i) {
        const BoneData& bone = m_data.bones[i];
        // Starting from the setup pose keeps a bone without a track from holding the pose of an
        // earlier movement.
        BonePose pose = bone.setupPose;
        if (movement) {
            auto track = movement->tracks.find(bone.name);
            if (track != movement->tracks.end()) pose = poseAt(track->second, frame);
        }
        Sprite* sprite = m_bones[i];
        sprite->setPosition(Vec2(pose.x, pose.y));
        sprite->setRotation(pose.rotation);
        sprite->setScaleX(pose.scaleX);
        sprite->setScaleY(pose.scaleY);
        // Rounds to nearest, so a blended 127.5 becomes 128.
        sprite->setOpacity(static_cast<uint8_t>(std::lround(pose.opacity)));
    }
}

void Armature::update(float dt) {
    // The listener may drop the last reference to this armature.
    retain();
    m_animation->update(dt);
    release();
}

}  // namespace engine
