/*
 * Makes a menu item out of one sprite, held as a child and rescaled on press and release. create
 * hands out an item only when initWithSprite succeeds, so selected and unselected can use the
 * sprite without a null test.
 */
#include "FyMenuItemScale.h"

#include "FyGameUtils.h"
#include "engine/scene/Sprite.h"

FyMenuItemScale* FyMenuItemScale::create(engine::Sprite* sprite, engine::Ref* target,
                                         engine::SEL_MenuHandler selector, bool shrink) {
    auto* item = new FyMenuItemScale();
    if (item->initWithSprite(sprite, target, selector, shrink)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

FyMenuItemScale* FyMenuItemScale::create(engine::Sprite* sprite, bool shrink) {
    return create(sprite, nullptr, nullptr, shrink);
}

bool FyMenuItemScale::initWithSprite(engine::Sprite* sprite, engine::Ref* target,
                                     engine::SEL_MenuHandler selector, bool shrink) {
    if (!sprite) {
        FyGameUtils::reportAssert("The MenuItem BackGround don't be null", "Classes/SDK/Cores/MenuItemScale");
        return false;
    }
    if (!initWithTarget(target, selector)) return false;
    m_pSprite = sprite;
    m_fPressedScale = shrink ? kShrinkScale : kGrowScale;
    const engine::Size size = sprite->getContentSize();
    setContentSize(size);
    // Centred, so that it grows and shrinks about the middle of the button.
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // For a 100 x 40 picture this is (50, 20), the middle of the item's own box.
    sprite->setPosition(size.width / 2, size.height / 2);
    addChild(sprite);
    return true;
}

void FyMenuItemScale::selected() {
    engine::MenuItem::selected();
    // Only the child is scaled, so the item's own scale still applies: an item at 0.8 shows its
    // picture at 0.88 while growing.
    m_pSprite->setScale(m_fPressedScale);
}

void FyMenuItemScale::unselected() {
    engine::MenuItem::unselected();
    m_pSprite->setScale(1.0f);
}
