#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Animate;
class LayerColor;
class Menu;
class MenuItemSprite;
class MenuItemToggle;
class Node;
class Sprite;
}  // namespace engine

class FyMenuItemScale;

// Helpers shared by the screens. Files here are names inside the writable directory;
// sources of copies are packaged resources.
namespace FyGameUtils {

// Reports a broken precondition the way the engine does ("Assert failed: <message>"), followed
// by the part of the game that found it, then carries on.
void reportAssert(const char* message, const char* source);

// --- sprites and menu items -------------------------------------------------------------------

// Shrinks a count label on its round badge until it fits inside the circle (two or three digits),
// never growing it; call again after each change of the count.
void fitCountOnBadge(engine::Node* label, const engine::Node* badge);

// A sprite from the sprite-frame cache entry `name`, else the texture cache entry, else the
// picture file; null when none has it (the missing file is logged) or the name is null.
engine::Sprite* createSprite(const char* name);
engine::Sprite* createSprite(const std::string& name);

// A dialog's panel: the whole window shaded black at `shadeOpacity`, and `picture` centred over
// it, both added to `dialog` in that order; the shade goes to `*shade` when asked (a dialog that
// lifts it before it closes). Null when the picture is missing (logged), with the shade added.
engine::Sprite* addDialogPanel(engine::Node* dialog, const std::string& picture, uint8_t shadeOpacity,
                               engine::LayerColor** shade = nullptr);

// A sprite item with up to three pictures, scaled by `scale` and added to `menu` (when given).
// Null pictures: selected and disabled fall back to the normal one; no normal, no item.
engine::MenuItemSprite* createMenuItemSprite(engine::Node* normal, engine::Node* selected,
                                             engine::Node* disabled, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale);
engine::MenuItemSprite* createMenuItemSprite(engine::Node* normal, engine::Node* selected,
                                             engine::Ref* target, engine::SEL_MenuHandler selector,
                                             engine::Menu* menu, float scale);
engine::MenuItemSprite* createMenuItemSprite(engine::Node* normal, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale);
// The same by picture names, each through createSprite; a null (or empty) disabled name means
// no disabled picture.
engine::MenuItemSprite* createMenuItemSprite(const char* normal, const char* selected, const char* disabled,
                                             engine::Ref* target, engine::SEL_MenuHandler selector,
                                             engine::Menu* menu, float scale);
engine::MenuItemSprite* createMenuItemSprite(const char* normal, const char* selected, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale);
engine::MenuItemSprite* createMenuItemSprite(const char* normal, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale);
engine::MenuItemSprite* createMenuItemSprite(const std::string& normal, const std::string& selected,
                                             const std::string& disabled, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale);
engine::MenuItemSprite* createMenuItemSprite(const std::string& normal, const std::string& selected,
                                             engine::Ref* target, engine::SEL_MenuHandler selector,
                                             engine::Menu* menu, float scale);
engine::MenuItemSprite* createMenuItemSprite(const std::string& normal, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale);

// An item that grows (or, with `shrink`, shrinks) its picture while pressed; scaled by `scale`
// and added to `menu`.
FyMenuItemScale* createMenuItemScale(engine::Sprite* sprite, engine::Ref* target,
                                     engine::SEL_MenuHandler selector, engine::Menu* menu, float scale,
                                     bool shrink);
FyMenuItemScale* createMenuItemScale(const char* name, engine::Ref* target, engine::SEL_MenuHandler selector,
                                     engine::Menu* menu, float scale, bool shrink);
FyMenuItemScale* createMenuItemScale(const std::string& name, engine::Ref* target,
                                     engine::SEL_MenuHandler selector, engine::Menu* menu, float scale,
                                     bool shrink);

// A two-state toggle: state 0 shows `on`, state 1 shows `off`; it starts in state 0 when `isOn`.
engine::MenuItemToggle* createMenuItemToggle(engine::Sprite* on, engine::Sprite* off, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale, bool isOn);
engine::MenuItemToggle* createMenuItemToggle(const char* on, const char* off, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale, bool isOn);
engine::MenuItemToggle* createMenuItemToggle(const std::string& on, const std::string& off,
                                             engine::Ref* target, engine::SEL_MenuHandler selector,
                                             engine::Menu* menu, float scale, bool isOn);

// --- animations and effects -------------------------------------------------------------------

// A flip-book over the cached frames prefix + two digits + ".png", numbered start to
// start + count - 1, `delay` seconds each. Frames missing from the cache are left out.
engine::Animate* createAnimate(const char* prefix, int start, int count, float delay,
                               bool restoreOriginalFrame = false);
engine::Animate* createAnimate(const std::string& prefix, int start, int count, float delay,
                               bool restoreOriginalFrame = false);

// Draws the sprite in grey (luminance, alpha kept), or in its own colours again. Item pictures
// come as nodes, so any node is taken; one that is not a sprite is logged and left alone.
void addGray(engine::Node* sprite);
void removeGray(engine::Node* sprite);

// --- numbers and files ------------------------------------------------------------------------

// Decimal text of value.
std::string int2string(int value);
// Decimal text with `separator` every `group` digits from the right; the sign counts as a digit.
std::string numberSplit(int value, int group, const std::string& separator);

// Copies the packaged resource `source` to the writable directory as `target`. The bytes go
// to a temporary file that is renamed into place, so a failed copy never leaves a
// half-written target; an empty or missing source writes nothing. False when nothing was
// copied.
bool copyFile(const std::string& name);
bool copyFile(const std::string& source, const std::string& target);
// True when the file can be opened and is not empty.
bool isFileExist(const std::string& name);
// Removes the file when isFileExist says it is there.
void deleteFile(const std::string& name);

}  // namespace FyGameUtils
