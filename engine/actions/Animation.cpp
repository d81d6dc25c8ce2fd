/*
 * Holds an ordered list of frames with their timing, and owns one reference per list entry. Every
 * way of filling the list ends in addSpriteFrame, which takes the reference that the destructor
 * gives back.
 */
#include "engine/actions/Animation.h"

#include "engine/base/Array.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->m_delayPerUnit = delayPerUnit;
    animation->m_loops = loops;
    return animation;
}

// A null array gives an animation without frames, whose duration is 0.
Animation* Animation::createWithSpriteFrames(Array* frames, float delayPerUnit, unsigned loops) {
    std::vector<SpriteFrame*> list;
    if (frames) {
        for (Ref* object : *frames) {
            if (auto* frame = dynamic_cast<SpriteFrame*>(object)) list.push_back(frame);
        }
    }
    return create(list, delayPerUnit, loops);
}

Animation::~Animation() {
    for (SpriteFrame* frame : m_frames) frame->release();
}

// Null is ignored, so the list never holds one. A frame added twice is retained twice, matching
// the release per entry in the destructor.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    m_frames.push_back(frame);
}

// Loops are left out here; Animate multiplies them in.
float Animation::getDuration() const {
    return m_delayPerUnit * static_cast<float>(m_frames.size());
}

// The copy has its own list but shares the frames. The restore flag is no argument of create, so
// it is carried over separately.
Animation* Animation::clone() const {
    Animation* copy = create(m_frames, m_delayPerUnit, m_loops);
    copy->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return copy;
}

}  // namespace engine
