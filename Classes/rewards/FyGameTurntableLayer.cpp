/*
 * Runs a prize wheel of ten sectors that can be spun once per layer. onEnter builds the wheel and
 * starts the idle lamps; onClickGo draws the sector first and then turns the wheel, so the
 * animation only shows a result already held in m_nRewardIndex. While it turns, update moves the
 * lamps. When it stops, cbClickGo pays, sets m_nRewardIndex to 0 if nothing could be paid, records
 * the spin and shows a prize that was won. Odd sectors hold items, the even ones from 2 on hold
 * coins, and sector 0 holds nothing.
 */
#include "rewards/FyGameTurntableLayer.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "data/FyEquipType.h"
#include "data/FyLedger.h"
#include "data/FyPublicData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateToLongWay.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "rewards/FyRewardUtils.h"
#include "shell/AdsManager.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Twenty chase steps a second, twelve to a round (three resting at the top).
constexpr float kChaseRate = 20.0f;
// At 20 steps a second a round of 12 lasts 0.6 s.
constexpr int kChaseSteps = 12;

// Base weights of the sectors; they add up to the 100 entries of the table.
constexpr int kWeights[FyGameTurntableLayer::kSectorCount] = {20, 6, 30, 5, 22, 4, 5, 3, 3, 2};

// The item sectors: sector, type, the word of its picture in the wheel, and the picture shown
// when the type has nothing locked.
struct ItemSector {
    int sector;
    int type;
    const char* wheelWord;
    const char* noneLeft;
};
constexpr ItemSector kItemSectors[] = {
    {1, FyEquipTypeShoes, "shoes", "shoes0022.png"}, {3, FyEquipTypePants, "pants", "pants0022.png"},
    {5, FyEquipTypeHat, "hat", "hat0022.png"},       {7, FyEquipTypeClothes, "clothes", "clothes0022.png"},
    {9, FyEquipTypeRacket, "r", "r0009.png"},
};

// An entry range of the table and what an exhausted type turns it into.
struct Replacement {
    // Both ends of the range count. The numbers follow from kWeights: sector 1 starts at entry 20
    // because sector 0 has 20 entries, and its weight of 6 ends it at 25. A changed weight shifts
    // the later ranges, so this table must be changed with it.
    int type;
    int first;
    int last;
    int sector;
};
// Applied in this order: shoes, pants, hat, clothes, racket.
constexpr Replacement kReplacements[] = {
    {FyEquipTypeShoes, 20, 23, 0},   {FyEquipTypeShoes, 24, 25, 2},   {FyEquipTypePants, 56, 57, 0},
    {FyEquipTypePants, 58, 60, 2},   {FyEquipTypeHat, 83, 84, 0},     {FyEquipTypeHat, 85, 85, 2},
    {FyEquipTypeHat, 86, 86, 4},     {FyEquipTypeClothes, 92, 92, 2}, {FyEquipTypeClothes, 93, 93, 4},
    {FyEquipTypeClothes, 94, 94, 6}, {FyEquipTypeRacket, 98, 98, 6},  {FyEquipTypeRacket, 99, 99, 8},
};

const char* wheelWordOf(int type) {
    for (const ItemSector& item : kItemSectors) {
        if (item.type == type) return item.wheelWord;
    }
    return "";
}

std::string itemPicture(const char* word, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d.png", word, index);
    return name;
}

// The picture a sector shows in the wheel.
std::string sectorPicture(int sector) {
    if (sector == 0) return FyRewardUtils::isChinese() ? "turntable_next_cn.png" : "turntable_next.png";
    for (const ItemSector& item : kItemSectors) {
        if (item.sector != sector) continue;
        const int id = FyPublicData::getInstance()->getLockEquipment(item.type);
        // Locked ids count from 1 and pictures from 0, so id 5 of the hats shows "hat0004.png"; 0
        // or less means that nothing is locked.
        return id > 0 ? itemPicture(item.wheelWord, id - 1) : item.noneLeft;
    }
    // The number in the name is the sector, not the amount: sector 4 shows turntable_coin4.png and
    // pays 200.
    return "turntable_coin" + FyGameUtils::int2string(sector) + ".png";
}

