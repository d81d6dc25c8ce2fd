#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/armature/ArmatureData.h"

namespace engine {

class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

using SEL_MovementEventCallFunc = void (Ref::*)(Armature*, MovementEventType, const std::string&);
#define movementEvent_selector(SELECTOR) static_cast<engine::SEL_MovementEventCallFunc>(&SELECTOR)

// Plays an armature's movements. Time runs in frames (seconds × frame rate × speed scale);
// each bone takes the pose its track gives at that time (see poseAt), bones without a track
// their setup pose. A looping movement wraps at its duration and reports LOOP_COMPLETE each
// time; a one-shot movement holds its last pose at its duration and reports COMPLETE once.
// START is reported when play() starts a movement. Playing restarts from frame 0.
class ArmatureAnimation {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;

    explicit ArmatureAnimation(Armature* armature) : m_armature(armature) {}

    // `loop`: -1 as the movement says, 0 once, 1 looping. Unknown names are logged and ignored.
    // (The two durations are accepted for callers written for blending players; movements
    // here always start at once.)
    void play(const std::string& movementName, int durationTo = -1, int durationTween = -1, int loop = -1);
    void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1);
    void stop();
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isComplete() const { return m_complete; }
    const std::string& getCurrentMovementID() const { return m_movementName; }
    // The time in frames within the current movement.
    float getCurrentFrame() const { return static_cast<float>(m_frame); }
    int getMovementCount() const;
    void setSpeedScale(float scale) { m_speedScale = scale; }
    float getSpeedScale() const { return m_speedScale; }

    // A target's member function (target not retained; clear it before the target goes), or
    // a function; setting one replaces the other.
    void setMovementEventCallFunc(Ref* target, SEL_MovementEventCallFunc callback);
    void setMovementEventCallFunc(MovementCallback callback);

    void update(float dt);

private:
    void report(MovementEventType type);

    Armature* m_armature;
    const MovementData* m_movement = nullptr;
    std::string m_movementName;
    double m_frame = 0.0;
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_complete = false;
    float m_speedScale = 1.0f;
    Ref* m_target = nullptr;
    SEL_MovementEventCallFunc m_selector = nullptr;
    MovementCallback m_callback;
};

}  // namespace engine
