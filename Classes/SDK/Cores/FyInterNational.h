#pragma once

#include <string>

// The language prefix of localised file names ("cn_" or "en_", chosen at launch) and the
// look-up of the game's texts in the strings file of that language.
class FyInterNational {
public:
    static FyInterNational* instance();
    static void releaseInstance();

    void setFileHead(const std::string& prefix) { m_fileHead = prefix; }
    const std::string& getFileHead() const { return m_fileHead; }
    // prefix + name: "strings.xml" becomes "en_strings.xml".
    std::string getFileName(const std::string& name) const { return m_fileHead + name; }

    // "fonts/" + getFileName("strings.xml").
    static std::string stringsFilePath();
    // The text of `key` in the current language; empty when the file or the key is missing.
    // The file is read at each call, so a changed language applies at once.
    static std::string getLocalizedString(const std::string& key);
    // A text that names controls, for the device the player used last: `key` + "_keys" after
    // a key press, `key` + "_pad" after a controller's button, else (or when that variant is
    // missing) `key` itself, the touch text. The key and button names in it ({swing},
    // {pad_swing}, ...) are those bound now.
    static std::string getControlsString(const std::string& key);
    // What names the keys and buttons in such a text ({swing} ...): set by the game's bindings,
    // which the UI kit knows nothing of. Without one the text is given as it is written.
    using ControlsNamer = std::string (*)(const std::string& text);
    static void setControlsNamer(ControlsNamer namer);

private:
    FyInterNational() = default;
    std::string m_fileHead;
};
