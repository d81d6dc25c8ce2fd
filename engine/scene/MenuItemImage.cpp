/*
 * Builds a sprite menu item from picture file names. Each factory ends in initWithNormalImage,
 * which turns the names into nodes and leaves the states and their pictures to MenuItemSprite.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// An empty name gives null without trying to load anything, which lets callers leave out optional
// pictures.
Node* pictureOrNull(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Ref* target,
                                     SEL_MenuHandler selector) {
    return create(normal, selected, "", target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemImage();
    if (item->initWithNormalImage(normal, selected, disabled, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const Callback& callback) {
    // The item is first built with no action; the callback is set only once the pictures have
    // loaded, since the result may be null.
    MenuItemImage* item = create(normal, selected, disabled, nullptr, nullptr);
    if (item) item->setCallback(callback);
    return item;
}

// Only the normal picture is required. A null for the selected or disabled one is passed on, and
// that state then falls back as MenuItemSprite decides.
bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Ref* target, SEL_MenuHandler selector) {
    Node* normalImage = pictureOrNull(normal);
    if (!normalImage) {
        log("MenuItemImage: cannot load the normal image \"%s\"", normal.c_str());
        return false;
    }
    return initWithNormalSprite(normalImage, pictureOrNull(selected), pictureOrNull(disabled), target,
                                selector);
}

}  // namespace engine
