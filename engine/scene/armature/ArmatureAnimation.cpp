#include "engine/scene/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/armature/Armature.h"

namespace engine {

namespace {
constexpr double kFrameEpsilon = 1e-4;
constexpr int kMaxWrapReports = 100;
}  // namespace

void ArmatureAnimation::play(const std::string& movementName, int, int, int loop) {
    const MovementData* movement =
        m_armature ? m_armature->getArmatureData().movement(movementName) : nullptr;
    if (!movement) {
        log("Armature: no movement %s in %s", movementName.c_str(),
            m_armature ? m_armature->getName().c_str() : "(none)");
        return;
    }
    m_movement = movement;
    m_movementName = movementName;
    m_loop = loop < 0 ? movement->loop : loop > 0;
    m_frame = 0.0;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    m_armature->applyPose(m_movement, 0.0f);
    report(MovementEventType::START);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop) {
    if (!m_armature || index < 0 || index >= getMovementCount()) {
        log("Armature: no movement number %d", index);
        return;
    }
    play(m_armature->getArmatureData().movements[static_cast<size_t>(index)].name, durationTo, durationTween,
         loop);
}

int ArmatureAnimation::getMovementCount() const {
    return m_armature ? static_cast<int>(m_armature->getArmatureData().movements.size()) : 0;
}

void ArmatureAnimation::stop() {
    m_playing = false;
}

void ArmatureAnimation::setMovementEventCallFunc(Ref* target, SEL_MovementEventCallFunc callback) {
    m_target = target;
    m_selector = callback;
    m_callback = nullptr;
}

void ArmatureAnimation::setMovementEventCallFunc(MovementCallback callback) {
    m_target = nullptr;
    m_selector = nullptr;
    m_callback = std::move(callback);
}

void ArmatureAnimation::report(MovementEventType type) {
    // The listener may remove the armature or play another movement; keep the name it is told.
    std::string name = m_movementName;
    if (m_target && m_selector) {
        (m_target->*m_selector)(m_armature, type, name);
    } else if (m_callback) {
        MovementCallback callback = m_callback;
        callback(m_armature, type, name);
    }
}

void ArmatureAnimation::update(float dt) {
    if (!m_playing || m_paused || !m_movement || !m_armature) return;
    const double duration = static_cast<double>(m_movement->duration);
    m_frame += static_cast<double>(dt) * m_armature->getArmatureData().frameRate * m_speedScale;
    // Frame times are sums of 1/60 s; without a tolerance the end would come a frame late.
    if (m_frame + kFrameEpsilon < duration) {
        m_armature->applyPose(m_movement, static_cast<float>(m_frame));
        return;
    }
    if (!m_loop) {
        m_frame = duration;
        m_playing = false;
        m_complete = true;
        m_armature->applyPose(m_movement, static_cast<float>(m_frame));
        report(MovementEventType::COMPLETE);
        return;
    }
    // One report per wrap, even when a long frame wraps more than once; counted by division,
    // since a huge step would take as many passes as it wraps (or never end once the
    // subtraction is lost in rounding). A listener hears at most kMaxWrapReports a frame.
    const MovementData* playing = m_movement;
    const double wraps = std::floor((m_frame + kFrameEpsilon) / duration);
    m_frame = std::max(0.0, m_frame - wraps * duration);
    if (!(m_frame + kFrameEpsilon < duration)) m_frame = 0.0;
    m_armature->applyPose(m_movement, static_cast<float>(m_frame));
    const int reports = wraps <= kMaxWrapReports ? static_cast<int>(wraps) : kMaxWrapReports;
    for (int i = 0; i < reports && m_movement == playing && m_playing; ++i)
        report(MovementEventType::LOOP_COMPLETE);
}

}  // namespace engine