long clockMilliseconds() {
    const engine::TimeOfDay now = engine::Director::getInstance()->getClock().now();
    return static_cast<long>(now.seconds * 1000 + now.microseconds / 1000);
}

}  // namespace

FyGameTurntableLayer* FyGameTurntableLayer::create() {
    auto* layer = new FyGameTurntableLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyGameTurntableLayer::init() {
    return initDimmed();
}

// The target is not retained; it must still exist when the layer is closed.
void FyGameTurntableLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    m_pTarget = target;
    m_pCallback = callback;
}

// initLayer comes first because startIdleLights needs the glows it makes. update is scheduled from
// here on but returns at once until a spin starts.
void FyGameTurntableLayer::onEnter() {
    FyModalLayer::onEnter();
    initLayer();
    startIdleLights();
    scheduleUpdate();
}

void FyGameTurntableLayer::onExit() {
    unscheduleUpdate();
    FyModalLayer::onExit();
}

// --- the draw table ------------------------------------------------------------------------

FyGameTurntableLayer::DrawTable FyGameTurntableLayer::baseDrawTable() {
    // Lays the sectors out in order, each as often as its weight: entries 0 to 19 are sector 0, 20
    // to 25 sector 1, 26 to 55 sector 2, and so on to 98 and 99 for sector 9. The weights must not
    // add up to more than the table holds, or the loop writes past its end.
    DrawTable table{};
    int entry = 0;
    for (int sector = 0; sector < kSectorCount; ++sector) {
        for (int n = 0; n < kWeights[sector]; ++n) table[entry++] = sector;
    }
    return table;
}

FyGameTurntableLayer::DrawTable FyGameTurntableLayer::adjustedDrawTable(
    const std::array<bool, 5>& exhausted) {
    // Entries are rewritten, none added or removed, so the total stays the same. With no shoes
    // left, entries 20 to 23 become sector 0 and 24 to 25 sector 2, whose weights rise from 20 to
    // 24 and from 30 to 32. Replacement sectors are all even, so an entry never moves on to
    // another item.
    DrawTable table = baseDrawTable();
    for (const Replacement& replacement : kReplacements) {
        // The type itself is the index, so the type values must lie between 0 and 4.
        if (!exhausted[replacement.type]) continue;
        for (int entry = replacement.first; entry <= replacement.last; ++entry)
            table[entry] = replacement.sector;
    }
    return table;
}

FyGameTurntableLayer::DrawTable FyGameTurntableLayer::currentDrawTable() {
    std::array<bool, 5> exhausted{};
    FyPublicData* data = FyPublicData::getInstance();
    for (int type = 0; type < kFyEquipItemKinds; ++type) exhausted[type] = data->getLockEquipCount(type) <= 0;
    return adjustedDrawTable(exhausted);
}

std::array<bool, FyGameTurntableLayer::kSectorCount> FyGameTurntableLayer::chaseGlows(int step) {
    std::array<bool, kSectorCount> lit{};
    // Steps 0-2 rest at the top; from 3 on the group of three moves one lamp a step.
    const int last = step < 3 ? 2 : step;
    // Wraps past the last lamp: step 7 lights 5, 6 and 7, step 11 lights 9, 0 and 1, and step 0 of
    // the next round goes on with 0, 1 and 2.
    for (int k = last - 2; k <= last; ++k) lit[((k % kSectorCount) + kSectorCount) % kSectorCount] = true;
    return lit;
}

// -1 marks a sector without an item; cbClickGo tests for it before paying.
int FyGameTurntableLayer::itemTypeOfSector(int sector) {
    for (const ItemSector& item : kItemSectors) {
        if (item.sector == sector) return item.type;
    }
    return -1;
}

