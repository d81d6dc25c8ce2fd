/*
 * Turns raw key presses and releases, each tagged with the device it came from, into one side's
 * control and hands them to the sink. The keypad callbacks ask the dispatcher which controller
 * sent the key; press and release then map it through route, which reads the bindings and the
 * table of controllers per side. A press is remembered with the side and control it was given, and
 * its release replays that record instead of mapping the key again.
 */
#include "match/FyInputRouter.h"

#include "data/FyControlBindings.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"

using engine::KeyCode;

FyInputRouter::FyInputRouter(const FyControlBindings* bindings, FyRoutedInputSink* sink)
    : m_bindings(bindings), m_sink(sink) {
    const engine::Director* director = engine::Director::existingInstance();
    // Without a director or a dispatcher both sides start with no controller and wait for a later
    // connect call.
    if (const engine::KeypadDispatcher* keys = director ? director->getKeypadDispatcher() : nullptr) {
        controllersPresent(keys->connectedControllers());
    }
}

void FyInputRouter::controllersPresent(const std::set<int>& numbers) {
    for (int number : numbers) onControllerConnected(number, true);
}

void FyInputRouter::assignController(int controller, int side) {
    if (side < 0 || side >= kSides) return;
    // The controller is first taken from the side that holds it, so one controller cannot play
    // both sides: moving controller 5 from side 0 to side 1 leaves {none, 5}.
    for (int& c : m_controllers) {
        if (c == controller) c = kNoController;
    }
    m_controllers[side] = controller;
}

int FyInputRouter::controllerOf(int side) const {
    return side >= 0 && side < kSides ? m_controllers[side] : kNoController;
}

void FyInputRouter::onControllerConnected(int controller, bool connected) {
    if (!connected) {
        for (int side = 0; side < kSides; ++side) {
            if (m_controllers[side] != controller) continue;
            m_controllers[side] = kNoController;
            engine::log("Versus: player %d's controller went away", side + 1);
        }
        return;
    }
    // A repeated connect changes nothing; without this check a controller announced twice would
    // take both sides.
    for (int c : m_controllers) {
        if (c == controller) return;
    }
    for (int side = 0; side < kSides; ++side) {
        if (m_controllers[side] != kNoController) continue;
        m_controllers[side] = controller;
        engine::log("Versus: controller %d plays for player %d", controller, side + 1);
        return;
    }
}

bool FyInputRouter::route(KeyCode key, int controller, int* side, FyMatchControl* control) const {
    if (!m_bindings) return false;
    if (controller == engine::KeypadDispatcher::kKeyboard) {
        if (engine::isGamepadKey(key)) return false;
        FyControlBindings::Owner owner;
        if (!m_bindings->findKey(key, &owner)) return false;
        *side = owner.player;
        *control = owner.action;
        return true;
    }
    // A failed findButton may already have been given control, so callers use neither output after
    // false.
    for (int s = 0; s < kSides; ++s) {
        if (m_controllers[s] != controller) continue;
        if (!m_bindings->findButton(s, key, control)) return false;
        *side = s;
        return true;
    }
    return false;
}

int FyInputRouter::currentController() {
    const engine::Director* director = engine::Director::existingInstance();
    const engine::KeypadDispatcher* dispatcher = director ? director->getKeypadDispatcher() : nullptr;
    return dispatcher ? dispatcher->keyController() : engine::KeypadDispatcher::kKeyboard;
}

void FyInputRouter::onKeyPressed(KeyCode key) {
    press(key, currentController());
}

void FyInputRouter::onKeyReleased(KeyCode key) {
    release(key, currentController());
}

void FyInputRouter::press(KeyCode key, int controller) {
    int side = 0;
    FyMatchControl control = FyMatchControl::Left;
    if (!route(key, controller, &side, &control)) return;
    Held* free = nullptr;
    // The whole table is scanned, because the key's own record may sit behind the first free slot.
    for (Held& h : m_held) {
        if (h.used && h.key == key && h.controller == controller) return;  // already down
        if (!h.used && !free) free = &h;
    }
    // More keys held at once than any two people press: the press still counts, its release
    // is routed afresh.
    if (free) *free = Held{key, controller, side, control, true};
    if (m_sink) m_sink->routedControl(side, control, true);
}

void FyInputRouter::release(KeyCode key, int controller) {
    // Key and device must both match, so the same button on two controllers counts as two holds.
    // The slot is freed even without a sink, or the next press of that key would be taken for a
    // repeat.
    for (Held& h : m_held) {
        if (!h.used || h.key != key || h.controller != controller) continue;
        h.used = false;
        if (m_sink) m_sink->routedControl(h.side, h.control, false);
        return;
    }
    // A release without a record is mapped by the bindings and controllers as they are now.
    int side = 0;
    FyMatchControl control = FyMatchControl::Left;
    if (route(key, controller, &side, &control) && m_sink) m_sink->routedControl(side, control, false);
}
