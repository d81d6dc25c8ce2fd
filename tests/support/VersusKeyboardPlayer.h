#pragma once

// A person at the keyboard in a versus match, scripted: through the harness's keys (or any
// other fingers), the real key path, the match's input router.
#include <functional>

#include "engine/runtime/Director.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameScene.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"

namespace test_support {

using engine::KeyCode;

struct Keys {
    KeyCode left, right, jump, swing, skill;
};
// The default split: player 1 on the letters, player 2 on the arrows and the keys beside them.
inline constexpr Keys kPlayer1Keys{KeyCode::A, KeyCode::D, KeyCode::W, KeyCode::J, KeyCode::K};
inline constexpr Keys kPlayer2Keys{KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::RightCtrl,
                                   KeyCode::RightShift};

// A player at the keyboard: serves when it holds the shuttlecock, walks under it on its own half
// and swings when it is near; lets every `missEvery`-th shuttlecock that comes over go, so that
// both sides score.
class KeyboardPlayer {
public:
    // `fingers` presses and lets go of a key (a controller's button) some other way than the
    // harness's keys.
    using Fingers = std::function<void(KeyCode, bool)>;
    KeyboardPlayer(int side, Keys keys, int missEvery, Fingers fingers = {})
        : m_side(side), m_keys(keys), m_missEvery(missEvery), m_fingers(std::move(fingers)) {}

    void frame(engine::testing::Harness& keys, FyGameScene* match) {
        if (m_swingHeld) {
            up(keys, m_keys.swing);
            m_swingHeld = false;
        }
        FyGamePlayer* me = m_side == 1 ? match->getPlayer1() : match->getPlayer2();
        FyGameBall* ball = match->getBall();
        const float half = engine::Director::getInstance()->getWinSize().width / 2;
        const engine::Vec2 p = me->getVisualNode()->getPosition();
        const engine::Vec2 b = ball->getVisualNode()->getPosition();
        const int status = match->getBallStatus();
        const bool playing =
            !match->isPointOver() && !match->isRallyStopped() && match->getButtonPad()->getEnabled();
        const bool mine = m_side == 1 ? b.x < half : b.x > half;
        if (playing && status == m_side - 1) {
            hold(keys, 0);
            swing(keys);
            return;
        }
        if (!playing || status != 2 || !mine) {
            m_onMySide = false;
            hold(keys, 0);
            return;
        }
        if (!m_onMySide) {
            m_onMySide = true;
            m_arrivals += 1;
        }
        const bool letGo = m_arrivals % m_missEvery == 0;
        const float target = m_side == 1 ? b.x - 40.0f : b.x + 40.0f;
        hold(keys, letGo ? 0 : (p.x - target > 12.0f ? -1 : (p.x - target < -12.0f ? 1 : 0)));
        if (!letGo && b.distance(p) < 120.0f && !me->m_bSwinging) swing(keys);
    }

    void stop(engine::testing::Harness& keys) {
        hold(keys, 0);
        if (m_swingHeld) up(keys, m_keys.swing);
        m_swingHeld = false;
    }

private:
    void down(engine::testing::Harness& keys, KeyCode key) {
        if (m_fingers) {
            m_fingers(key, true);
        } else {
            keys.pressKey(key);
        }
    }
    void up(engine::testing::Harness& keys, KeyCode key) {
        if (m_fingers) {
            m_fingers(key, false);
        } else {
            keys.releaseKey(key);
        }
    }
    void swing(engine::testing::Harness& keys) {
        down(keys, m_keys.swing);
        m_swingHeld = true;
    }
    void hold(engine::testing::Harness& keys, int direction) {
        if (direction == m_held) return;
        if (m_held != 0) up(keys, m_held < 0 ? m_keys.left : m_keys.right);
        if (direction != 0) down(keys, direction < 0 ? m_keys.left : m_keys.right);
        m_held = direction;
    }

    int m_side;
    Keys m_keys;
    int m_missEvery;
    Fingers m_fingers;
    int m_held = 0;
    bool m_swingHeld = false;
    bool m_onMySide = false;
    int m_arrivals = 0;
};

}  // namespace test_support
