#pragma once

#include "engine/base/Geometry.h"
#include "match/FyButtonType.h"

class FyGameButton;
namespace engine {
class Menu;
class MenuItemSprite;
}  // namespace engine

// Where the match's touch controls stand, as fractions of the window's width: the pad's four
// buttons (kButtonY up in the pad) and the skill button (kSkillY). One table, across the whole
// width against the computer; in a versus match each side has the same buttons in its own half,
// player 1's squeezed into the left half, player 2's mirrored into the right one (the swing
// button nearest the net, the two direction buttons in their usual order at the edge).
class FyGameButtonPadLayout {
public:
    enum class Area { Whole, LeftHalf, RightHalf };
    struct Place {
        engine::Vec2 anchor;
        float x = 0.0f;  // of the width
        float scale = 1.0f;
    };

    static constexpr float kButtonY = 100.0f;
    static constexpr float kSkillY = 300.0f;

    // The place of a pad button (left, right, jump or swing).
    static Place button(ButtonType type, Area area);
    // That button with its pictures (the right one mirrors the left), at its place in a pad of
    // `width`; null when its picture is missing.
    static FyGameButton* createButton(ButtonType type, Area area, float width);
    // The skill button in `menu`, hidden, at its place (its action is the caller's).
    static engine::MenuItemSprite* createSkillButton(Area area, float width, engine::Menu* menu);
    // The jump button when auto mode is switched: on, it takes the direction buttons' corner.
    static float jumpX(bool autoMode, Area area);
    // The skill button: at the right edge, or at its half's outer edge.
    static float skillX(Area area);
    static float scale(Area area) { return area == Area::Whole ? 1.0f : kHalfScale; }

private:
    // Two pads side by side: each button at this scale keeps clear of its neighbours at 960 wide.
    static constexpr float kHalfScale = 0.7f;
    static float inArea(float x, bool direction, Area area);
};
