/*
 * Edits one line of text inside a menu item, taking keys and text input from the director while
 * editing. The text is held as code points with m_caret as an index into it, and an input method's
 * unfinished text stays apart in m_composition until it is committed. Editing starts in
 * beginEditing, which takes the key holder's place, and stops in endEditing, which gives it back.
 * Whatever alters the text, caret or editing state finishes in refresh, which rebuilds the box,
 * labels and caret from those fields.
 */
#include "engine/scene/TextField.h"

#include <algorithm>

#include "engine/runtime/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"

namespace engine {

namespace {

// Encodes each code point in one to four bytes: the lead byte marks the length and the following
// bytes carry six bits each. U+00E9 gives C3 A9, and U+20AC gives E2 82 AC.
std::string toUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Line breaks, tabs and other control characters have no place in one line.
bool isControl(char32_t c) {
    // The second range takes in DEL and the controls from 0x80 to 0x9F; 0xA0, the no-break space,
    // is accepted.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

const Color4F kBoxFill(1.0f, 0.98f, 0.93f, 1.0f);
const Color4F kBoxBorder(0.55f, 0.29f, 0.17f, 1.0f);
const Color4F kBoxBorderEditing(0.95f, 0.55f, 0.1f, 1.0f);
const Color3B kPlaceholderColor(150, 135, 120);

}  // namespace

TextField* TextField::create(const Size& box, const std::string& fontName, float fontSize, size_t maxLength) {
    auto* field = new TextField();
    if (field->initWithBox(box, fontName, fontSize, maxLength)) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

TextField::~TextField() {
    // The dispatcher must not go on pointing at a destroyed field.
    giveKeysBack();
    if (m_measure) m_measure->release();
}

bool TextField::initWithBox(const Size& box, const std::string& fontName, float fontSize, size_t maxLength) {
    if (!MenuItem::init()) return false;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_maxLength = maxLength;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(box);
    m_box = DrawNode::create();
    addChild(m_box, 0);
    m_placeholder = LabelTTF::create("", fontName, fontSize);
    m_label = LabelTTF::create("", fontName, fontSize);
    m_measure = LabelTTF::create("", fontName, fontSize);
    if (!m_placeholder || !m_label || !m_measure) return false;
    // The measuring label is not added as a child, so the field needs its own reference to keep it
    // beyond the autorelease.
    m_measure->retain();
    for (LabelTTF* label : {m_placeholder, m_label}) {
        // Anchored at the middle of the left edge, so that when refresh scales a label down it
        // stays at the padding and vertically centred.
        label->setAnchorPoint(Vec2(0.0f, 0.5f));
        label->setPosition(kPadding, box.height / 2);
        addChild(label, 1);
    }
    m_placeholder->setColor(kPlaceholderColor);
    m_label->setColor(m_textColor);
    m_caretBar = DrawNode::create();
    addChild(m_caretBar, 2);
    refresh();
    return true;
}

// Replaces the text from code: control characters are dropped and the rest is cut at the maximum
// length, counted in code points rather than bytes. Neither the filter nor the change handler is
// called.
void TextField::setText(const std::string& utf8) {
    m_text.clear();
    m_composition.clear();
    for (char32_t c : utf8ToCodepoints(utf8)) {
        if (m_text.size() >= m_maxLength) break;
        if (!isControl(c)) m_text += c;
    }
    m_caret = m_text.size();
    refresh();
}

std::string TextField::getText() const {
    return toUtf8(m_text);
}

std::string TextField::composition() const {
    return toUtf8(m_composition);
}

void TextField::setPlaceholder(const std::string& utf8) {
    if (m_placeholder) m_placeholder->setString(utf8);
    refresh();
}

void TextField::setMaxLength(size_t maxLength) {
    m_maxLength = maxLength;
    if (m_text.size() > maxLength) {
        m_text.resize(maxLength);
        // The caret must not lie beyond the shortened text, since it is used as an index for
        // inserting and splitting.
        m_caret = std::min(m_caret, maxLength);
    }
    refresh();
}

void TextField::setTextColor(const Color3B& color) {
    m_textColor = color;
    if (m_label) m_label->setColor(color);
}

void TextField::activate() {
    if (!m_enabled) return;
    beginEditing();
}

void TextField::setEnabled(bool enabled) {
    // Editing ends first, so a disabled field does not keep hold of the keys.
    if (!enabled) endEditing();
    MenuItem::setEnabled(enabled);
}

void TextField::beginEditing() {
    if (m_editing || !m_enabled) return;
    Director* director = Director::getInstance();
    KeypadDispatcher* keys = director->getKeypadDispatcher();
    if (!keys) return;
    // Another field editing gives way.
    if (auto* other = dynamic_cast<TextField*>(keys->keyHolder()); other && other != this)
        other->endEditing();
    m_editing = true;
    // The release of Ctrl may have gone elsewhere since the last edit, so the flag starts afresh.
    m_ctrl = false;
    // Kept so that Escape can restore the text as it was when editing began.
    m_before = m_text;
    m_caret = m_text.size();
    m_blink = 0;
    keys->setKeyHolder(this);
    director->setTextInputActive(true);
    scheduleUpdate();
    refresh();
}

void TextField::endEditing() {
    if (!m_editing) return;
    m_editing = false;
    // Text still being composed is dropped, not added to the field.
    m_composition.clear();
    giveKeysBack();
    unscheduleUpdate();
    refresh();
}

void TextField::giveKeysBack() {
    // Asks for a director that already exists, as this also runs from the destructor, when there
    // may be none.
    Director* director = Director::existingInstance();
    if (!director) return;
    KeypadDispatcher* keys = director->getKeypadDispatcher();
    // Releases the keys only if this field holds them, so another field that has taken over keeps
    // both them and text input.
    if (keys && keys->keyHolder() == this) {
        keys->setKeyHolder(nullptr);
        director->setTextInputActive(false);
    }
}

void TextField::onExit() {
    // A field leaving the screen gives the keys back while it is still intact.
    endEditing();
    MenuItem::onExit();
}

void TextField::update(float) {
    ++m_blink;
    if (m_blink % kBlinkFrames == 0) refresh();
}

// The caret is shown for the first kBlinkFrames frames, hidden for the next, and so on. Setting
// m_blink to 0 therefore makes it visible at once, as after typing or a caret move.
bool TextField::isCaretShown() const {
    return m_editing && (m_blink / kBlinkFrames) % 2 == 0;
}

// Inserts typed or pasted text at the caret, skipping controls and characters the filter refuses,
// and stops when the field is full. With a limit of 5, "abc" and the caret at 1, inserting "XYZ"
// gives "aXYbc" with the caret at 3. The change handler runs once for the whole insertion, and not
// at all if nothing was accepted.
void TextField::insert(const std::u32string& text) {
    bool any = false;
    for (char32_t c : text) {
        if (m_text.size() >= m_maxLength) break;
        if (isControl(c) || (m_filter && !m_filter(c))) continue;
        m_text.insert(m_text.begin() + static_cast<std::ptrdiff_t>(m_caret), c);
        ++m_caret;
        any = true;
    }
    if (any) changed();
}

void TextField::changed() {
    m_blink = 0;
    // Redrawn before the handler runs, so that the handler finds the display matching the text.
    refresh();
    if (m_change) m_change(this);
}

void TextField::onKeyPressed(KeyCode key) {
    if (!m_editing) return;
    // Hold a reference: a handler may take the field off the screen.
    retain();
    switch (key) {
        case KeyCode::Ctrl:
        case KeyCode::RightCtrl:
            m_ctrl = true;
            break;
        case KeyCode::Backspace:
            // An input method that is composing deletes its own text.
            if (m_composition.empty() && m_caret > 0) {
                // Positions count code points, so this removes a whole encoded character however
                // many bytes it takes in UTF-8.
                m_text.erase(m_caret - 1, 1);
                --m_caret;
                changed();
            }
            break;
        case KeyCode::Delete:
            if (m_composition.empty() && m_caret < m_text.size()) {
                m_text.erase(m_caret, 1);
                changed();
            }
            break;
        case KeyCode::Left:
        case KeyCode::GamepadLeft:
            if (m_caret > 0) --m_caret;
            m_blink = 0;
            refresh();
            break;
        case KeyCode::Right:
        case KeyCode::GamepadRight:
            if (m_caret < m_text.size()) ++m_caret;
            m_blink = 0;
            refresh();
            break;
        case KeyCode::Home:
            m_caret = 0;
            m_blink = 0;
            refresh();
            break;
        case KeyCode::End:
            m_caret = m_text.size();
            m_blink = 0;
            refresh();
            break;
        case KeyCode::V:
            // Without Ctrl the key does nothing here; the letter itself arrives through
            // onTextInput.
            if (m_ctrl) {
                const std::string pasted = Director::getInstance()->clipboardText();
                if (!pasted.empty()) insert(utf8ToCodepoints(pasted));
            }
            break;
        case KeyCode::Enter:
        case KeyCode::GamepadA:
            // The keys are given back before the submit handler runs, so the handler is free to
            // start editing another field, or this one again.
            endEditing();
            if (m_submit) m_submit(this);
            break;
        case KeyCode::Escape:
        case KeyCode::Back:
        case KeyCode::GamepadB: {
            const bool differs = m_text != m_before;
            // Restored before endEditing, whose refresh then shows the old text. The change
            // handler is called only if the text really differs, and the cancel handler follows in
            // either case.
            m_text = m_before;
            m_caret = m_text.size();
            endEditing();
            if (differs && m_change) m_change(this);
            if (m_cancel) m_cancel(this);
            break;
        }
        case KeyCode::Up:
        case KeyCode::Down:
        case KeyCode::GamepadUp:
        case KeyCode::GamepadDown:
        case KeyCode::Tab:
            // Moving away keeps the text and ends editing without calling submit or cancel.
            endEditing();
            break;
        default:
            break;
    }
    release();
}

void TextField::onKeyReleased(KeyCode key) {
    if (key == KeyCode::Ctrl || key == KeyCode::RightCtrl) m_ctrl = false;
}

void TextField::onTextInput(const std::string& utf8) {
    if (!m_editing) return;
    // A commit replaces what the input method was composing.
    m_composition.clear();
    // insert may call the change handler, which could drop the last reference to the field, and
    // refresh still has to run afterwards.
    retain();
    insert(utf8ToCodepoints(utf8));
    // Needed when insert accepted nothing: the composition just cleared would otherwise stay on
    // the label.
    refresh();
    release();
}

// Holds the unfinished text for display only, so neither the length limit nor the filter applies
// until it is committed. The cursor position passed in is ignored, and the caret is drawn after
// the whole composition.
void TextField::onTextComposing(const std::string& utf8, int) {
    if (!m_editing) return;
    m_composition.clear();
    for (char32_t c : utf8ToCodepoints(utf8)) {
        if (!isControl(c)) m_composition += c;
    }
    refresh();
}

void TextField::drawBox() {
    if (!m_box) return;
    const Size& size = getContentSize();
    // Drawn anew each time because the border colour depends on whether the field is being edited.
    m_box->clear();
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height),
                             Vec2(0, size.height)};
    m_box->drawPolygon(corners, 4, kBoxFill, 2.0f, m_editing ? kBoxBorderEditing : kBoxBorder);
}

void TextField::refresh() {
    if (!m_label || !m_placeholder) return;
    drawBox();
    const Size& size = getContentSize();
    // The lower bound keeps the scale positive when the box is narrower than its padding.
    const float room = std::max(1.0f, size.width - 2 * kPadding);
    const std::u32string before(m_text, 0, m_caret);
    const std::u32string shown = before + m_composition + std::u32string(m_text, m_caret);
    m_label->setString(toUtf8(shown));
    const float width = m_label->getContentSize().width;
    // Text too wide for the box is shrunk rather than scrolled: 240 units of text in 180 units of
    // room is drawn at 0.75.
    const float scale = width > room ? room / width : 1.0f;
    m_label->setScale(scale);
    m_placeholder->setVisible(shown.empty());
    const float placeholderWidth = m_placeholder->getContentSize().width;
    m_placeholder->setScale(placeholderWidth > room ? room / placeholderWidth : 1.0f);

    DrawNode* caret = m_caretBar;
    if (!caret) return;
    caret->clear();
    if (!isCaretShown()) return;
    float x = kPadding;
    const std::u32string upTo = before + m_composition;
    if (!upTo.empty()) {
        // The label's full width does not tell where the caret falls, so the part before it is
        // measured separately and scaled alike. A part 120 wide at scale 0.75 puts the caret 90
        // units past the padding.
        m_measure->setString(toUtf8(upTo));
        x += m_measure->getContentSize().width * scale;
    }
    // The caret shrinks with the text, but not below 0.6 of its full height, so it stays visible.
    // For a font size of 20, half its height is 8.25 at scale 0.75 and 6.6 at scale 0.5.
    const float half = m_fontSize * 0.55f * std::max(scale, 0.6f);
    caret->drawSegment(Vec2(x + 1, size.height / 2 - half), Vec2(x + 1, size.height / 2 + half), 1.25f,
                       Color4F(m_textColor.r / 255.0f, m_textColor.g / 255.0f, m_textColor.b / 255.0f, 1.0f));
}

}  // namespace engine
