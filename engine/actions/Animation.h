#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Array;
class SpriteFrame;

// A flip-book: sprite frames shown `delayPerUnit` seconds each, `loops` times over. The frames
// are retained. With `restoreOriginalFrame`, the sprite shows its own frame again at the end.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    // An array of SpriteFrame; anything else in it is skipped.
    static Animation* createWithSpriteFrames(Array* frames, float delayPerUnit, unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return m_frames; }

    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    // One pass through the frames, in seconds.
    float getDuration() const;
    Animation* clone() const;

private:
    Animation() = default;

    std::vector<SpriteFrame*> m_frames;
    float m_delayPerUnit = 0.0f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace engine
