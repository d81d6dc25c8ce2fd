/*
 * Passes the pad's button events on as control presses and releases: all four callbacks go through
 * one write, which maps the button to a control and forwards it to the input given at
 * construction.
 */
#include "match/FyPadInput.h"

bool FyPadInput::controlFor(ButtonType type, FyMatchControl* control) {
    switch (type) {
        case BTN_LEFT:
            *control = FyMatchControl::Left;
            return true;
        case BTN_RIGHT:
            *control = FyMatchControl::Right;
            return true;
        case BTN_A:
            *control = FyMatchControl::Jump;
            return true;
        case BTN_B:
            *control = FyMatchControl::Swing;
            return true;
        default:
            return false;
    }
}

void FyPadInput::write(ButtonType type, bool pressed) {
    FyMatchControl control;
    // With no input or an unmapped button the event is dropped, so the control is read only once
    // controlFor has set it.
    if (!m_pInput || !controlFor(type, &control)) return;
    pressed ? m_pInput->press(control) : m_pInput->release(control);
}

void FyPadInput::onPressedLR(ButtonType type) {
    write(type, true);
}

void FyPadInput::onReleasedLR(ButtonType type) {
    write(type, false);
}

void FyPadInput::onPressedAB(ButtonType type) {
    write(type, true);
}

void FyPadInput::onReleasedAB(ButtonType type) {
    write(type, false);
}
