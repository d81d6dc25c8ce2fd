#pragma once

#include <cstdint>

// One side's input for one frame as it goes over the network: a bit per held control. Pause
// and the back key are not sent: neither side can stop an online match for both.
namespace FyNetInput {

enum Bit : uint8_t {
    Left = 1 << 0,
    Right = 1 << 1,
    Jump = 1 << 2,
    Swing = 1 << 3,
    Skill = 1 << 4,
};
inline constexpr uint8_t kAllBits = Left | Right | Jump | Swing | Skill;
inline constexpr int kControlCount = 5;

// The bit of a control numbered as the match numbers its controls (Left, Right, Jump, Swing,
// Skill, then Pause and Back, which have none): 0 for a control that is not sent. The match
// side keeps the converter between its own enumeration and these numbers, so this layer never
// needs the match's headers.
inline constexpr uint8_t bitOfControl(int control) {
    return control >= 0 && control < kControlCount ? static_cast<uint8_t>(1u << control) : 0;
}
inline constexpr bool valid(uint8_t bits) {
    return (bits & ~kAllBits) == 0;
}

}  // namespace FyNetInput

// Both sides' inputs of one frame, by side (1 is the host, 2 the joiner).
struct FyNetInputPair {
    uint8_t side1 = 0;
    uint8_t side2 = 0;
    bool operator==(const FyNetInputPair&) const = default;
};
