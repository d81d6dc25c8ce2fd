/*
 * Builds a menu button from one or two pictures and changes what is shown while it is held.
 * create() hands out an autoreleased button only when initButton() succeeds, which needs a normal
 * picture. From then on selected() and unselected() undo each other, by swapping the pictures or
 * by shrinking the only one.
 */
#include "match/FyGameButton.h"

#include "engine/scene/Sprite.h"

FyGameButton* FyGameButton::create(engine::Sprite* normal, engine::Sprite* pressed) {
    auto* button = new FyGameButton();
    if (button->initButton(normal, pressed)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

bool FyGameButton::initButton(engine::Sprite* normal, engine::Sprite* pressed) {
    if (!normal || !MenuItem::init()) return false;
    m_pNormalSprite = normal;
    m_pPressedSprite = pressed;
    // The held picture sets the size when there is one, and both are centred in it, so a swap
    // never moves the touch rectangle.
    const engine::Size size = pressed ? pressed->getContentSize() : normal->getContentSize();
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    for (engine::Sprite* sprite : {normal, pressed}) {
        if (!sprite) continue;
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        sprite->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        addChild(sprite);
    }
    if (pressed) pressed->setVisible(false);
    setEnabled(true);
    return true;
}

void FyGameButton::selected() {
    MenuItem::selected();
    if (!m_pPressedSprite) {
        // Shrinking the sprite and not the button leaves the button's own scale and touch
        // rectangle alone.
        m_pNormalSprite->setScale(kPressedScale);
        return;
    }
    m_pNormalSprite->setVisible(false);
    m_pPressedSprite->setVisible(true);
}

void FyGameButton::unselected() {
    MenuItem::unselected();
    if (!m_pPressedSprite) {
        m_pNormalSprite->setScale(1.0f);
        return;
    }
    m_pNormalSprite->setVisible(true);
    m_pPressedSprite->setVisible(false);
}

void FyGameButton::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
                         uint8_t parentOpacity, const engine::Color3B& parentColor) {
    if (m_bDrawn) MenuItem::visit(renderer, parentTransform, parentOpacity, parentColor);
}
