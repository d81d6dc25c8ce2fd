#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace engine {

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

void Animate::dropOriginalFrame() {
    if (m_originalFrame) m_originalFrame->release();
    m_originalFrame = nullptr;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_shown = -1;
    dropOriginalFrame();
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = sprite->displayFrame();
        if (m_originalFrame) m_originalFrame->retain();
    }
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    if (sprite && m_originalFrame) sprite->setDisplayFrame(m_originalFrame);
    dropOriginalFrame();
    ActionInterval::stop();
}

void Animate::update(float time) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    const long count = static_cast<long>(frames.size());
    const unsigned loops = m_animation->getLoops();
    if (!sprite || count == 0 || loops == 0) return;

    long slot;  // loop × count + index
    const double delay = m_animation->getDelayPerUnit();
    if (time >= 1.0f || delay <= 0.0) {
        slot = static_cast<long>(loops) * count - 1;
    } else {
        double local = static_cast<double>(time) * m_duration;
        slot = static_cast<long>(std::floor((local + kActionTimeEpsilon) / delay));
        slot = std::clamp(slot, 0L, static_cast<long>(loops) * count - 1);
    }
    if (slot == m_shown) return;
    m_shown = slot;
    sprite->setDisplayFrame(frames[static_cast<size_t>(slot % count)]);
}

Animate* Animate::clone() const {
    return create(m_animation->clone());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(m_animation->getFrames().rbegin(), m_animation->getFrames().rend());
    Animation* reversed = Animation::create(frames, m_animation->getDelayPerUnit(), m_animation->getLoops());
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine
