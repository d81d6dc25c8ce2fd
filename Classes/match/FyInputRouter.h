#pragma once

#include <set>

#include "engine/runtime/KeyCode.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "match/FyMatchInput.h"

class FyControlBindings;

// Where the router hands each side's controls: in a match, the side's input.
class FyRoutedInputSink {
public:
    virtual ~FyRoutedInputSink() = default;
    virtual void routedControl(int side, FyMatchControl control, bool pressed) = 0;
};

// Two people on one machine: every key and controller button goes to the side whose device it
// is, as that side's control. The keyboard is split by the bindings (each key belongs to one
// player's action); each controller belongs to one side: the first plugged in to player 1, the
// second to player 2, and one plugged in later (also mid-match) to the side that has none. A
// third controller plays no side. Escape and the controller's B are not routed: they stay the
// program's back key.
//
// Heard as a keypad delegate (the controller of each key comes from the dispatcher); a release
// goes where its press went, even if the controller changed sides between them. Steady input
// allocates nothing.
class FyInputRouter : public engine::KeypadDelegate {
public:
    static constexpr int kSides = 2;
    static constexpr int kNoController = -1;

    // `bindings` outlives the router; `sink` may be null (nothing is handed on). The controllers
    // plugged in already (the director's keypad dispatcher knows them) are handed out at once.
    FyInputRouter(const FyControlBindings* bindings, FyRoutedInputSink* sink);

    void setSink(FyRoutedInputSink* sink) { m_sink = sink; }
    // Controllers plugged in, smallest number first to the first side without one.
    void controllersPresent(const std::set<int>& numbers);
    // Gives `controller` to `side` (a choice made in a menu); the side that had it has none.
    void assignController(int controller, int side);
    // The controller number of a side, kNoController for none.
    int controllerOf(int side) const;

    // The side and control of a key from `controller` (KeypadDispatcher::kKeyboard for the
    // keyboard); false for a key no side uses.
    bool route(engine::KeyCode key, int controller, int* side, FyMatchControl* control) const;

    void onKeyPressed(engine::KeyCode key) override;
    void onKeyReleased(engine::KeyCode key) override;
    void onControllerConnected(int controller, bool connected) override;

    // Handed on by key and button codes directly, for callers that know the device.
    void press(engine::KeyCode key, int controller);
    void release(engine::KeyCode key, int controller);

private:
    struct Held {
        engine::KeyCode key = engine::KeyCode::Unknown;
        int controller = 0;
        int side = 0;
        FyMatchControl control = FyMatchControl::Left;
        bool used = false;
    };
    static constexpr int kMaxHeld = 24;
    static int currentController();

    const FyControlBindings* m_bindings;
    FyRoutedInputSink* m_sink;
    int m_controllers[kSides] = {kNoController, kNoController};
    Held m_held[kMaxHeld];
};
