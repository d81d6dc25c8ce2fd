#pragma once

#include <array>
#include <string>

#include "FyModalLayer.h"
#include "data/FyLedger.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

// The lucky turntable: ten sectors of coins, items and one blank, spun once per layer. Go
// draws a sector from a weighted table (items of a type with nothing left to unlock are
// swapped for coins or the blank first), turns the wheel for 8 s to land on it with the lamps
// chasing round, then pays the prize. The opener's callback runs when the layer is closed and
// reads m_bSpun and m_nRewardIndex.
class FyGameTurntableLayer : public FyModalLayer {
public:
    static constexpr int kSectorCount = 10;
    static constexpr int kDrawSize = 100;
    static constexpr float kSpinDuration = 8.0f;
    using DrawTable = std::array<int, kDrawSize>;

    static FyGameTurntableLayer* create();
    bool init() override;
    // Builds the wheel, starts the idle lamps and the per-frame update.
    void onEnter() override;
    void onExit() override;

    // Called with the layer when the user closes it.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);
    void onClickGo(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);
    // The end of the spin: pays the prize and shows it.
    void cbClickGo();
    void initLayer();
    // The lamp chase while the wheel turns.
    void update(float dt) override;

    // Read by the opener.
    bool m_bSpun = false;    // Go was pressed
    int m_nRewardIndex = 0;  // the sector won (0: nothing, also before a spin)
    // The day's counters as stored when the spin ended and its prize was paid.
    bool m_bSpinRecorded = false;
    FyLedger::SpinRecord m_spinRecord;

    bool isSpinning() const { return m_bSpinning; }

    // The weights of the ten sectors as 100 entries, before any adjustment.
    static DrawTable baseDrawTable();
    // The table with the entries of every exhausted type (indexed by FyEquipType) given to
    // the blank or to coins.
    static DrawTable adjustedDrawTable(const std::array<bool, 5>& exhausted);
    // The table for the database as it is now.
    static DrawTable currentDrawTable();
    // The absolute angle that leaves the sector under the pointer after 12 to 13 turns.
    static float stopAngle(int sector) { return 4662.0f - 36.0f * static_cast<float>(sector); }
    // Which glows the chase shows at a step (0-11 of ⌊20 t⌋ mod 12).
    static std::array<bool, kSectorCount> chaseGlows(int step);
    // The equipment type a sector gives, or -1 for coins and the blank.
    static int itemTypeOfSector(int sector);
    // The coins a sector gives, or 0.
    static int coinsOfSector(int sector);

    engine::Node* getDisc() const { return m_pDisc; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::MenuItemSprite* getGoButton() const { return m_pGoButton; }
    engine::MenuItemSprite* getCloseButton() const { return m_pCloseButton; }
    engine::Sprite* getSector(int k) const { return m_pSectors[k]; }
    engine::Sprite* getGlow(int k) const { return m_pGlows[k]; }
    // The prize picture over the wheel after a win; null otherwise.
    engine::Sprite* getPrizePicture() const { return m_pPrizePicture; }
    engine::Sprite* getRewardBackground() const { return m_pRewardBackground; }

    const char* typeName() const override { return "FyGameTurntableLayer"; }

private:
    FyGameTurntableLayer() = default;
    void startIdleLights();
    void showPrize(const std::string& picture);
    // Pays the item of the sector; false when its type has no locked item after all.
    bool payItem(int type, std::string* picture);

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    bool m_bSpinning = false;
    float m_fChaseTime = 0.0f;  // 20 steps a second

    engine::Sprite* m_pBackground = nullptr;
    engine::Node* m_pDisc = nullptr;
    engine::Sprite* m_pPointer = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pGoButton = nullptr;
    engine::MenuItemSprite* m_pCloseButton = nullptr;
    std::array<engine::Sprite*, kSectorCount> m_pSectors{};
    std::array<engine::Sprite*, kSectorCount> m_pLights{};
    std::array<engine::Sprite*, kSectorCount> m_pGlows{};
    engine::Sprite* m_pRewardBackground = nullptr;
    engine::Sprite* m_pPrizePicture = nullptr;
};
