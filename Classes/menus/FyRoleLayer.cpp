/*
 * Runs the role screen, where the player picks a character on the left panel and the rival's on
 * the right. init() draws everything from the stored choices. An arrow changes m_nCharacter or
 * m_nOpponent, redraws the stars and calls updateView(), which stores the choice, swaps the
 * pictures and refreshes the lock badges. applyLockRule() and onClickNext() test the same
 * conditions, one to show them and one to enforce them, so they must change together. Lock
 * messages and the host and join screens share one child tag, and a new one replaces what is open.
 */
#include "menus/FyRoleLayer.h"

#include <cstdio>
#include <string>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "FyMenuItemScale.h"
#include "FyMsgDialog.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FyVersusSetup.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"
#include "menus/FyMainScene.h"
#include "menus/FyOnlineHostLayer.h"
#include "menus/FyOnlineJoinLayer.h"
#include "rewards/FyTaskLayer.h"
#include "shell/AdsManager.h"

namespace {

// Valid indices are 0 to 9. The five stars in drawStars() hold exactly this many steps, so a
// larger count needs a new scale there.
constexpr int kHeroCount = 10;
constexpr int kChildTag = 1000;  // the tasks screen or a lock message
constexpr int kChildZ = 1000;
// The same number as kChildTag does not clash: this one is looked up on a panel, the other on the
// layer itself.
constexpr int kStarsTag = 1000;  // the star layer on a panel
constexpr float kFadeSeconds = 1.0f;

bool isChinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

void playClick() {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
}

// Gives "body0007.png" for the pattern "body00%02d.png" and index 7. Names longer than 31
// characters are cut off.
std::string indexed(const char* pattern, int index) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, index);
    return name;
}

// An unknown frame name leaves the present picture in place, and a part that was never made is
// skipped.
void showFrame(engine::Sprite* sprite, const std::string& frameName) {
    if (!sprite) return;
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName))
        sprite->setDisplayFrame(frame);
}

// The remainder keeps the sign of its left side, so -1 % 10 is -1; adding 10 and taking the
// remainder again gives 9. An index of 10 gives 0.
int wrapped(int index) {
    return (index % kHeroCount + kHeroCount) % kHeroCount;
}

}  // namespace

FyRoleLayer* FyRoleLayer::create() {
    auto* layer = new FyRoleLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyRoleLayer::init() {
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // Loaded up front; of the two versus pictures, addRole() shows the one for the current
    // language.
    textures->addImage("rolelayer/rolelayerbg.png");
    textures->addImage("rolelayer/vslight.png");
    textures->addImage("rolelayer/vslight_cn.png");

    if (engine::Sprite* bg = FyGameUtils::createSprite("rolelayer/rolelayerbg.png")) {
        bg->setPosition(win.width / 2, win.height / 2);
        addChild(bg);
    }
    if (engine::Sprite* title = FyGameUtils::createSprite("roleselect.png")) {
        title->setPosition(win.width / 2, win.height - 36);
        addChild(title);
    }
    if (engine::Sprite* coinBox = FyGameUtils::createSprite("goldnumbg.png")) {
        // Anchored at the left end, so the box reaches from 30 to 30 plus its width. A box 220
        // wide leaves 30 + 220 - 55 - 10 = 185 for the number.
        coinBox->setAnchorPoint(engine::Vec2(0, 0.5f));
        coinBox->setPosition(30, win.height - 36);
        addChild(coinBox);
        // The label starts at x 55 and keeps a margin of 10 to the box's right end.
        m_fCoinRoom = 30 + coinBox->getContentSize().width - 55 - 10;
    }
    if (engine::Sprite* coin = FyGameUtils::createSprite("goldicon.png")) {
        coin->setPosition(30, win.height - 36);
        addChild(coin);
    }
    // The atlas starts at '+', and the comma comes right after it, so the separators are drawn
    // from the same picture as the digits.
    m_pCoinLabel =
        engine::LabelAtlas::create(FyGameUtils::numberSplit(FyPublicData::getInstance()->getGold(), 3, ","),
                                   "equiplayer/goldnum.png", 19, 25, '+');
    if (m_pCoinLabel) {
        m_pCoinLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        m_pCoinLabel->setPosition(55, win.height - 36);
        addChild(m_pCoinLabel);
        // The text is already set; this call adds the shrinking that a long balance needs.
        showCoins(FyPublicData::getInstance()->getGold());
    }
    // Has to come before addMenu(), which measures the rival's panel and relabels the titles made
    // here, and before updateStar(), which draws on both panels.
    addRole();
    // addRole() gives up early without its panels, and the screen cannot work without them, so
    // create() then returns null.
    if (!m_pPlayerPanel || !m_pAiPanel) return false;
    addMenu();
    updateStar();
    return true;
}

// Both parts must be set for Next to lead anywhere. No reference is taken on the target here, so
// it has to outlive the clicks on this layer.
void FyRoleLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    m_pTarget = target;
    m_pCallback = callback;
}

