/*
 * Keeps one side's input in two forms: an ordered list of presses and releases, and a table of
 * what is held now. Both writers update the table before the list, so a full list loses the event
 * but not the held state.
 */
#include "match/FyMatchInput.h"

#include "engine/base/Log.h"

namespace {
int directionSlot(FyMatchControl control) {
    if (control == FyMatchControl::Left) return 0;
    if (control == FyMatchControl::Right) return 1;
    return -1;
}
}  // namespace

void FyMatchInput::press(FyMatchControl control) {
    m_held[static_cast<int>(control)] = true;
    // Numbered before the full check, so a press dropped from the list still ranks as the latest.
    if (const int slot = directionSlot(control); slot >= 0) m_pressedAt[slot] = ++m_nPresses;
    if (m_nEdges == kMaxEdges) {
        if (m_nDropped++ == 0)
            engine::log("FyMatchInput: more than %d presses in one frame; the rest dropped", kMaxEdges);
        return;
    }
    m_edges[m_nEdges++] = Edge{control, true};
}

void FyMatchInput::release(FyMatchControl control) {
    m_held[static_cast<int>(control)] = false;
    if (m_nEdges == kMaxEdges) {
        if (m_nDropped++ == 0)
            engine::log("FyMatchInput: more than %d presses in one frame; the rest dropped", kMaxEdges);
        return;
    }
    m_edges[m_nEdges++] = Edge{control, false};
}

int FyMatchInput::heldDirection() const {
    const bool left = isHeld(FyMatchControl::Left);
    const bool right = isHeld(FyMatchControl::Right);
    // Left pressed 3rd and Right 5th gives 1; letting Right go gives -1 without a new press.
    if (left && right) return m_pressedAt[0] > m_pressedAt[1] ? -1 : 1;
    if (left) return -1;
    if (right) return 1;
    return 0;
}
