/*
 * Works out where the match's touch buttons stand and builds them there. A place begins as a
 * fraction of the whole width, inArea() maps it into the wanted area, and the create methods
 * multiply it by the width and apply scale(). The skill button does not pass through inArea():
 * skillX() picks one of two edges for it. No state is kept between calls.
 */
#include "match/FyGameButtonPadLayout.h"

#include "FyGameUtils.h"
#include "engine/platform/Device.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "match/FyGameButton.h"

namespace {
struct Entry {
    ButtonType type;
    engine::Vec2 anchor;
    float x;
};
// The whole width's places.
constexpr float kLeftX = 0.15f;
constexpr float kRightX = 0.35f;
const Entry kPlaces[] = {{BTN_LEFT, engine::Vec2(0.5f, 0.21f), kLeftX},
                         {BTN_RIGHT, engine::Vec2(0.5f, 0.21f), kRightX},
                         {BTN_A, engine::Vec2(0.5f, 0.5f), 0.675f},
                         {BTN_B, engine::Vec2(0.5f, 0.5f), 0.85f}};
// The jump button with auto mode on, and once it is switched off again (not quite its first place).
constexpr float kJumpAutoX = 0.125f;
constexpr float kJumpManualX = 0.625f;
constexpr float kSkillX = 0.925f;
}  // namespace

float FyGameButtonPadLayout::inArea(float x, bool direction, Area area) {
    switch (area) {
        case Area::Whole:
            return x;
        case Area::LeftHalf:
            return x / 2.0f;
        case Area::RightHalf: {
            // Mirrored about the middle of the window: the swing button's 0.85 becomes 0.575 and
            // the jump button's 0.675 becomes 0.6625.
            if (!direction) return 1.0f - x / 2.0f;
            // The pair is mirrored as one, so that left stays left of right.
            const float pairCentre = (kLeftX + kRightX) / 4.0f;
            // pairCentre is (0.15 + 0.35) / 4 = 0.125, so the pair moves to centre on 0.875: left
            // lands on 0.825 and right on 0.925. Mirroring each alone would have swapped them.
            return 1.0f - 2.0f * pairCentre + x / 2.0f;
        }
    }
    return x;
}

FyGameButtonPadLayout::Place FyGameButtonPadLayout::button(ButtonType type, Area area) {
    for (const Entry& entry : kPlaces) {
        if (entry.type != type) continue;
        return Place{entry.anchor, inArea(entry.x, !isActionButton(type), area), scale(area)};
    }
    // Types without an entry, such as BTN_DIR1, get x 0, the left edge.
    return Place{engine::Vec2(0.5f, 0.5f), 0.0f, scale(area)};
}

float FyGameButtonPadLayout::jumpX(bool autoMode, Area area) {
    // Mapped as an action button even in the direction buttons' corner: 0.125 becomes 0.0625 in
    // the left half and 0.9375 in the right.
    return inArea(autoMode ? kJumpAutoX : kJumpManualX, false, area);
}

float FyGameButtonPadLayout::skillX(Area area) {
    // In a half, over the side's own outer edge: near the net it would cover both players.
    return area == Area::LeftHalf ? 1.0f - kSkillX : kSkillX;
}

FyGameButton* FyGameButtonPadLayout::createButton(ButtonType type, Area area, float width) {
    const char* normal = type == BTN_A ? "btn_jump.png" : type == BTN_B ? "btn_hit.png" : "btn_move.png";
    const char* pressed = type == BTN_A   ? "btn_jump_clicked.png"
                          : type == BTN_B ? "btn_hit_clicked.png"
                                          : "btn_move_clicked.png";
    engine::Sprite* up = FyGameUtils::createSprite(normal);
    engine::Sprite* down = FyGameUtils::createSprite(pressed);
    // Only the normal picture is required. Without the held one, FyGameButton shrinks the normal
    // one instead.
    if (!up) return nullptr;
    if (type == BTN_RIGHT) {
        up->setFlipX(true);
        if (down) down->setFlipX(true);
    }
    FyGameButton* button = FyGameButton::create(up, down);
    if (!button) return nullptr;
    const Place place = FyGameButtonPadLayout::button(type, area);
    button->setAnchorPoint(place.anchor);
    button->setPosition(engine::Vec2(width * place.x, kButtonY));
    button->setScale(place.scale);
    return button;
}

engine::MenuItemSprite* FyGameButtonPadLayout::createSkillButton(Area area, float width, engine::Menu* menu) {
    const bool chinese = engine::getCurrentLanguage() == engine::LanguageType::Chinese;
    engine::MenuItemSprite* skill = FyGameUtils::createMenuItemSprite(
        chinese ? "btn_skill_cn.png" : "btn_skill.png",
        chinese ? "btn_skill_clicked_cn.png" : "btn_skill_clicked.png", nullptr, nullptr, menu, 1.0f);
    if (!skill) return nullptr;
    skill->setPosition(engine::Vec2(width * skillX(area), kSkillY));
    skill->setScale(scale(area));
    skill->setVisible(false);
    return skill;
}
