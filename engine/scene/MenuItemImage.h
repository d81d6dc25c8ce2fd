#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

// A sprite menu item made from picture files; an empty name means no picture for that state.
// Null when the normal picture cannot be loaded.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected = "",
                                 const std::string& disabled = "");
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Ref* target,
                                 SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target, SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const Callback& callback);

    virtual bool initWithNormalImage(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector);

    const char* typeName() const override { return "MenuItemImage"; }

protected:
    MenuItemImage() = default;
};

}  // namespace engine
