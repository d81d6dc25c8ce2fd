#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/armature/ArmatureAnimation.h"
#include "engine/scene/armature/ArmatureData.h"

namespace engine {

class Sprite;

// A skeletal animation node: one sprite per bone, drawn in bone order, posed by its
// animation. The armature's data comes from ArmatureDataManager (an export added beforehand)
// and is copied, so the armature outlives the manager's entries. The animation advances in the
// node's per-frame update, so it runs only while the armature is on the stage.
class Armature : public Node {
public:
    // Null (logged) when no export defined `name`.
    static Armature* create(const std::string& name);
    ~Armature() override;
    using Node::init;
    bool init(const std::string& name);

    ArmatureAnimation* getAnimation() { return m_animation.get(); }
    const std::string& getName() const { return m_data.name; }
    const ArmatureData& getArmatureData() const { return m_data; }
    // The sprite showing the bone; null for an unknown bone.
    Sprite* getBoneDisplay(const std::string& boneName) const;

    void update(float dt) override;
    // Puts every bone in the pose of `movement` (null: the setup pose) at time `frame`.
    void applyPose(const MovementData* movement, float frame);

    const char* typeName() const override { return "Armature"; }

protected:
    Armature() = default;

private:
    ArmatureData m_data;
    std::vector<Sprite*> m_bones;  // children, one per bone, in bone order
    std::unique_ptr<ArmatureAnimation> m_animation;
};

}  // namespace engine
