#pragma once

#include <functional>
#include <memory>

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

    // Escape, Back and a game controller's B also raise keyBackClicked; Menu raises keyMenuClicked.
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    InputObserver* m_observer = nullptr;
    KeypadDelegate* m_navigator = nullptr;
    std::function<void(KeyCode)> m_keyPressed;
};

}  // namespace engine
