#pragma once

class FyGameBanana;
class FyGameNet;

// What an actor's contacts reported during one physics step. Box2D forbids changing the world
// inside its callbacks, so the handlers only note here what touched what, and the match acts on
// it after the step (FyMatch::step).
struct FyContactRecord {
    // The shuttlecock met the floor, or a peel lying on it.
    bool landed = false;
    // The net it touched, if it did.
    FyGameNet* net = nullptr;
    bool racket = false;
    // Peels lying on the floor that a player stepped on, in the order met.
    static constexpr int kMaxPeels = 4;
    FyGameBanana* peels[kMaxPeels] = {nullptr, nullptr, nullptr, nullptr};
    int peelCount = 0;

    void addPeel(FyGameBanana* peel) {
        for (int i = 0; i < peelCount; ++i) {
            if (peels[i] == peel) return;
        }
        if (peelCount < kMaxPeels) peels[peelCount++] = peel;
    }
    bool any() const { return landed || net || racket || peelCount > 0; }
    void clear() { *this = FyContactRecord(); }
};
