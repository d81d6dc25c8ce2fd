#pragma once

#include "GB2Node.h"

namespace gbox2d {
class GB2Collision;
}

// A banana peel thrown by the monkey skill. It flies in through the side walls, lies on the
// floor and fades away after 5 s; its target slips on it only once it has landed. Its tag is
// its slot in the target's peel list.
class FyGameBanana : public gbox2d::GB2Node {
public:
    static FyGameBanana* create();
    bool initBanana();

    bool isOnFloor() const { return m_bOnFloor; }
    // Leaves the screen after the next physics step; a peel already gone stays gone.
    void deleteMe();

    void beginContactWithFyGameWall(gbox2d::GB2Node* other, gbox2d::GB2Collision* collision);

    const char* nameForObject() const override { return "FyGameBanana"; }
    const char* typeName() const override { return "FyGameBanana"; }

    static constexpr float kLyingTime = 5.0f;
    static constexpr float kFadeTime = 1.0f;

protected:
    FyGameBanana() = default;

private:
    bool m_bOnFloor = false;
};
