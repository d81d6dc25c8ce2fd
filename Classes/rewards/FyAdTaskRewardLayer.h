#pragma once

#include <string>

#include "engine/scene/Layer.h"

// The short popup after an ad-task reward: a turning light, a pile of coins and the amount.
// It takes every touch for the 1.5 s it lives, then removes itself.
class FyAdTaskRewardLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -1002;
    static constexpr float kLifetime = 1.5f;

    static FyAdTaskRewardLayer* create();
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // Builds the popup for the coins just paid.
    void setRewardCount(int coins);
    void removeSelf(float dt);

    // "GetAdTaskReward" as a format with one integer: the number takes the place of the first
    // "%d". The text comes from a file, so it is never handed to printf.
    static std::string rewardText(const std::string& format, int coins);

    const char* typeName() const override { return "FyAdTaskRewardLayer"; }

private:
    FyAdTaskRewardLayer() = default;
};
