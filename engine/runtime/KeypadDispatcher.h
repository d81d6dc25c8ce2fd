#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/runtime/KeyCode.h"

namespace engine {

class InputObserver;

// Receives keys. `keyBackClicked` is the back key (Escape on a desktop, the Android back key).
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    virtual void onKeyPressed(KeyCode) {}
    virtual void onKeyReleased(KeyCode) {}
    // A game controller was plugged in (`connected`) or pulled out; `controller` is its number
    // (0 the first of those plugged in now, a free number reused by the next one).
    virtual void onControllerConnected(int /*controller*/, bool /*connected*/) {}
    // Typed text (UTF-8), heard only by the delegate that holds the keys (a text field being
    // edited); `onTextComposing` is an input method's text not yet committed, with its cursor.
    virtual void onTextInput(const std::string& /*utf8*/) {}
    virtual void onTextComposing(const std::string& /*utf8*/, int /*cursor*/) {}
};

// Hands keys to every registered delegate, the most recently registered first (the top
// layer of a screen). Registering or removing during dispatch is safe: a removed delegate is
// not called again, one registered meanwhile first hears the next key. A delegate that is a
// Ref is retained while registered.
class KeypadDispatcher : public Ref {
public:
    KeypadDispatcher();
    ~KeypadDispatcher() override;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();

    // Told of every key before the delegates (a replay's recorder); not owned.
    void setObserver(InputObserver* observer) { m_observer = observer; }
    // Hears every key after the delegates (the menus' focus); not owned, never removed with them.
    void setNavigator(KeypadDelegate* navigator) { m_navigator = navigator; }
    // Runs for every key pressed, before any delegate hears it.
    void setKeyPressedListener(std::function<void(KeyCode)> listener) { m_keyPressed = std::move(listener); }
    // While set, every key and all typed text go to this delegate alone: no other delegate,
    // no back key, no focus ring (a text field being edited, whose Left moves its caret).
    // Not owned; the holder gives the keys back (null) before it goes.
    void setKeyHolder(KeypadDelegate* holder) { m_holder = holder; }
    KeypadDelegate* keyHolder() const { return m_holder; }

    // A key that came from the keyboard (or from no device: the harness, a replay).
    static constexpr int kKeyboard = -1;

    // Escape, Back and a game controller's B also raise keyBackClicked; Menu raises keyMenuClicked.
    // `controller` is the number of the controller whose button it is, kKeyboard for a key.
    void dispatchKeyPressed(KeyCode key, int controller = kKeyboard);
    void dispatchKeyReleased(KeyCode key, int controller = kKeyboard);
    void dispatchControllerConnected(int controller, bool connected);
    // A key held down repeating: only a key holder hears it (as a press), since the game
    // wants one press per key everywhere else.
    void dispatchKeyRepeated(KeyCode key);
    // Text from the keyboard or an input method, for the key holder; dropped without one.
    void dispatchTextInput(const std::string& utf8);
    void dispatchTextComposing(const std::string& utf8, int cursor);
    // While a key is being handed out: the controller it came from, kKeyboard for a key. So
    // delegates that tell players apart by device need no second signature.
    int keyController() const { return m_keyController; }
    // The controllers plugged in now, by number, as told to dispatchControllerConnected.
    const std::set<int>& connectedControllers() const { return m_connected; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    InputObserver* m_observer = nullptr;
    KeypadDelegate* m_navigator = nullptr;
    KeypadDelegate* m_holder = nullptr;
    std::function<void(KeyCode)> m_keyPressed;
    int m_keyController = kKeyboard;
    std::set<int> m_connected;
};

}  // namespace engine
