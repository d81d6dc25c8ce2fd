/*
 * Drives a text field through simulated taps, keys and text, and checks its text, its caret and
 * who hears the keys. The fixture puts the field and a button in one menu and registers a journal
 * that stands for the screen under them. Keys and characters travel separately: a key edits or
 * moves the caret, while characters arrive through the text input. An edited field holds the keys,
 * and the tests check that it lets go of them when editing ends by a key, by removal or by
 * disabling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuFocus.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextField.h"
#include "engine/testing/Harness.h"

using engine::Director;
using engine::KeyCode;
using engine::Size;
using engine::TextField;
using engine::Vec2;

namespace {

// Hears what the screen under the field would hear.
class KeyJournal : public engine::KeypadDelegate {
public:
    void onKeyPressed(KeyCode key) override { pressed.push_back(key); }
    void keyBackClicked() override { ++backs; }
    std::vector<KeyCode> pressed;
    int backs = 0;
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        m_menu = engine::Menu::create();
        m_menu->setPosition(0, 0);
        layer->addChild(m_menu);
        m_field = TextField::create(Size(400, 56), "", 28.0f, 21);
        m_field->setPosition(568, 400);
        m_field->setFocusOrder(-1);
        m_menu->addChild(m_field);
        m_button = engine::MenuItem::create([this](engine::Ref*) { ++m_buttonPresses; });
        m_button->setContentSize(Size(200, 60));
        m_button->setPosition(568, 250);
        m_menu->addChild(m_button);
        m_field->setSubmitHandler([this](TextField* f) { m_submitted.push_back(f->getText()); });
        m_field->setCancelHandler([this](TextField*) { ++m_cancels; });
        Director::getInstance()->runWithScene(scene);
        // The dispatcher is reached through the Director and outlasts the fixture, so TearDown has
        // to take m_screen out again before it is destroyed.
        Director::getInstance()->getKeypadDispatcher()->addDelegate(&m_screen);
        m_harness.step();
    }
    void TearDown() override { Director::getInstance()->getKeypadDispatcher()->removeDelegate(&m_screen); }

    void key(KeyCode code) {
        m_harness.pressKey(code);
        m_harness.releaseKey(code);
    }

    engine::testing::Harness m_harness;
    KeyJournal m_screen;
    engine::Menu* m_menu = nullptr;
    TextField* m_field = nullptr;
    engine::MenuItem* m_button = nullptr;
    std::vector<std::string> m_submitted;
    int m_cancels = 0;
    int m_buttonPresses = 0;
};

TEST_F(TextFieldTest, TypedTextGoesInAtTheCaretAndBackspaceDeleteAndArrowsEditIt) {
    m_harness.tap(Vec2(568, 400));
    ASSERT_TRUE(m_field->isEditing());
    EXPECT_TRUE(Director::getInstance()->isTextInputActive());
    m_harness.typeText("192.168.0.1");
    EXPECT_EQ(m_field->getText(), "192.168.0.1");
    EXPECT_EQ(m_field->caret(), 11u);
    // Letters come as text; their keys alone type nothing.
    key(KeyCode::A);
    EXPECT_EQ(m_field->getText(), "192.168.0.1");

    // Two steps left take the caret from 11 to 9, between the "0" and the last dot. The 5 goes in
    // there, Backspace removes it again from the left of the caret, and Delete then removes the
    // dot on its right.
    key(KeyCode::Left);
    key(KeyCode::Left);
    m_harness.typeText("5");
    EXPECT_EQ(m_field->getText(), "192.168.05.1");
    key(KeyCode::Backspace);
    EXPECT_EQ(m_field->getText(), "192.168.0.1");
    key(KeyCode::Delete);
    EXPECT_EQ(m_field->getText(), "192.168.01");
    key(KeyCode::Home);
    key(KeyCode::Backspace);  // nothing before the caret
    key(KeyCode::Delete);
    EXPECT_EQ(m_field->getText(), "92.168.01");
    key(KeyCode::End);
    m_harness.repeatKey(KeyCode::Backspace);  // a held Backspace keeps deleting
    m_harness.repeatKey(KeyCode::Backspace);
    EXPECT_EQ(m_field->getText(), "92.168.");
    key(KeyCode::Right);  // at the end already
    EXPECT_EQ(m_field->caret(), 7u);
}

TEST_F(TextFieldTest, TheLengthLimitAndTheFilterHoldForTypingPastingAndSetText) {
    m_field->setFilter([](char32_t c) { return c != ' '; });
    // The second function supplies the clipboard text that Ctrl+V pastes; the first is left null
    // here.
    Director::getInstance()->setTextInputPlatform(
        {nullptr, [] { return std::string("10.0.0.7:4000 and more text"); }});
    m_harness.tap(Vec2(568, 400));
    m_harness.typeText("255.255.255.255:65535");
    EXPECT_EQ(m_field->length(), 21u);
    m_harness.typeText("9");  // full
    EXPECT_EQ(m_field->getText(), "255.255.255.255:65535");

    m_field->setText("");
    m_harness.typeText("a b\tc\n");  // the filter's space and control characters are dropped
    EXPECT_EQ(m_field->getText(), "abc");
    m_field->setText("");
    m_harness.pressKey(KeyCode::Ctrl);
    key(KeyCode::V);
    m_harness.releaseKey(KeyCode::Ctrl);
    // Filtering comes before the cut: the spaces go first, then 21 characters are kept, 13 up to
    // the end of the port and 8 of "andmoretext". Cutting first would have spent two of the 21
    // places on spaces and ended at "mor".
    EXPECT_EQ(m_field->getText(), "10.0.0.7:4000andmoret");
    key(KeyCode::V);  // without Ctrl: no paste
    EXPECT_EQ(m_field->length(), 21u);

    m_field->setText("a very long text that does not fit in twenty-one");
    // setText cuts to 21 characters but does not apply the filter: the four spaces are still there
    // and count towards the limit.
    EXPECT_EQ(m_field->getText(), "a very long text that");
    // Wider than the box: drawn smaller, inside it.
    m_field->setMaxLength(60);
    m_field->setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    engine::LabelTTF* label = m_field->getLabel();
    // The content size is unscaled, so width times scale gives the drawn width. It must fit
    // between the padding on both sides, with half a unit allowed for rounding.
    EXPECT_LE(label->getContentSize().width * label->getScale(), 400 - 2 * TextField::kPadding + 0.5f);
}

TEST_F(TextFieldTest, EnterSubmitsAndEscapePutsBackTheTextItStartedWith) {
    m_field->setText("old.host");
    m_harness.tap(Vec2(568, 400));
    m_harness.typeText(":99");
    key(KeyCode::Escape);
    EXPECT_FALSE(m_field->isEditing());
    EXPECT_EQ(m_field->getText(), "old.host");
    EXPECT_EQ(m_cancels, 1);
    EXPECT_TRUE(m_submitted.empty());
    // The screen heard neither the Escape nor its back key.
    EXPECT_EQ(m_screen.backs, 0);
    EXPECT_FALSE(Director::getInstance()->isTextInputActive());

    // The second tap starts a new edit from "old.host" with the caret at the end, so the typing
    // appends.
    m_harness.tap(Vec2(568, 400));
    m_harness.typeText(":99");
    key(KeyCode::Enter);
    EXPECT_FALSE(m_field->isEditing());
    EXPECT_EQ(m_submitted, (std::vector<std::string>{"old.host:99"}));
    EXPECT_EQ(m_field->getText(), "old.host:99");

    // Not editing: the keys are the screen's again.
    m_screen.pressed.clear();
    m_harness.pressBack();
    EXPECT_EQ(m_screen.backs, 1);
    EXPECT_EQ(m_cancels, 1);
}

TEST_F(TextFieldTest, TheFocusRingReachesTheFieldAndHoldsStillWhileItIsEdited) {
    engine::MenuFocus* focus = Director::getInstance()->getMenuFocus();
    key(KeyCode::Down);  // shows the ring on the field, first in order
    ASSERT_EQ(focus->focusedItem(), m_field);
    key(KeyCode::Down);
    EXPECT_EQ(focus->focusedItem(), m_button);
    key(KeyCode::Up);
    ASSERT_EQ(focus->focusedItem(), m_field);
    key(KeyCode::Enter);
    ASSERT_TRUE(m_field->isEditing());
    m_harness.typeText("host");
    // Forget what the journal holds so far, so that the check below sees just the keys sent during
    // editing.
    m_screen.pressed.clear();
    key(KeyCode::Left);  // the caret, not the ring
    key(KeyCode::Right);
    EXPECT_EQ(focus->focusedItem(), m_field);
    EXPECT_TRUE(m_screen.pressed.empty());
    key(KeyCode::Enter);
    EXPECT_EQ(m_submitted, (std::vector<std::string>{"host"}));
    EXPECT_EQ(m_buttonPresses, 0);
    // Down leaves the field for the button; Enter there presses it.
    key(KeyCode::Enter);
    ASSERT_TRUE(m_field->isEditing());
    key(KeyCode::Down);
    EXPECT_FALSE(m_field->isEditing());
    EXPECT_EQ(m_field->getText(), "host");
    key(KeyCode::Down);
    key(KeyCode::Enter);
    EXPECT_EQ(m_buttonPresses, 1);
}

TEST_F(TextFieldTest, AnInputMethodsTextShowsAtTheCaretUntilItIsCommitted) {
    m_harness.tap(Vec2(568, 400));
    m_harness.typeText("ab");
    // The caret now stands between "a" and "b", so a composition shown at the caret can be told
    // from one appended at the end.
    key(KeyCode::Left);
    m_harness.composeText("zhong");
    EXPECT_EQ(m_field->composition(), "zhong");
    EXPECT_EQ(m_field->getLabel()->getString(), "azhongb");
    EXPECT_EQ(m_field->getText(), "ab");
    key(KeyCode::Backspace);  // the input method's own
    EXPECT_EQ(m_field->getText(), "ab");
    m_harness.typeText("中");
    EXPECT_EQ(m_field->composition(), "");
    EXPECT_EQ(m_field->getText(), "a中b");
    // Length counts characters, not bytes: this text is five bytes in UTF-8. The Backspace below
    // removes the three-byte character whole.
    EXPECT_EQ(m_field->length(), 3u);
    key(KeyCode::Backspace);
    EXPECT_EQ(m_field->getText(), "ab");
}

TEST_F(TextFieldTest, TheCaretBlinksByFramesAndAFieldTakenAwayGivesTheKeysBack) {
    m_harness.tap(Vec2(568, 400));
    EXPECT_TRUE(m_field->isCaretShown());
    // The blink is counted in frames, not in time, so stepping exactly kBlinkFrames reaches the
    // first hidden phase.
    m_harness.step(TextField::kBlinkFrames);
    EXPECT_FALSE(m_field->isCaretShown());
    m_harness.typeText("x");  // typing shows it at once
    EXPECT_TRUE(m_field->isCaretShown());

    // An extra reference keeps the field alive after its parent lets go, so that it can still be
    // asked below; release() balances it.
    m_field->retain();
    m_field->removeFromParentAndCleanup(true);
    EXPECT_FALSE(m_field->isEditing());
    EXPECT_EQ(Director::getInstance()->getKeypadDispatcher()->keyHolder(), nullptr);
    EXPECT_FALSE(Director::getInstance()->isTextInputActive());
    m_field->release();
    m_harness.pressBack();
    EXPECT_EQ(m_screen.backs, 1);
}

TEST_F(TextFieldTest, ADisabledFieldCannotBeEdited) {
    m_field->setEnabled(false);
    m_harness.tap(Vec2(568, 400));
    EXPECT_FALSE(m_field->isEditing());
    m_field->setEnabled(true);
    m_harness.tap(Vec2(568, 400));
    EXPECT_TRUE(m_field->isEditing());
    // Disabling in the middle of an edit has to end it too, or a field that cannot be used would
    // go on holding the keys.
    m_field->setEnabled(false);
    EXPECT_FALSE(m_field->isEditing());
    EXPECT_EQ(Director::getInstance()->getKeypadDispatcher()->keyHolder(), nullptr);
}

}  // namespace
