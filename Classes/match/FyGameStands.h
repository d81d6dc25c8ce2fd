#pragma once

#include <array>

#include "engine/scene/Node.h"

namespace engine {
class Action;
class Sprite;
class SpriteFrame;
}  // namespace engine

// The spectators in the stands behind the court: sixteen parts of the crowd (four rows of four)
// over the background's benches. Each part sways a little all the time; a point makes the crowd
// rise with its arms up in a wave running from the winner's side; a super hit sets off camera
// flashes. Every action is made once and run again, so a match's steady frames allocate nothing,
// and none of it draws on the game's random numbers.
class FyGameStands : public engine::Node {
public:
    static constexpr int kRows = 4;
    static constexpr int kParts = 4;
    static constexpr int kFlashes = 8;

    // Over the court's background, centred in a window `windowWidth` wide and standing on its
    // bottom; null when the crowd's frames are missing.
    static FyGameStands* create(float windowWidth);
    ~FyGameStands() override;

    // A point won by the left side (player 1) or the right one.
    void cheer(bool leftSide);
    // A super hit: flashes all over the stands.
    void flash();

    // Whether a part shows its cheering pose (row 0 is the front one).
    bool isCheering(int row, int part) const;
    const char* typeName() const override { return "FyGameStands"; }

private:
    struct Part {
        engine::Node* holder = nullptr;   // sways
        engine::Sprite* crowd = nullptr;  // hops, on the holder
        engine::SpriteFrame* sitting = nullptr;
        engine::SpriteFrame* cheering = nullptr;
        std::array<engine::Action*, 2> cheers{};  // from the left, from the right
    };
    struct Flash {
        engine::Sprite* sprite = nullptr;
        engine::Action* burst = nullptr;
    };

    FyGameStands() = default;
    bool initWithWidth(float windowWidth);
    static void runKept(engine::Node* node, engine::Action* kept);

    std::array<Part, kRows * kParts> m_parts{};
    std::array<Flash, kFlashes> m_flashes{};
    int m_nextFlashSet = 0;
};
