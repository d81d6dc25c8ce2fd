/*
 * Lets the autoplay bot play a match that has no screen. Most calls pass straight on to the
 * headless match or its model. The gift box takes more: the constructor hands the match a callback
 * that puts a real gift box layer under the match's root, dialog() finds it there by its tag,
 * openGiftBox() works its buttons, and GiftBoxCloser tells the match the outcome.
 */
#include "match/FyBotHeadless.h"

#include "engine/scene/MenuItemSprite.h"
#include "match/FyAutoplayBot.h"
#include "match/FyCourt.h"
#include "match/FyHeadlessMatch.h"
#include "match/actors/FyGamePlayer.h"
#include "rewards/FyGiftBoxLayer.h"

namespace {
// Hears the gift box close and tells the match what it gave, as the screen's callback does.
class GiftBoxCloser : public engine::Node {
public:
    static GiftBoxCloser* create(FyHeadlessMatch* match) {
        auto* closer = new GiftBoxCloser();
        if (!closer->init()) {
            delete closer;
            return nullptr;
        }
        closer->m_pMatch = match;
        closer->autorelease();
        return closer;
    }
    void closed(engine::Ref* layer) {
        // A layer of another type casts to null and is reported as no win ball.
        auto* box = dynamic_cast<FyGiftBoxLayer*>(layer);
        m_pMatch->giftBoxClosed(box && box->m_nGiftKind == FyGiftBoxLayer::kGiftWinBall);
    }
    const char* typeName() const override { return "GiftBoxCloser"; }

private:
    FyHeadlessMatch* m_pMatch = nullptr;  // not retained
};

// A hidden ancestor hides the item too, so the walk goes up to the top. A null item skips the loop
// and answers false.
bool shown(const engine::MenuItem* item) {
    for (const engine::Node* node = item; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return item && item->isEnabled();
}
}  // namespace

FyAutoplayBot* FyAutoplayBot::create(FyHeadlessMatch* match, Side side) {
    if (!match) return nullptr;
    return create(std::make_unique<FyBotHeadless>(match), side);
}

FyBotHeadless::FyBotHeadless(FyHeadlessMatch* match) : m_pMatch(match) {
    // The callback captures the match and not this view, so it does not depend on the view still
    // existing.
    m_pMatch->setGiftBoxOffer([match]() {
        engine::Node* root = match->root();
        FyGiftBoxLayer* layer = root ? FyGiftBoxLayer::create() : nullptr;
        GiftBoxCloser* closer = layer ? GiftBoxCloser::create(match) : nullptr;
        // One check covers each way to fail: without a root there is no layer, and without a layer
        // no closer. False means no box was raised.
        if (!closer) return false;
        // The closer rides on the layer, which calls it before it goes.
        layer->addChild(closer);
        layer->setCallBack(closer, callfuncO_selector(GiftBoxCloser::closed));
        root->addChild(layer, 0, kTagGiftBox);
        return true;
    });
}

FyGamePlayer* FyBotHeadless::player(Side side) const {
    return m_pMatch->model().player(side);
}

FyGameBall* FyBotHeadless::ball() const {
    return m_pMatch->model().ball();
}

int FyBotHeadless::ballPhase() const {
    return m_pMatch->model().phase();
}

bool FyBotHeadless::isPointOver() const {
    return m_pMatch->model().rally().pointOver;
}

bool FyBotHeadless::isRallyStopped() const {
    return m_pMatch->model().rally().stopped;
}

bool FyBotHeadless::isMatchOver() const {
    return m_pMatch->isOver();
}

int FyBotHeadless::hits() const {
    const FyMatchSummary& summary = m_pMatch->summary();
    // Both sides are summed, so the count the bot's skill observes moves whichever side hits.
    return summary.hits[0] + summary.hits[1];
}

bool FyBotHeadless::isTutorial() const {
    return m_pMatch->model().tutorial().on;
}

int FyBotHeadless::tutorialStep() const {
    return m_pMatch->model().tutorial().step;
}

bool FyBotHeadless::mayArmSkill(Side side) const {
    if (side == Side::Player1) return m_pMatch->skillOffered();
    return m_pMatch->model().mayArmSuperHit(side);
}

bool FyBotHeadless::pressControl(FyMatchControl control) {
    return m_pMatch->pressControl(control);
}

void FyBotHeadless::releaseControl(FyMatchControl control) {
    m_pMatch->releaseControl(control);
}

void FyBotHeadless::addInputSource(Side side, FyMatchInputSource* source) {
    m_pMatch->addInputSource(side, source);
}

void FyBotHeadless::removeInputSource(Side side, FyMatchInputSource* source) {
    m_pMatch->removeInputSource(side, source);
}

FyBotView::Dialog FyBotHeadless::dialog() {
    engine::Node* root = m_pMatch->root();
    // With no other dialog reported, the bot's handling of rate, result and person dialogs is
    // never reached through this view.
    return root && root->getChildByTag(kTagGiftBox) ? Dialog::GiftBox : Dialog::None;
}

void FyBotHeadless::openGiftBox() {
    engine::Node* root = m_pMatch->root();
    auto* gift = root ? dynamic_cast<FyGiftBoxLayer*>(root->getChildByTag(kTagGiftBox)) : nullptr;
    if (!gift) return;
    // One button at most is pressed per call, the open button first. The bot calls again after
    // another kDialogDelay polls while the layer is still there, so a later call can reach the
    // play button, and a call that finds neither shown simply does nothing.
    if (shown(gift->getOpenButton())) {
        gift->getOpenButton()->activate();
    } else if (shown(gift->getPlayButton())) {
        gift->getPlayButton()->activate();
    }
}
