/*
 * Builds and runs the panel that closes a two-player match: a dimmed modal layer with a background
 * picture, two lines of text and two buttons. endMatch() books the win before it builds the layer,
 * because init() reads the win counts for the record line and they must already include the match
 * just ended. The buttons and the back key share the m_bChosen flag, so the first choice is the
 * only one that takes effect.
 */
#include "match/FyVersusResultLayer.h"

#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "data/FyVersusSetup.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "menus/FyMainScene.h"

namespace {
constexpr const char* kBackground = "gamelayer/versus_bg.png";
const engine::Color3B kTextColour(75, 21, 41);
constexpr float kFadeSeconds = 0.5f;

// Replaces the first "%s" only; at + 2 skips the two characters of the mark. "%s wins!" with
// "Player 1" gives "Player 1 wins!", and a pattern without the mark comes back unchanged.
std::string fill(const std::string& pattern, const std::string& value) {
    const size_t at = pattern.find("%s");
    return at == std::string::npos ? pattern : pattern.substr(0, at) + value + pattern.substr(at + 2);
}
}  // namespace

FyVersusResultLayer* FyVersusResultLayer::create(int winner) {
    // Whatever is not 1 counts as player 1's win, so m_nWinner is 0 or 1 and agrees with what
    // endMatch() records.
    auto* layer = new FyVersusResultLayer(winner == 1 ? 1 : 0);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

FyVersusResultLayer* FyVersusResultLayer::endMatch(engine::Node* match, int winner, int z) {
    FyVersusRecord::addWin(winner == 1 ? 1 : 0);
    FyVersusResultLayer* layer = create(winner);
    if (layer && match) match->addChild(layer, z);
    return layer;
}

bool FyVersusResultLayer::init() {
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, kDialogDimOpacity))) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* bg = FyGameUtils::createSprite(kBackground);
    if (!bg) return false;
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);
    const engine::Size bs = bg->getContentSize();

    const std::string player =
        FyInterNational::getLocalizedString(m_nWinner == 0 ? "controls_player1" : "controls_player2");
    m_pWinner =
        engine::LabelTTF::create(fill(FyInterNational::getLocalizedString("versus_won"), player), "", 44.0f);
    char record[160];
    // The localized text is itself the format, so each translation must take the two win counts in
    // this order, player 1 first. Text beyond 159 characters is cut off.
    std::snprintf(record, sizeof record, FyInterNational::getLocalizedString("versus_record").c_str(),
                  FyVersusRecord::wins(0), FyVersusRecord::wins(1));
    m_pRecord = engine::LabelTTF::create(record, "", 26.0f);
    if (!m_pWinner || !m_pRecord) return false;
    m_pWinner->setColor(kTextColour);
    // The labels are children of the background, so positions are fractions of its size, not the
    // window's: on a picture 600 high the winner line sits at 450 and the record at 312.
    m_pWinner->setPosition(bs.width / 2, 0.75f * bs.height);
    bg->addChild(m_pWinner);
    m_pRecord->setColor(kTextColour);
    m_pRecord->setPosition(bs.width / 2, 0.52f * bs.height);
    bg->addChild(m_pRecord);

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(getModalPriority());
    bg->addChild(menu);
    m_pRematch =
        FyGameUtils::createMenuItemSprite("btn_rematch.png", "btn_rematch_clicked.png", this,
                                          menu_selector(FyVersusResultLayer::onClickRematch), menu, 1.0f);
    m_pBack = FyGameUtils::createMenuItemSprite("btn_versus_back.png", "btn_versus_back_clicked.png", this,
                                                menu_selector(FyVersusResultLayer::onClickBack), menu, 1.0f);
    if (!m_pRematch || !m_pBack) return false;
    m_pRematch->setPosition(0.3f * bs.width, 0.2f * bs.height);
    m_pRematch->setFocusOrder(-1);  // keys start on playing again
    m_pBack->setPosition(0.7f * bs.width, 0.2f * bs.height);
    setKeypadEnabled(true);
    return true;
}

void FyVersusResultLayer::keyBackClicked() {
    onClickBack(nullptr);
}

void FyVersusResultLayer::onClickRematch(engine::Ref*) {
    if (m_bChosen) return;
    m_bChosen = true;
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    if (m_rematch) m_rematch();
}

void FyVersusResultLayer::onClickBack(engine::Ref*) {
    // Tested before the sound and the handler, so a second tap, or the back key after Rematch,
    // does nothing while the scene is still changing.
    if (m_bChosen) return;
    m_bChosen = true;
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    if (m_back) {
        m_back();
        return;
    }
    FyVersusSetup::reset();
    engine::Director::getInstance()->replaceSceneWithFade(FyMainScene::createScene(), kFadeSeconds);
}
