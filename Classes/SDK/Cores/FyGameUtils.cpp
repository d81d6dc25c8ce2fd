/*
 * Builds the sprites, menu items, toggles, animations and dialog panels the screens use, and
 * handles number texts and small files in the writable directory. The many overloads of a factory
 * funnel into one that does the work: names become sprites through createSprite, and finished
 * items go through place, which scales them and adds them to the menu. A missing picture mostly
 * shows up as a null result, so callers have to check what they get. The file helpers turn each
 * name into a path through writablePathFor and give up when it refuses the name.
 */
#include "FyGameUtils.h"

#include <cstdio>
#include <vector>

#include "FyMenuItemScale.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"

namespace FyGameUtils {

namespace {

constexpr const char* kSourceName = "Classes/SDK/Cores/GameUtils";
// What a failed shader step reports; the software renderer only fails at link time.
constexpr unsigned kGlInvalidOperation = 0x0502;

// Scales the item and hands it to the menu.
template <class Item>
Item* place(Item* item, engine::Menu* menu, float scale) {
    // Passing null through lets the factories hand over the result of a create call without
    // testing it first.
    if (!item) return nullptr;
    item->setScale(scale);
    // Without a menu the item is returned with no parent, and adding it to the scene is left to
    // the caller.
    if (menu) menu->addChild(item);
    return item;
}

// createSprite for an optional name: null or empty means "no picture".
engine::Sprite* optionalSprite(const char* name) {
    // Testing here keeps a picture that was left out on purpose from being reported as a broken
    // precondition by createSprite.
    return (name && *name) ? createSprite(name) : nullptr;
}

// Points the sprite at a cached program and sets it up as a GL program would be.
void useProgram(engine::Node* node, const char* key, const char* function) {
    // The cast also gives null for a null node, so both cases end in the one log line.
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) {
        engine::log("%s: %s is not a sprite", function, node ? node->typeName() : "null");
        return;
    }
    engine::ShaderProgram* program = engine::ShaderCache::getInstance()->programForKey(key);
    if (!program) {
        engine::log("%s: no shader program \"%s\"", function, key);
        return;
    }
    sprite->setShaderProgram(program);
    // In OpenGL an attribute binding takes effect at the next link, so the three bindings have to
    // come before link().
    program->bindAttribLocation("a_position", 0);
    program->bindAttribLocation("a_color", 1);
    program->bindAttribLocation("a_texCoord", 2);
    if (!program->link()) {
        engine::log("OpenGL error 0x%04X in %s %s %d\n", kGlInvalidOperation,
                    "Classes/SDK/Cores/FyGameUtils.cpp", function, __LINE__);
        return;
    }
    // Comes after the link because linking a GL program resets its uniforms.
    program->updateUniforms();
}

}  // namespace

void fitCountOnBadge(engine::Node* label, const engine::Node* badge) {
    if (!label || !badge) return;
    // Within the circle a label about two thirds of its height keeps 0.8 of its width clear.
    const float room = 0.8f * badge->getContentSize().width;
    const float width = label->getContentSize().width;
    label->setScale(width > room ? room / width : 1.0f);
}

// Returns to its caller after logging, so the caller must still leave the failed path itself, as
// createSprite does by returning null.
void reportAssert(const char* message, const char* source) {
    engine::assertFailed(message);
    engine::log("    in %s", source);
}

engine::Sprite* createSprite(const char* name) {
    if (!name) {
        reportAssert("createSprite is param is null", kSourceName);
        return nullptr;
    }
    // Built only after the null check, since a std::string must not be made from a null pointer.
    // The lookups below run in a fixed order and the first hit wins: a cached frame hides a
    // texture or a file of the same name.
    const std::string key(name);
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(key)) {
        return engine::Sprite::createWithSpriteFrame(frame);
    }
    if (engine::Texture* texture = engine::TextureCache::getInstance()->textureForKey(key)) {
        return engine::Sprite::createWithTexture(texture);
    }
    return engine::Sprite::create(key);
}

// c_str() is never null, so an empty string skips the null report and goes through the three
// lookups like any other name.
engine::Sprite* createSprite(const std::string& name) {
    return createSprite(name.c_str());
}

// The overload the other createMenuItemSprite versions end in. Only the normal picture is required
// here; null for selected or disabled is handed on to the item.
engine::MenuItemSprite* createMenuItemSprite(engine::Node* normal, engine::Node* selected,
                                             engine::Node* disabled, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale) {
    if (!normal) return nullptr;
    return place(engine::MenuItemSprite::create(normal, selected, disabled, target, selector), menu, scale);
}

engine::MenuItemSprite* createMenuItemSprite(engine::Node* normal, engine::Node* selected,
                                             engine::Ref* target, engine::SEL_MenuHandler selector,
                                             engine::Menu* menu, float scale) {
    return createMenuItemSprite(normal, selected, nullptr, target, selector, menu, scale);
}

engine::MenuItemSprite* createMenuItemSprite(engine::Node* normal, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale) {
    // The type of normal selects the overload: being a Node pointer, it leads to the version that
    // takes nodes, although nullptr would fit the name version too.
    return createMenuItemSprite(normal, nullptr, nullptr, target, selector, menu, scale);
}

engine::MenuItemSprite* createMenuItemSprite(const char* normal, const char* selected, const char* disabled,
                                             engine::Ref* target, engine::SEL_MenuHandler selector,
                                             engine::Menu* menu, float scale) {
    // Only normal goes straight to createSprite, so a null name is reported there and the null
    // sprite then yields no item. The other two names may be null or empty.
    return createMenuItemSprite(createSprite(normal), optionalSprite(selected), optionalSprite(disabled),
                                target, selector, menu, scale);
}

engine::MenuItemSprite* createMenuItemSprite(const char* normal, const char* selected, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale) {
    return createMenuItemSprite(normal, selected, nullptr, target, selector, menu, scale);
}

engine::MenuItemSprite* createMenuItemSprite(const char* normal, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale) {
    return createMenuItemSprite(normal, nullptr, nullptr, target, selector, menu, scale);
}

engine::MenuItemSprite* createMenuItemSprite(const std::string& normal, const std::string& selected,
                                             const std::string& disabled, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale) {
    // An empty selected or disabled string arrives as an empty C string, which optionalSprite
    // treats as no picture.
    return createMenuItemSprite(normal.c_str(), selected.c_str(), disabled.c_str(), target, selector, menu,
                                scale);
}

engine::MenuItemSprite* createMenuItemSprite(const std::string& normal, const std::string& selected,
                                             engine::Ref* target, engine::SEL_MenuHandler selector,
                                             engine::Menu* menu, float scale) {
    return createMenuItemSprite(normal.c_str(), selected.c_str(), nullptr, target, selector, menu, scale);
}

engine::MenuItemSprite* createMenuItemSprite(const std::string& normal, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale) {
    return createMenuItemSprite(normal.c_str(), nullptr, nullptr, target, selector, menu, scale);
}

FyMenuItemScale* createMenuItemScale(engine::Sprite* sprite, engine::Ref* target,
                                     engine::SEL_MenuHandler selector, engine::Menu* menu, float scale,
                                     bool shrink) {
    // No check of the sprite here; place copes with a null item, so whatever create returns
    // reaches the caller.
    return place(FyMenuItemScale::create(sprite, target, selector, shrink), menu, scale);
}

FyMenuItemScale* createMenuItemScale(const char* name, engine::Ref* target, engine::SEL_MenuHandler selector,
                                     engine::Menu* menu, float scale, bool shrink) {
    return createMenuItemScale(createSprite(name), target, selector, menu, scale, shrink);
}

FyMenuItemScale* createMenuItemScale(const std::string& name, engine::Ref* target,
                                     engine::SEL_MenuHandler selector, engine::Menu* menu, float scale,
                                     bool shrink) {
    return createMenuItemScale(name.c_str(), target, selector, menu, scale, shrink);
}

engine::MenuItemToggle* createMenuItemToggle(engine::Sprite* on, engine::Sprite* off, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale, bool isOn) {
    // Each state is one picture, pressed or not.
    engine::MenuItemSprite* onItem = on ? engine::MenuItemSprite::create(on, on) : nullptr;
    engine::MenuItemSprite* offItem = off ? engine::MenuItemSprite::create(off, off) : nullptr;
    // Both states must exist before the toggle is built, because its list of items ends at the
    // first null pointer.
    if (!onItem || !offItem) {
        engine::log("createMenuItemToggle: a state picture is missing");
        return nullptr;
    }
    engine::MenuItemToggle* toggle =
        engine::MenuItemToggle::createWithTarget(target, selector, onItem, offItem, nullptr);
    if (!toggle) return nullptr;
    // Index 0 is the on item and index 1 the off item, following their order in the call above;
    // swapping them there would turn the meaning of isOn around.
    toggle->setSelectedIndex(isOn ? 0 : 1);
    return place(toggle, menu, scale);
}

engine::MenuItemToggle* createMenuItemToggle(const char* on, const char* off, engine::Ref* target,
                                             engine::SEL_MenuHandler selector, engine::Menu* menu,
                                             float scale, bool isOn) {
    return createMenuItemToggle(createSprite(on), createSprite(off), target, selector, menu, scale, isOn);
}

engine::MenuItemToggle* createMenuItemToggle(const std::string& on, const std::string& off,
                                             engine::Ref* target, engine::SEL_MenuHandler selector,
                                             engine::Menu* menu, float scale, bool isOn) {
    return createMenuItemToggle(on.c_str(), off.c_str(), target, selector, menu, scale, isOn);
}

// Collects the frames by name and wraps them in an animation. With prefix "run_", start 1 and
// count 3 it looks for run_01.png, run_02.png and run_03.png. A count of zero or less looks up
// nothing and passes an empty list on.
engine::Animate* createAnimate(const char* prefix, int start, int count, float delay,
                               bool restoreOriginalFrame) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> found;
    for (int i = start; i < start + count; ++i) {
        char number[16];
        // Two digits is the minimum width: 7 becomes "07", 12 stays "12" and 100 becomes "100".
        // The buffer holds the longest int with its sign.
        std::snprintf(number, sizeof number, "%02d", i);
        const std::string name = std::string(prefix ? prefix : "") + number + ".png";
        // A missing frame leaves no gap: the later ones move up and the whole animation gets
        // shorter by one delay.
        if (engine::SpriteFrame* frame = frames->spriteFrameByName(name)) found.push_back(frame);
    }
    engine::Animation* animation = engine::Animation::create(found, delay);
    if (!animation) return nullptr;
    animation->setRestoreOriginalFrame(restoreOriginalFrame);
    return engine::Animate::create(animation);
}

engine::Animate* createAnimate(const std::string& prefix, int start, int count, float delay,
                               bool restoreOriginalFrame) {
    return createAnimate(prefix.c_str(), start, count, delay, restoreOriginalFrame);
}

void addGray(engine::Node* sprite) {
    useProgram(sprite, engine::kShaderPositionTextureGray, "addGray");
}

// Sets the standard colour program, not the one the sprite had before addGray, so a sprite drawn
// with some other program does not get that one back.
void removeGray(engine::Node* sprite) {
    useProgram(sprite, engine::kShaderPositionTextureColor, "removeGray");
}

std::string int2string(int value) {
    return std::to_string(value);
}

std::string numberSplit(int value, int group, const std::string& separator) {
    std::string text = std::to_string(value);
    // Without this the loop would not end: with group 0 the position stays where it is, and with a
    // negative group it grows.
    if (group <= 0) return text;
    // Works from the right so that an insertion does not shift the positions still to come. For
    // 1234567 with group 3 and a comma, p is 4, then 1, giving "1234,567" and then "1,234,567";
    // the next p is -2 and ends the loop. That step below zero is why p is signed.
    for (long p = static_cast<long>(text.size()) - group; p > 0; p -= group) {
        text.insert(static_cast<size_t>(p), separator);
    }
    return text;
}