void FyRoleLayer::addRole() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const bool chinese = isChinese();
    if (engine::Sprite* versus =
            FyGameUtils::createSprite(chinese ? "rolelayer/vslight_cn.png" : "rolelayer/vslight.png")) {
        versus->setPosition(win.width / 2, 0.7f * win.height);
        addChild(versus);
    }
    m_pPlayerPanel = FyGameUtils::createSprite("rolebg.png");
    m_pAiPanel = FyGameUtils::createSprite("rolebg.png");
    if (!m_pPlayerPanel || !m_pAiPanel) return;
    // The two fractions add up to 1, so the panels mirror each other about the middle: 222 and 738
    // in a 960 wide window.
    m_pPlayerPanel->setPosition(0.23125f * win.width, 0.5f * win.height);
    m_pAiPanel->setPosition(0.76875f * win.width, 0.5f * win.height);
    addChild(m_pPlayerPanel);
    addChild(m_pAiPanel);
    const engine::Size ps = m_pPlayerPanel->getContentSize();

    // Places a picture by fractions of the panel size. The player's panel is measured for both, as
    // they use the same picture. A picture that cannot be made gives null, which the later code
    // checks for.
    auto addTo = [&](engine::Sprite* panel, const char* name, float fx, float fy, int z) -> engine::Sprite* {
        engine::Sprite* sprite = FyGameUtils::createSprite(name);
        if (!sprite) return nullptr;
        sprite->setPosition(fx * ps.width, fy * ps.height);
        panel->addChild(sprite, z);
        return sprite;
    };
    m_pPlayerTitle = addTo(m_pPlayerPanel, chinese ? "you_cn.png" : "you.png", 0.5f, 0.93f, 0);
    m_pRivalTitle = addTo(m_pAiPanel, chinese ? "ai_cn.png" : "ai.png", 0.5f, 0.93f, 0);
    // The skill backgrounds sit at the inner edges of the panels: right on the player's, left on
    // the rival's.
    engine::Sprite* playerSkillBg = addTo(m_pPlayerPanel, "skilliconbg.png", 0.9f, 0.93f, 1);
    engine::Sprite* aiSkillBg = addTo(m_pAiPanel, "skilliconbg.png", 0.1f, 0.93f, 1);

    FyPublicData* data = FyPublicData::getInstance();
    m_nCharacter = data->getCheckedEquip(true, FyEquipTypeHero);
    // The index goes straight into picture names, so it has to be in range before any sprite is
    // made.
    if (m_nCharacter < 0 || m_nCharacter >= kHeroCount) {
        // A damaged config row: the first character, stored so that the match agrees.
        engine::log("FyRoleLayer: stored character %d is not one of the ten; choosing 0", m_nCharacter);
        m_nCharacter = 0;
        data->setCheckedEquip(true, FyEquipTypeHero, 0);
    }
    // An opponent out of range is wrapped and not reset, so 12 becomes 2.
    m_nOpponent = wrapped(data->getCheckedEquip(false, FyEquipTypeHero));
    // These are the highest free indices, not counts: with 3 stored, characters 0 to 3 are open
    // and 4 is locked. They are read once here, before applyLockRule() needs them.
    m_nUnlock1 = FyPrefs::read(FyPrefs::kUnlock1);
    m_nUnlock2 = FyPrefs::read(FyPrefs::kUnlock2);

    // The player's character faces the opponent.
    m_pPlayerBody = addTo(m_pPlayerPanel, indexed("body00%02d.png", m_nCharacter).c_str(), 0.5f, 0.5f, 0);
    // The mirroring belongs to the sprite, so it stays when showFrame() changes the picture later.
    if (m_pPlayerBody) m_pPlayerBody->setScaleX(-1.0f);
    m_pAiBody = addTo(m_pAiPanel, indexed("body00%02d.png", m_nOpponent).c_str(), 0.5f, 0.5f, 0);

    // Puts the skill picture a little above the middle of its background; without a background
    // there is no icon either.
    auto addSkill = [](engine::Sprite* background, int index) -> engine::Sprite* {
        if (!background) return nullptr;
        engine::Sprite* icon = FyGameUtils::createSprite(indexed("skill_icon%02d.png", index));
        if (!icon) return nullptr;
        const engine::Size bs = background->getContentSize();
        icon->setPosition(0.5f * bs.width, 0.52f * bs.height);
        background->addChild(icon);
        return icon;
    };
    m_pPlayerSkill = addSkill(playerSkillBg, m_nCharacter);
    m_pAiSkill = addSkill(aiSkillBg, m_nOpponent);

    // Both locks are made whatever the choice is; from then on applyLockRule() only shows or hides
    // them.
    m_pPlayerLock = addTo(m_pPlayerPanel, "rolelock.png", 0.5f, 0.35f, 0);
    m_pAiLock = addTo(m_pAiPanel, "rolelock.png", 0.5f, 0.35f, 0);
    applyLockRule();
}

