#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class DrawNode;
class LabelTTF;

// One line of text the player types. It is a menu item: a tap on it, or Enter while the keys'
// focus is on it, starts editing. While editing it holds the keyboard (KeypadDispatcher::
// setKeyHolder): typed text goes in at the caret, Backspace and Delete take a character away,
// Left/Right/Home/End move the caret, Ctrl+V pastes, Enter (or a controller's A) submits,
// Escape (or B) cancels and puts back the text it started with, Up/Down/Tab just stop editing.
// The platform's text input is on only meanwhile. An input method's text not yet committed is
// shown at the caret. At most `maxLength` characters (code points); a filter may refuse some.
// Text wider than the box is drawn smaller to fit.
class TextField : public MenuItem, public KeypadDelegate {
public:
    using Handler = std::function<void(TextField*)>;
    using Filter = std::function<bool(char32_t)>;

    static TextField* create(const Size& box, const std::string& fontName, float fontSize, size_t maxLength);
    ~TextField() override;

    bool initWithBox(const Size& box, const std::string& fontName, float fontSize, size_t maxLength);

    // The text (UTF-8), cut to the length limit; the caret goes to its end.
    void setText(const std::string& utf8);
    std::string getText() const;
    size_t length() const { return m_text.size(); }
    size_t caret() const { return m_caret; }
    // Shown, greyed, while the text is empty.
    void setPlaceholder(const std::string& utf8);
    void setMaxLength(size_t maxLength);
    size_t maxLength() const { return m_maxLength; }
    // Characters the filter refuses are dropped as they are typed or pasted.
    void setFilter(Filter filter) { m_filter = std::move(filter); }
    void setTextColor(const Color3B& color);

    // Enter: editing ends, then this runs. Escape: the old text is back, then this runs.
    void setSubmitHandler(Handler handler) { m_submit = std::move(handler); }
    void setCancelHandler(Handler handler) { m_cancel = std::move(handler); }
    // After every change of the text by the player.
    void setChangeHandler(Handler handler) { m_change = std::move(handler); }

    void beginEditing();
    // Stops editing and keeps the text.
    void endEditing();
    bool isEditing() const { return m_editing; }
    // The input method's text not yet committed (UTF-8).
    std::string composition() const;
    bool isCaretShown() const;
    LabelTTF* getLabel() const { return m_label; }

    void activate() override;
    void setEnabled(bool enabled) override;
    void onExit() override;
    void update(float dt) override;

    // While editing: the keyboard is this field's.
    void onKeyPressed(KeyCode key) override;
    void onKeyReleased(KeyCode key) override;
    void onTextInput(const std::string& utf8) override;
    void onTextComposing(const std::string& utf8, int cursor) override;

    const char* typeName() const override { return "TextField"; }

    static constexpr float kPadding = 10.0f;
    // The caret blinks: this many frames shown, as many hidden.
    static constexpr int kBlinkFrames = 30;

private:
    TextField() = default;
    void insert(const std::u32string& text);
    void changed();
    void refresh();
    void drawBox();
    void giveKeysBack();

    std::u32string m_text;
    std::u32string m_before;  // the text when editing began, for Escape
    std::u32string m_composition;
    size_t m_caret = 0;
    size_t m_maxLength = 0;
    bool m_editing = false;
    bool m_ctrl = false;
    int m_blink = 0;
    std::string m_fontName;
    float m_fontSize = 24.0f;
    Color3B m_textColor{40, 24, 16};
    Filter m_filter;
    Handler m_submit;
    Handler m_cancel;
    Handler m_change;
    DrawNode* m_box = nullptr;  // children; not retained
    LabelTTF* m_label = nullptr;
    LabelTTF* m_placeholder = nullptr;
    DrawNode* m_caretBar = nullptr;
    LabelTTF* m_measure = nullptr;  // retained, never shown: the width of the text before the caret
};

}  // namespace engine