// 0 means that the sector holds no coins, and cbClickGo relies on that to go on to the items. With
// the base weights the average is (30 * 100 + 22 * 200 + 5 * 500 + 3 * 1000) / 100 = 129 coins a
// spin.
int FyGameTurntableLayer::coinsOfSector(int sector) {
    switch (sector) {
        case 2:
            return 100;
        case 4:
            return 200;
        case 6:
            return 500;
        case 8:
            return 1000;
        default:
            return 0;
    }
}

// --- building --------------------------------------------------------------------------------

void FyGameTurntableLayer::initLayer() {
    // onEnter can run more than once; a wheel already built is kept.
    if (m_pBackground) return;
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    FyRewardUtils::ensureAtlas("turntablelayer/turntablelayer", "turntable_bg.png");
    FyRewardUtils::ensureAtlas("equiplayer/equipitems", "r0000.png");

    m_pBackground = FyGameUtils::createSprite("turntable_bg.png");
    if (!m_pBackground) return;
    m_pBackground->setPosition(centre);
    addChild(m_pBackground);
    const engine::Size bg = m_pBackground->getContentSize();

    // The sectors hang on this node and turn with it, while pointer, lamps and glows belong to the
    // background and stay still.
    m_pDisc = engine::Node::create();
    m_pDisc->setPosition(bg.width / 2 - 2, bg.height / 2 + 5);
    m_pDisc->setRotation(0);
    m_pBackground->addChild(m_pDisc);

    m_pPointer = FyGameUtils::createSprite("turntable_pointer.png");
    if (m_pPointer) {
        m_pPointer->setAnchorPoint(engine::Vec2(0.5f, 1));
        m_pPointer->setPosition(bg.width / 2, bg.height);
        m_pBackground->addChild(m_pPointer);
    }

    m_pMenu = engine::Menu::create();
    m_pMenu->setTouchPriority(getModalPriority());
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu);
    const bool chinese = FyRewardUtils::isChinese();
    m_pGoButton = FyGameUtils::createMenuItemSprite(
        chinese ? "turntable_go_cn.png" : "turntable_go.png",
        chinese ? "turntable_go_clicked_cn.png" : "turntable_go_clicked.png", this,
        menu_selector(FyGameTurntableLayer::onClickGo), m_pMenu, 1.0f);
    if (m_pGoButton) m_pGoButton->setPosition(centre);
    m_pCloseButton =
        FyGameUtils::createMenuItemSprite("turntable_close.png", "turntable_close_clicked.png", this,
                                          menu_selector(FyGameTurntableLayer::onClickClose), m_pMenu, 1.0f);
    if (m_pCloseButton) m_pCloseButton->setPosition(centre.x + bg.width / 2, centre.y + bg.height / 2 - 50);

    for (int k = 0; k < kSectorCount; ++k) {
        engine::Sprite* sector =
            FyGameUtils::createSprite(k % 2 ? "turntable_item1.png" : "turntable_item2.png");
        m_pSectors[k] = sector;
        if (sector) {
            sector->setAnchorPoint(engine::Vec2(0.5f, 0));
            sector->setPosition(0, 0);
            // The sectors pivot on their bottom centre in the middle of the disc. Each covers 36
            // degrees and is turned by half of that more, so sector 0 is centred on 18 and sector
            // 1 on 54 degrees.
            sector->setRotation(36.0f * static_cast<float>(k) + 18.0f);
            m_pDisc->addChild(sector);
        }
        // Lamp angles run clockwise from the top: k = 0 is at 90 degrees, k = 1 at 54. With the
        // disc at rest this puts the lamps near the borders between sectors, on an ellipse just
        // inside the picture's edge.
        const float a = (90.0f - 36.0f * static_cast<float>(k)) * kDegrees;
        const engine::Vec2 lamp(bg.width / 2 + (bg.width / 2 - 15) * std::cos(a),
                                bg.height / 2 + (bg.height / 2 - 20) * std::sin(a));
        m_pLights[k] = FyGameUtils::createSprite("turntable_light.png");
        if (m_pLights[k]) {
            m_pLights[k]->setPosition(lamp);
            m_pBackground->addChild(m_pLights[k]);
        }
        m_pGlows[k] = FyGameUtils::createSprite("turntable_lighteffect.png");
        if (m_pGlows[k]) {
            m_pGlows[k]->setPosition(lamp);
            m_pGlows[k]->setVisible(false);
            m_pBackground->addChild(m_pGlows[k]);
        }
    }

    for (int k = 0; k < kSectorCount; ++k) {
        if (!m_pSectors[k]) continue;
        if (engine::Sprite* prize = FyGameUtils::createSprite(sectorPicture(k))) {
            const engine::Size sector = m_pSectors[k]->getContentSize();
            prize->setPosition(sector.width / 2, 0.75f * sector.height);
            m_pSectors[k]->addChild(prize);
        }
    }
}