void FyRoleLayer::addMenu() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(getModalPriority());
    addChild(m_pMenu);

    m_pBackItem = FyGameUtils::createMenuItemSprite("btn_back.png", "btn_back_clicked.png", this,
                                                    menu_selector(FyRoleLayer::onClickBack), m_pMenu, 1.0f);
    // Starting values for the case that the back button cannot be made: the task button is placed
    // from them and then lands near the corner.
    engine::Vec2 back(win.width - 10, win.height - 10);
    engine::Size backSize;
    if (m_pBackItem) {
        backSize = m_pBackItem->getContentSize();
        back = engine::Vec2(win.width - 10 - backSize.width / 2, win.height - 10 - backSize.height / 2);
        m_pBackItem->setPosition(back);
    }
    const char* taskPicture = isChinese() ? "btn_taskicon2_cn.png" : "btn_taskicon2_en.png";
    m_pTaskItem = FyGameUtils::createMenuItemSprite(taskPicture, taskPicture, this,
                                                    menu_selector(FyRoleLayer::onClickTask), m_pMenu, 1.0f);
    if (m_pTaskItem) {
        const engine::Size ts = m_pTaskItem->getContentSize();
        // Leaves a gap of 40 to the back button. In a 960 wide window, a back button 100 wide is
        // centred at 900, and a task button 80 wide at 900 - 50 - 40 - 40 = 770.
        m_pTaskItem->setPosition(back.x - backSize.width / 2 - 40 - ts.width / 2, back.y);
        addTaskBadge();
    }
    m_pNextItem = FyGameUtils::createMenuItemSprite("btn_next.png", "btn_next_clicked.png", this,
                                                    menu_selector(FyRoleLayer::onClickNext), m_pMenu, 1.0f);
    if (m_pNextItem) {
        m_pNextItem->setFocusOrder(-1);  // keys start on the way on
        const engine::Size ns = m_pNextItem->getContentSize();
        m_pNextItem->setPosition(win.width - 10 - ns.width / 2, ns.height / 2 + 10);
    }

    // Under the panels, between them: the rival is the computer or a second person.
    m_pRivalToggle = FyGameUtils::createMenuItemToggle("btn_rival_p2.png", "btn_rival_ai.png", this,
                                                       menu_selector(FyRoleLayer::onClickRival), m_pMenu,
                                                       1.0f, FyVersusSetup::isVersus());
    if (m_pRivalToggle) {
        // The switch goes halfway between the window's bottom and the panel's lower edge. A panel
        // 440 high in a window of 640 ends at 320 - 220 = 100, so the switch sits at 50.
        const float panelBottom =
            0.5f * win.height - (m_pAiPanel ? m_pAiPanel->getContentSize().height / 2 : 220.0f);
        m_pRivalToggle->setPosition(win.width / 2, panelBottom / 2);
        // Called only once the switch is in place, because the buttons are measured from its left
        // edge.
        addOnlineButtons(panelBottom / 2);
    }
    // Needed even without a switch: it also sets the titles to match the mode left over from
    // before.
    showRival();

    struct Arrow {
        engine::SEL_MenuHandler handler;
        float fx;
        float scaleX, scaleY;
    };
    // One picture serves all four arrows, flipped by negative scales. The first two turn the
    // player's character, the last two the opponent, and the positions mirror each other: 0.042 +
    // 0.958 and 0.42 + 0.58 both make 1.
    const Arrow arrows[4] = {
        {menu_selector(FyRoleLayer::onClickArrowL1), 0.042f, 1, 1},
        {menu_selector(FyRoleLayer::onClickArrowR1), 0.42f, -1, -1},
        {menu_selector(FyRoleLayer::onClickArrowL2), 0.58f, 1, 1},
        {menu_selector(FyRoleLayer::onClickArrowR2), 0.958f, -1, 1},
    };
    for (int i = 0; i < 4; ++i) {
        FyMenuItemScale* item =
            FyGameUtils::createMenuItemScale("btn_arrow.png", this, arrows[i].handler, m_pMenu, 1.0f, true);
        // An arrow that cannot be made is left out, and the others keep their own places in
        // m_pArrows.
        if (!item) continue;
        item->setPosition(arrows[i].fx * win.width, 0.4f * win.height);
        item->setScaleX(arrows[i].scaleX);
        item->setScaleY(arrows[i].scaleY);
        m_pArrows[i] = item;
    }
}

// Only when tasks are waiting now; later changes update it but never create it.
void FyRoleLayer::addTaskBadge() {
    const int completed = FyPublicData::getInstance()->getCompletedTaskCount();
    // With no badge made, callbackGetTaskRewards() later updates the coins only.
    if (completed <= 0) return;
    m_pTaskBadge = FyGameUtils::createSprite("task_tips.png");
    if (!m_pTaskBadge) return;
    const engine::Size ts = m_pTaskItem->getContentSize();
    m_pTaskBadge->setPosition(0.98f * ts.width, 0.35f * ts.height);
    m_pTaskBadge->setScale(0.7f);
    m_pTaskItem->addChild(m_pTaskBadge);
    m_pTaskCountLabel =
        engine::LabelAtlas::create(FyGameUtils::int2string(completed), "common/tasknum.png", 18, 21, '+');
    if (m_pTaskCountLabel) {
        const engine::Size bs = m_pTaskBadge->getContentSize();
        m_pTaskCountLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pTaskCountLabel->setPosition(bs.width / 2, bs.height / 2);
        // Fitted to the badge here and again after each change of the number, as the number of
        // digits may differ.
        FyGameUtils::fitCountOnBadge(m_pTaskCountLabel, m_pTaskBadge);
        m_pTaskBadge->addChild(m_pTaskCountLabel);
    }
}

// Reads the two members and not the stored data, so the arrow handlers may call it before
// updateView() has stored anything.
void FyRoleLayer::updateStar() {
    drawStars(m_pPlayerPanel, m_nCharacter);
    drawStars(m_pAiPanel, m_nOpponent);
}

// Each star2.png counts two steps and star1.png one, and together they make index + 1. Index 0
// shows a single star1.png, index 4 two star2.png and a star1.png (5 steps), index 9 five
// star2.png (10 steps).
void FyRoleLayer::drawStars(engine::Sprite* panel, int index) {
    if (!panel) return;
    // The stars hang on one tagged layer, so the old row goes in a single step and rows do not
    // pile up with every arrow press.
    if (panel->getChildByTag(kStarsTag)) panel->removeChildByTag(kStarsTag, true);
    const engine::Size ps = panel->getContentSize();
    engine::Layer* stars = engine::Layer::create();
    stars->setContentSize(ps);
    panel->addChild(stars, 0, kStarsTag);
    // Five stars 40 apart span 160, so the first is 80 left of the middle and the third exactly on
    // it.
    const float x0 = ps.width / 2 - 80;
    const float y = 0.09f * ps.height;
    const int full = index / 2;
    for (int i = 0; i < 5; ++i) {
        const engine::Vec2 at(x0 + 40 * i, y);
        // An empty star lies under every position, and the covering one is drawn on top of it.
        if (engine::Sprite* empty = FyGameUtils::createSprite("star0.png")) {
            empty->setPosition(at);
            stars->addChild(empty);
        }
        const char* cover = nullptr;
        if (i < full) {
            cover = "star2.png";
        } else if (i == full) {
            // Only the star after the full ones depends on odd or even: index 5 covers it with
            // star2.png, index 4 with star1.png.
            cover = index % 2 ? "star2.png" : "star1.png";
        }
        if (!cover) continue;
        if (engine::Sprite* star = FyGameUtils::createSprite(cover)) {
            star->setPosition(at);
            stars->addChild(star);
        }
    }
}

void FyRoleLayer::updateView() {
    FyPublicData* data = FyPublicData::getInstance();
    // The stored value serves as the record of what is drawn, so only the side that changed is
    // redrawn. Storing a new index before this call would make the two equal and leave the old
    // pictures standing.
    if (m_nCharacter != data->getCheckedEquip(true, FyEquipTypeHero)) {
        data->setCheckedEquip(true, FyEquipTypeHero, m_nCharacter);
        showFrame(m_pPlayerSkill, indexed("skill_icon%02d.png", m_nCharacter));
        showFrame(m_pPlayerBody, indexed("body00%02d.png", m_nCharacter));
    }
    if (m_nOpponent != data->getCheckedEquip(false, FyEquipTypeHero)) {
        data->setCheckedEquip(false, FyEquipTypeHero, m_nOpponent);
        showFrame(m_pAiSkill, indexed("skill_icon%02d.png", m_nOpponent));
        showFrame(m_pAiBody, indexed("body00%02d.png", m_nOpponent));
    }
    // Outside both conditions, because a change of the player's character can lock or free the
    // rival's side too.
    applyLockRule();
}

// The badges say what Next will answer: a character past "Unlock1" is locked, and so is its
// opponent; an opponent past "Unlock2" is locked whatever the character.
// A second person is no opponent to beat: the rival side takes any unlocked character.
void FyRoleLayer::applyLockRule() {
    const bool characterLocked = m_nCharacter > m_nUnlock1;
    if (m_pPlayerLock) m_pPlayerLock->setVisible(characterLocked);
    // Take limits of 3 for the player and 5 for the opponent, and character 2 against opponent 5.
    // Against the computer the rival is free, since 5 is not past 5; with a second person it is
    // locked, since 5 is past 3.
    const bool rivalLocked =
        isVersus() ? m_nOpponent > m_nUnlock1 : (characterLocked || m_nOpponent > m_nUnlock2);
    if (m_pAiLock) m_pAiLock->setVisible(rivalLocked);
}

// Asked afresh each time and not kept in a member, so the screen follows the setup that the match
// will use.
bool FyRoleLayer::isVersus() const {
    return FyVersusSetup::isVersus();
}

void FyRoleLayer::onClickRival(engine::Ref*) {
    playClick();
    // The setup holds the mode; the switch only displays it. showRival() then sets the switch from
    // the setup, so the two cannot drift apart.
    FyVersusSetup::next().versus = !FyVersusSetup::next().versus;
    showRival();
    // The rival's lock depends on the mode, so it may change although no character did.
    applyLockRule();
}

