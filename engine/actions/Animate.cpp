/*
 * Turns elapsed time into a picture on a sprite. A run starts in startWithTarget, which resets the
 * slot bookkeeping and keeps the sprite's own frame if it must come back. Then step adds up time
 * and calls update only when the picture may have to change. There the time becomes a slot counted
 * across all loops, and the slot sets when the next change is due. Stopping puts the kept frame
 * back and lets go of it.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace engine {

// The length covers every loop: 4 frames of 0.1 s looped 3 times give 1.2 s. The initialiser list
// already reads the animation, so create has to turn null away first.
Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())),
      m_animation(animation) {
    m_animation->retain();
}

Animate::~Animate() {
    dropOriginalFrame();
    m_animation->release();
}

Animate* Animate::create(Animation* animation) {
    ENGINE_ASSERT(animation != nullptr, "Argument must be non-nil");
    if (!animation) return nullptr;
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

// Clearing the pointer makes a repeated call harmless, as when the destructor runs after stop.
void Animate::dropOriginalFrame() {
    if (m_originalFrame) m_originalFrame->release();
    m_originalFrame = nullptr;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real slot is -1, so a rerun shows its first picture even if the last run ended on the
    // same slot.
    m_shown = -1;
    m_nextChangeAt = 0.0;
    const double delay = m_animation->getDelayPerUnit();
    // Zero stands for "no usable delay" and makes update go straight to the last slot.
    m_framesPerSecond = delay > 0.0 ? 1.0 / delay : 0.0;
    dropOriginalFrame();
    m_sprite = dynamic_cast<Sprite*>(target);
    if (m_sprite && m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = m_sprite->displayFrame();
        // Our own reference keeps the frame alive while the sprite shows others.
        if (m_originalFrame) m_originalFrame->retain();
    }
}

void Animate::stop() {
    // Must come before dropOriginalFrame, which clears the pointer and may free the frame.
    if (m_target && m_sprite && m_originalFrame) m_sprite->setDisplayFrame(m_originalFrame);
    m_sprite = nullptr;
    dropOriginalFrame();
    ActionInterval::stop();
}

void Animate::step(float dt) {
    m_elapsed += dt;
    // The finishing step always gets through, so the last frame is shown even after a long dt.
    if (m_elapsed < m_nextChangeAt && !isDone()) return;
    update(static_cast<float>(progress()));
}

void Animate::update(float time) {
    Sprite* sprite = m_target ? m_sprite : nullptr;
    const auto& frames = m_animation->getFrames();
    const long count = static_cast<long>(frames.size());
    const unsigned loops = m_animation->getLoops();
    if (!sprite || count == 0 || loops == 0) return;

    // With 4 frames of 0.1 s and 2 loops, time 0.5 is 0.4 s in, so slot 4, which is frame 0 of the
    // second loop.
    long slot;  // loop × count + index
    if (time >= 1.0f || m_framesPerSecond <= 0.0) {
        slot = static_cast<long>(loops) * count - 1;
    } else {
        double local = static_cast<double>(time) * m_duration;
        // The tolerance keeps a time rounded to just under a boundary from showing the old frame
        // for one more step.
        slot = static_cast<long>(std::floor((local + kActionTimeEpsilon) * m_framesPerSecond));
        slot = std::clamp(slot, 0L, static_cast<long>(loops) * count - 1);
    }
    if (slot == m_shown) return;
    m_shown = slot;
    // The next slot begins at (slot + 1) × delay, less the tolerance the slot arithmetic adds.
    constexpr double kMargin = 1e-6;
    // Being early only costs an extra update, which finds the same slot and returns; being late
    // would delay a picture.
    m_nextChangeAt = m_framesPerSecond > 0.0
                         ? static_cast<double>(slot + 1) / m_framesPerSecond - kActionTimeEpsilon - kMargin
                         : 0.0;
    sprite->setDisplayFrame(frames[static_cast<size_t>(slot % count)]);
}

Animate* Animate::clone() const {
    return create(m_animation->clone());
}

// All loops are alike, so reversing the frames within one loop reverses the whole run.
Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(m_animation->getFrames().rbegin(), m_animation->getFrames().rend());
    Animation* reversed = Animation::create(frames, m_animation->getDelayPerUnit(), m_animation->getLoops());
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine
