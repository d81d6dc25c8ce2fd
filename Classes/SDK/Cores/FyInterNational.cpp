/*
 * Looks up the game's texts by key in the strings file that the instance's getFileName selects.
 * getControlsString adds a choice by the input device last used and passes device texts through
 * the namer, when one is set. Missing files and keys give an empty string.
 */
#include "FyInterNational.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"

namespace {
FyInterNational* s_instance = nullptr;
FyInterNational::ControlsNamer s_namer = nullptr;
}  // namespace

// Kept outside the instance, so it can be set before the first instance() and outlasts
// releaseInstance.
void FyInterNational::setControlsNamer(ControlsNamer namer) {
    s_namer = namer;
}

FyInterNational* FyInterNational::instance() {
    if (!s_instance) s_instance = new FyInterNational();
    return s_instance;
}

void FyInterNational::releaseInstance() {
    delete s_instance;
    s_instance = nullptr;
}

std::string FyInterNational::stringsFilePath() {
    return "fonts/" + instance()->getFileName("strings.xml");
}

std::string FyInterNational::getLocalizedString(const std::string& key) {
    engine::Dictionary* texts = engine::FileUtils::getInstance()->createDictionaryFromFile(stringsFilePath());
    if (!texts) return {};
    const engine::String* text = texts->valueForKey(key);
    return text ? text->getString() : std::string();
}

std::string FyInterNational::getControlsString(const std::string& key) {
    const engine::Director* director = engine::Director::existingInstance();
    const engine::InputDevice device = director ? director->getLastInputDevice() : engine::InputDevice::Touch;
    if (device != engine::InputDevice::Touch) {
        const std::string text =
            getLocalizedString(key + (device == engine::InputDevice::Controller ? "_pad" : "_keys"));
        // The texts name the keys and buttons as they are bound now.
        if (!text.empty()) return s_namer ? s_namer(text) : text;
    }
    return getLocalizedString(key);
}
