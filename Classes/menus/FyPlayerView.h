#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// The player's character dressed in what it wears, built from part pictures stacked at fixed
// offsets from the middle of an invisible frame that gives the view its size.
class FyPlayerView : public engine::Node {
public:
    static FyPlayerView* create();
    bool init() override;

    // Creates the six parts with the worn indices: body, clothes, hat, pants, shoes, racket.
    void showPlayer();
    void setBody(int index);
    void setClothes(int index);
    void setHat(int index);
    void setPants(int index);
    void setShoes(int index);
    void setRacket(int index);
    // Gives the existing parts the pictures of what is worn now.
    void updatePlayer();

    // The part of a slot (FyEquipType, 5 the body); null before it is made.
    engine::Sprite* getPart(int slot) const;

    const char* typeName() const override { return "FyPlayerView"; }

protected:
    FyPlayerView() = default;
    // Replaces the part of `slot` by a new sprite of `frameName`, placed by the slot's offset.
    engine::Sprite* makePart(int slot, const char* frameName);

    engine::Sprite* m_pFrame = nullptr;
    engine::Sprite* m_pParts[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};