void FyRoleLayer::showRival() {
    const bool versus = isVersus();
    // Index 0 stands for two people, 1 for the computer.
    if (m_pRivalToggle) m_pRivalToggle->setSelectedIndex(versus ? 0 : 1);
    const bool chinese = isChinese();
    showFrame(m_pRivalTitle,
              versus ? (chinese ? "p2_cn.png" : "p2.png") : (chinese ? "ai_cn.png" : "ai.png"));
    // Two people: "you" would mean either.
    showFrame(m_pPlayerTitle,
              versus ? (chinese ? "p1_cn.png" : "p1.png") : (chinese ? "you_cn.png" : "you.png"));
}

// Left of the rival switch, the way a finger reads them: host, then join.
void FyRoleLayer::addOnlineButtons(float y) {
    m_pHostItem = FyGameUtils::createMenuItemSprite("btn_host.png", "btn_host_clicked.png", this,
                                                    menu_selector(FyRoleLayer::onClickHost), m_pMenu, 1.0f);
    m_pJoinItem = FyGameUtils::createMenuItemSprite("btn_join.png", "btn_join_clicked.png", this,
                                                    menu_selector(FyRoleLayer::onClickJoin), m_pMenu, 1.0f);
    if (!m_pHostItem || !m_pJoinItem) return;
    // Works leftwards from the switch, with gaps of 20 and 15. If the switch begins at 420 and
    // both buttons are 100 wide, join is centred at 350 and host at 420 - 20 - 100 - 15 - 50 =
    // 235.
    const float rivalLeft = m_pRivalToggle->getPositionX() - m_pRivalToggle->getContentSize().width / 2;
    const float width = m_pJoinItem->getContentSize().width;
    m_pJoinItem->setPosition(rivalLeft - 20 - width / 2, y);
    m_pHostItem->setPosition(rivalLeft - 20 - width - 15 - m_pHostItem->getContentSize().width / 2, y);
}

// The other side brings its own character; only this machine's must be unlocked.
void FyRoleLayer::onClickHost(engine::Ref*) {
    playClick();
    if (m_nUnlock1 < m_nCharacter) {
        showLockMessage("lockme");
        return;
    }
    // Cleared first, so that the tag finds a single child and two screens do not lie on top of
    // each other.
    if (getChildByTag(kChildTag)) removeChildByTag(kChildTag, true);
    if (FyOnlineHostLayer* host = FyOnlineHostLayer::create()) addChild(host, kChildZ, kChildTag);
}

void FyRoleLayer::onClickJoin(engine::Ref*) {
    playClick();
    // The same test as for hosting: the opponent chosen on this screen plays no part in an online
    // match.
    if (m_nUnlock1 < m_nCharacter) {
        showLockMessage("lockme");
        return;
    }
    if (getChildByTag(kChildTag)) removeChildByTag(kChildTag, true);
    if (FyOnlineJoinLayer* join = FyOnlineJoinLayer::create()) addChild(join, kChildZ, kChildTag);
}

// The arrows do not stop at locked characters: these can be looked at and are stored like the
// others. The refusal comes only with Next, Host or Join.
void FyRoleLayer::onClickArrowR1(engine::Ref*) {
    // A step right from 9 leads to 0.
    m_nCharacter = wrapped(m_nCharacter + 1);
    updateStar();
    updateView();
}
void FyRoleLayer::onClickArrowL1(engine::Ref*) {
    // A step left from 0 leads to 9.
    m_nCharacter = wrapped(m_nCharacter - 1);
    updateStar();
    updateView();
}
void FyRoleLayer::onClickArrowR2(engine::Ref*) {
    m_nOpponent = wrapped(m_nOpponent + 1);
    updateStar();
    updateView();
}
void FyRoleLayer::onClickArrowL2(engine::Ref*) {
    m_nOpponent = wrapped(m_nOpponent - 1);
    updateStar();
    updateView();
}