namespace {

// A path in the writable directory, or empty for a name that would leave it.
std::string writablePathFor(const std::string& name) {
    // The empty name is refused as well, since it would give the path of the directory itself. The
    // empty result tells the callers to stop before they touch the disk.
    if (name.empty() || !engine::FileUtils::isSafeResourceName(name)) {
        engine::log("FyGameUtils: refused file name \"%s\"", name.c_str());
        return {};
    }
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    size_t written = 0;
    // fwrite may take fewer bytes than asked, so the loop goes on from where it stopped and gives
    // up once a call writes nothing.
    while (written < bytes.size()) {
        size_t n = std::fwrite(bytes.data() + written, 1, bytes.size() - written, file);
        if (n == 0) break;
        written += n;
    }
    // Buffered bytes may reach the disk only now, so a full disk can show up here after every
    // fwrite has succeeded. Flush and close are separate statements so that the file is closed
    // even when the flush fails.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written == bytes.size() && flushed && closed;
}

}  // namespace

bool copyFile(const std::string& name) {
    return copyFile(name, name);
}

bool copyFile(const std::string& source, const std::string& target) {
    // The target name is checked first, so a refused one costs no read of the source.
    const std::string targetPath = writablePathFor(target);
    if (targetPath.empty()) return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // This path serves the existence check and the log; the bytes are read below by the resource
    // name.
    const std::string sourcePath = files->fullPathForFilename(source);
    if (sourcePath.empty()) {
        engine::log("copyFile: no packaged %s to copy to %s", source.c_str(), targetPath.c_str());
        return false;
    }
    engine::logDebug("copyFile: from %s to %s", sourcePath.c_str(), targetPath.c_str());
    const std::vector<uint8_t> bytes = files->getFileData(source);
    // An unreadable or empty source stops here, before any file is opened for writing, and an
    // existing target keeps its content.
    if (bytes.empty()) return false;

    // The temporary file sits beside the target, so the rename stays within one directory and
    // needs no copying. A leftover from an interrupted run is truncated when writeWhole opens it.
    const std::string temporaryPath = targetPath + ".part";
    if (!writeWhole(temporaryPath, bytes)) {
        engine::log("copyFile: cannot write %s", temporaryPath.c_str());
        std::remove(temporaryPath.c_str());
        return false;
    }
    if (std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        engine::log("copyFile: cannot rename %s to %s", temporaryPath.c_str(), targetPath.c_str());
        // The bytes were written but could not take the target's name, so the temporary file is
        // removed instead of being left behind.
        std::remove(temporaryPath.c_str());
        return false;
    }
    return true;
}

bool isFileExist(const std::string& name) {
    // Answers quietly; writablePathFor would log an empty name as refused.
    if (name.empty()) return false;
    const std::string path = writablePathFor(name);
    if (path.empty()) return false;
    engine::logDebug("%s", path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // Stays 0 when the seek fails, and ftell gives -1 on error, so both failures count as no file
    // in the test below.
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fclose(file);
    return size > 0;
}

void deleteFile(const std::string& name) {
    // This covers refused names too. A file of zero bytes counts as absent and is left in place.
    if (!isFileExist(name)) return;
    std::remove(writablePathFor(name).c_str());
}

}  // namespace FyGameUtils

// The dialog must not be null. The shade is added before the panel so that the panel is drawn over
// it.
engine::Sprite* FyGameUtils::addDialogPanel(engine::Node* dialog, const std::string& picture,
                                            uint8_t shadeOpacity, engine::LayerColor** shade) {
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, shadeOpacity));
    dialog->addChild(layer);
    // Handed out before the picture is looked up, so the caller has the shade even when the result
    // is null.
    if (shade) *shade = layer;
    engine::Sprite* panel = createSprite(picture);
    if (!panel) return nullptr;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    panel->setPosition(win.width / 2, win.height / 2);
    dialog->addChild(panel);
    return panel;
}