// One lamp glows at a time, each for a second, once round in ten seconds.
void FyGameTurntableLayer::startIdleLights() {
    for (int k = 0; k < kSectorCount; ++k) {
        if (!m_pGlows[k]) continue;
        // Lamp 3 waits 3 s, shows for 1 s and then waits 6 s: the three delays add up to 10 for
        // every k, which keeps the lamps in step.
        const float wait = static_cast<float>(k);
        m_pGlows[k]->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(wait), engine::Show::create(), engine::DelayTime::create(1.0f),
            engine::Hide::create(), engine::DelayTime::create(9.0f - wait))));
    }
}

// --- the spin --------------------------------------------------------------------------------

void FyGameTurntableLayer::onClickGo(engine::Ref*) {
    // One spin per layer.
    if (m_bSpun || !m_pDisc) return;
    FyAudioManager* audio = FyAudioManager::getInstance();
    audio->playGameEffect("sound/normalClick.ogg");
    m_bSpun = true;
    if (m_pGoButton) {
        // Held in its pressed look while it cannot be pressed again (it has no disabled picture).
        m_pGoButton->selected();
        m_pGoButton->setEnabled(false);
    }
    // The wheel cannot be closed with this button between the draw and cbClickGo, which pays the
    // prize and enables it again.
    if (m_pCloseButton) m_pCloseButton->setEnabled(false);

    const DrawTable table = currentDrawTable();
    srand48(clockMilliseconds());
    // lrand48 gives no negative value, so the remainder is a valid entry.
    m_nRewardIndex = table[static_cast<size_t>(lrand48() % kDrawSize)];

    // The chase alone decides the lamps while the wheel turns.
    for (engine::Sprite* glow : m_pGlows) {
        if (glow) glow->stopAllActions();
    }
    m_bSpinning = true;
    m_fChaseTime = 0.0f;
    // The callback stands second in the sequence, so the payment waits for the end of the turn.
    m_pDisc->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(
            engine::RotateToLongWay::create(kSpinDuration, stopAngle(m_nRewardIndex))),
        engine::CallFunc::create(this, callfunc_selector(FyGameTurntableLayer::cbClickGo))));

    if (audio->isMusicSwitch()) audio->pauseBgMusic();
    audio->playGameEffect("sound/turntable.ogg");
    if (AdsManager::isExistInterstitial(11)) {
        AdsManager::showInterstitial();
        AdsManager::uploadEvent("ClickTurntableAd");
    }
    AdsManager::uploadEvent("ClickButtonTurntableGo");
}

void FyGameTurntableLayer::update(float dt) {
    if (!m_bSpinning) return;
    // Counts steps, not seconds: after 0.37 s it is 7.4, which gives step 7; after 0.61 s, 12.2
    // gives step 0 of the next round.
    m_fChaseTime += kChaseRate * dt;
    const int step = static_cast<int>(std::floor(m_fChaseTime)) % kChaseSteps;
    const std::array<bool, kSectorCount> lit = chaseGlows(step);
    for (int k = 0; k < kSectorCount; ++k) {
        if (m_pGlows[k]) m_pGlows[k]->setVisible(lit[k]);
    }
}

