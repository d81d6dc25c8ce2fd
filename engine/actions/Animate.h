#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

// Plays an animation on a sprite: frame i of each loop shows from i × delay on, the last
// frame shows at the end; with the animation's restore flag the sprite gets its own frame
// back when the action stops. On a node that is not a sprite it only takes time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    // Skips the frames on which the shown picture stays the same.
    void step(float dt) override;
    void update(float time) override;
    Animate* clone() const override;
    // The frames played backwards.
    Animate* reverse() const override;

    Animation* getAnimation() const { return m_animation; }

private:
    explicit Animate(Animation* animation);
    void dropOriginalFrame();

    Animation* m_animation;
    SpriteFrame* m_originalFrame = nullptr;
    // The target as a sprite, looked up once per run rather than every frame; null when the
    // target is no sprite or the run has stopped.
    Sprite* m_sprite = nullptr;
    // The frame shown last, as loop × frame count + index; -1 before the first.
    long m_shown = -1;
    // One over the animation's delay, taken at the start of each run.
    double m_framesPerSecond = 0.0;
    // Seconds into the run before which the picture shown last stays; a hair early, so that
    // no change is ever skipped.
    double m_nextChangeAt = 0.0;
};

}  // namespace engine
