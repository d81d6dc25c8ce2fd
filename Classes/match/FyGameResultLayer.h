#pragma once

#include "FyModalLayer.h"
#include "FyNumber.h"

namespace engine {
class LabelAtlas;
class Menu;
class Sprite;
}  // namespace engine

// What a finished match hands to its result screen.
struct ResultData {
    int score = 0;
    int rounds1 = 0;  // rounds won by player 1
    int rounds2 = 0;  // ... and by player 2
};

// The result screen: won or lost, the rounds, the score and the coins the match paid (75 to
// 99, won or lost), counting up when a rate or video reward waits; play on or go back.
class FyGameResultLayer : public FyModalLayer {
public:
    static FyGameResultLayer* create(const ResultData& data);

    bool initWithData(const ResultData& data);
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void initLayer();
    void createLabel();
    void createMenu();

    void onClickPlay(engine::Ref* sender);
    void onClickBack(engine::Ref* sender);
    void updateRateReward(float dt);
    void updateVideoAdReward(float dt);
    void gotoLoadingScene(float dt);
    void gotoLoadresScene(float dt);

    bool isWon() const { return m_data.rounds2 < m_data.rounds1; }
    int getMatchCoins() const { return m_nMatchCoins; }
    engine::LabelAtlas* getCoinLabel() const { return m_pCoinLabel; }
    engine::LabelAtlas* getScoreLabel() const { return m_pScoreLabel; }
    engine::Menu* getMenu() const { return m_pMenu; }

    const char* typeName() const override { return "FyGameResultLayer"; }

    static constexpr int kMinCoins = 75;
    static constexpr int kCoinSpread = 25;

private:
    FyGameResultLayer() = default;
    void addRoundsBoard(const engine::Size& win, bool chinese);
    void payMatchCoins();
    void collectWaitingReward(int coins, engine::SEL_SCHEDULE update);
    void tickCoins(engine::SEL_SCHEDULE update);
    void setParentKeypadEnabled(bool enabled);

    ResultData m_data;
    FyNumber m_scoreNumber;
    FyNumber m_coinNumber;
    int m_nMatchCoins = 0;
    bool m_bBuilt = false;
    // A button was chosen; the screen is about to be left.
    bool m_bLeaving = false;
    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pTitle = nullptr;
    engine::Sprite* m_pProfile = nullptr;
    engine::Sprite* m_pVersus = nullptr;
    engine::LabelAtlas* m_pScoreLabel = nullptr;
    engine::LabelAtlas* m_pCoinLabel = nullptr;
    engine::Menu* m_pMenu = nullptr;
};