void FyRoleLayer::onClickNext(engine::Ref*) {
    playClick();
    // The advertisement and the events come before the lock test, so they also happen when the
    // choice is then refused.
    if (AdsManager::isExistInterstitial(12)) {
        AdsManager::showInterstitial();
        AdsManager::uploadEvent("ClickNextButtonAd");
    }
    AdsManager::uploadEvent("ClickButtonNext");
    // The player's own lock is answered first, so with both sides locked the message is "lockme".
    // Against a second person both characters obey the player's limit, and "lockai" can appear
    // only against the computer.
    if (m_nUnlock1 < m_nCharacter || (isVersus() && m_nUnlock1 < m_nOpponent)) {
        showLockMessage("lockme");
    } else if (!isVersus() && m_nUnlock2 < m_nOpponent) {
        showLockMessage("lockai");
    } else if (m_pTarget && m_pCallback) {
        (m_pTarget->*m_pCallback)(this);
    }
}

void FyRoleLayer::showLockMessage(const char* key) {
    // Pressing Next repeatedly on a locked character replaces the message instead of stacking a
    // new one.
    if (getChildByTag(kChildTag)) removeChildByTag(kChildTag, true);
    FyMsgDialog* message =
        FyMsgDialog::create("btn_cancle", FyInterNational::getLocalizedString(key), getModalPriority());
    if (message) addChild(message, kChildZ, kChildTag);
}

void FyRoleLayer::onClickTask(engine::Ref*) {
    playClick();
    if (AdsManager::isExistInterstitial(10)) {
        AdsManager::showInterstitial();
        AdsManager::uploadEvent("ClickTaskButtonAd");
    }
    AdsManager::uploadEvent("ClickButtonTask");
    openTaskLayer();
}

void FyRoleLayer::openTaskLayer() {
    FyTaskLayer* tasks = FyTaskLayer::create();
    if (!tasks) return;
    // Lets the tasks screen report collected rewards, so that the coins and the badge here are
    // brought up to date.
    tasks->setCallBack(this, callfuncO_selector(FyRoleLayer::callbackGetTaskRewards));
    addChild(tasks, kChildZ, kChildTag);
}

void FyRoleLayer::onClickBack(engine::Ref*) {
    playClick();
    goBackToMainMenu();
}

void FyRoleLayer::goBackToMainMenu() {
    // The fade takes a second, in which the button still exists; a second press must not build and
    // start another main menu. The flag is not reset, since this screen is on its way out.
    if (m_bLeaving) return;
    m_bLeaving = true;
    engine::Director::getInstance()->replaceSceneWithFade(FyMainScene::createScene(), kFadeSeconds);
}

void FyRoleLayer::callbackGetTaskRewards(engine::Ref*) {
    FyPublicData* data = FyPublicData::getInstance();
    showCoins(data->getGold());
    // No badge exists if no task was waiting when the screen was built.
    if (!m_pTaskBadge) return;
    const int completed = data->getCompletedTaskCount();
    // Hidden and not removed at zero, so it can come back with a later count. The number is left
    // alone then, as nobody sees it.
    m_pTaskBadge->setVisible(completed >= 1);
    if (m_pTaskCountLabel) {
        m_pTaskCountLabel->setVisible(completed >= 1);
        if (completed >= 1) {
            m_pTaskCountLabel->setString(FyGameUtils::int2string(completed));
            FyGameUtils::fitCountOnBadge(m_pTaskCountLabel, m_pTaskBadge);
        }
    }
}

// The whole balance, up to 2,147,483,647, inside the coin box: a number longer than the box is
// drawn smaller rather than past its end.
void FyRoleLayer::showCoins(int coins) {
    if (!m_pCoinLabel) return;
    m_pCoinLabel->setString(FyGameUtils::numberSplit(coins, 3, ","));
    // The content size does not include the scale, so repeated calls do not shrink the label
    // further and further.
    const float width = m_pCoinLabel->getContentSize().width;
    // With room for 185, a number 250 wide is drawn at 185 / 250 = 0.74, and a shorter one returns
    // to full size. A room of zero or less switches the shrinking off.
    m_pCoinLabel->setScale(m_fCoinRoom > 0 && width > m_fCoinRoom ? m_fCoinRoom / width : 1.0f);
}
