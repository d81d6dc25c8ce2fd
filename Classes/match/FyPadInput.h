#pragma once

#include "match/FyGameButtonPadDelegate.h"
#include "match/FyMatchInput.h"

// The touch pad as a source of one side's input: the pad decides under its own rules (shown,
// enabled, which finger is on which button) what is pressed and released; this writes it into
// the side's input, which the match reads at its read point.
class FyPadInput : public FyGameButtonPadDelegate {
public:
    explicit FyPadInput(FyMatchInput* input) : m_pInput(input) {}

    void onPressedLR(ButtonType type) override;
    void onReleasedLR(ButtonType type) override;
    void onPressedAB(ButtonType type) override;
    void onReleasedAB(ButtonType type) override;

    // The control a pad button stands for; false for the pad's spare directions.
    static bool controlFor(ButtonType type, FyMatchControl* control);

private:
    void write(ButtonType type, bool pressed);

    FyMatchInput* m_pInput;
};
