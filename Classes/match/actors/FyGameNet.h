#pragma once

#include "GB2Node.h"

// The static net in the middle of the court. A touch of the shuttlecock shakes it: six frames
// at 0.05 s, ending on the resting frame; touches during a shake are ignored.
class FyGameNet : public gbox2d::GB2Node {
public:
    static FyGameNet* create(const char* shapeName, const char* frameName);
    bool initNet(const char* shapeName, const char* frameName);

    void playNetAction();
    void tick(float dt);

    int getShakeCounter() const { return m_nShakeCounter; }
    const char* nameForObject() const override { return "FyGameNet"; }
    const char* typeName() const override { return "FyGameNet"; }

    static constexpr int kShakeFrames = 6;
    static constexpr float kShakeInterval = 0.05f;

protected:
    FyGameNet() = default;

private:
    int m_nShakeCounter = 0;
};