// Gives one locked item of the type. picture is written only on success; on false the caller must
// count the spin as not won.
bool FyGameTurntableLayer::payItem(int type, std::string* picture) {
    const int id = FyPublicData::getInstance()->getLockEquipment(type);
    if (id <= 0) {
        engine::log("FyGameTurntableLayer: no locked item of type %d left to give", type);
        return false;
    }
    if (!FyLedger::payItem(type, id - 1)) return false;
    FyAudioManager::getInstance()->playGameEffect("sound/turntablerewards.ogg");
    // The item picture the wheel showed ("r" for rackets: "racket" is the racket in the hand).
    *picture = itemPicture(wheelWordOf(type), id - 1);
    return true;
}

// The order matters: pay, then record, then show. recordSpin gets the final m_nRewardIndex, so a
// prize that could not be stored is recorded as no win and showPrize is skipped.
void FyGameTurntableLayer::cbClickGo() {
    m_bSpinning = false;
    for (engine::Sprite* glow : m_pGlows) {
        if (!glow) continue;
        glow->stopAllActions();
        glow->setVisible(false);
    }
    if (m_pGlows[0]) m_pGlows[0]->setVisible(true);
    if (m_pCloseButton) m_pCloseButton->setEnabled(true);

    std::string picture;
    const int type = itemTypeOfSector(m_nRewardIndex);
    // Sector 0 has neither coins nor an item, so it takes neither branch.
    if (const int coins = coinsOfSector(m_nRewardIndex); coins > 0) {
        if (FyLedger::payCoins(coins).stored) {
            FyAudioManager::getInstance()->playGameEffect("sound/coin_update1.ogg");
            picture = "turntable_coin" + FyGameUtils::int2string(m_nRewardIndex) + ".png";
        } else {
            m_nRewardIndex = 0;
        }
    } else if (type >= 0 && !payItem(type, &picture)) {
        // Nothing could be given, so nothing is reported as won.
        m_nRewardIndex = 0;
    }
    // The spin is on record (its count and the next wait) in the same step that paid it, so
    // no kill between the prize and the close can give a spin twice.
    m_spinRecord = FyLedger::recordSpin(m_nRewardIndex > 0);
    m_bSpinRecorded = true;
    if (m_nRewardIndex > 0) showPrize(picture);

    FyAudioManager* audio = FyAudioManager::getInstance();
    if (audio->isMusicSwitch()) audio->resumeBgMusic();
}

void FyGameTurntableLayer::showPrize(const std::string& picture) {
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    // The prize takes the centre, where the button is.
    if (m_pGoButton) m_pGoButton->setVisible(false);
    m_pRewardBackground = FyGameUtils::createSprite("turntable_rewardbg.png");
    if (m_pRewardBackground) {
        m_pRewardBackground->setPosition(centre);
        addChild(m_pRewardBackground);
        if (engine::ParticleSystemQuad* sparks =
                engine::ParticleSystemQuad::create("turntablelayer/particle_texture.plist")) {
            const engine::Size size = m_pRewardBackground->getContentSize();
            sparks->setDuration(engine::ParticleSystem::kDurationInfinity);
            sparks->setAutoRemoveOnFinish(true);
            sparks->setPosition(size.width / 2, size.height / 2);
            m_pRewardBackground->addChild(sparks, 0, 1);
        }
    }
    m_pPrizePicture = FyGameUtils::createSprite(picture);
    if (m_pPrizePicture) {
        m_pPrizePicture->setPosition(centre);
        addChild(m_pPrizePicture);
        m_pPrizePicture->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.8f, 1.2f), engine::ScaleTo::create(0.8f, 1.0f))));
    }
}

// The owner is called while the layer is still on the stage. release must stay last: it may delete
// the layer, so no member can be used after it.
void FyGameTurntableLayer::onClickClose(engine::Ref*) {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    retain();  // the callback may let go of the layer
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
    removeFromParentAndCleanup(true);
    release();
}
