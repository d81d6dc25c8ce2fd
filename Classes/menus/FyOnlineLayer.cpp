/*
 * Runs what the online screens have in common. initWithTitle() builds the panel, menu, Cancel
 * button and waiting mark, while the status label is left to the subclass. startWaiting() sets
 * m_bWaiting, and from then on update() polls FyOnlineStarter until it reports a start or a
 * failure. Two flags steer the rest: m_bWaiting means a connection is pending and must be
 * cancelled if the screen goes, m_bClosed that the screen is finished. The static functions
 * translate the session's English reasons and need no instance.
 */
#include "menus/FyOnlineLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "FyMsgDialog.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "shell/FyOnlineStarter.h"

namespace {

constexpr const char* kPanel = "common/onlinebg.png";
constexpr int kEndedMessageZ = 1000;
constexpr float kTitleSize = 34.0f;
constexpr float kTitleTop = 40.0f;
constexpr float kMarkRadius = 15.0f;
constexpr float kMarkDegreesPerFrame = 6.0f;
const engine::Color3B kTextColour(75, 21, 41);
const engine::Color3B kFailureColour(190, 30, 30);

// A translation that lacks the placeholder is returned as it is, so the value is then simply not
// shown.
std::string filled(std::string text, const char* field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(field), value);
    return text;
}

// With a start position of 0, rfind can match only at the very beginning, so the rest of the text
// is not searched.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

// Tries the version numbers first, then the fixed phrases, then the two phrases that end in an
// address. An empty translation falls through to the next attempt, so the worst case is the
// English reason itself.
std::string FyOnlineLayer::reasonText(const std::string& reason) {
    // Another version: its two numbers, in this language's sentence.
    unsigned mine = 0, theirs = 0;
    // Both numbers must be read: a reason that breaks off after the first gives 1 and is not taken
    // as a mismatch.
    if (std::sscanf(reason.c_str(), "version mismatch: this program is version %u, the other side's is %u",
                    &mine, &theirs) == 2 ||
        std::sscanf(reason.c_str(),
                    "protocol mismatch: this program speaks protocol %u, the other side's protocol %u", &mine,
                    &theirs) == 2) {
        std::string text = FyInterNational::getLocalizedString("online_reason_version");
        if (!text.empty())
            return filled(filled(text, "{mine}", std::to_string(mine)), "{theirs}", std::to_string(theirs));
    }
    static const std::pair<const char*, const char*> known[] = {
        {"game data mismatch", "online_reason_data"},
        {"connection lost", "online_reason_lost"},
        {"out of sync", "online_reason_sync"},
        {"the other side left", "online_reason_left"},
        {"left", "online_reason_left"},
    };
    // Only the beginning has to match, so a reason with further details after the phrase still
    // finds its sentence.
    for (const auto& [prefix, key] : known) {
        if (!startsWith(reason, prefix)) continue;
        const std::string text = FyInterNational::getLocalizedString(key);
        if (!text.empty()) return text;
    }
    // What follows the prefix is the address: "no answer from myhost" loses its first 15
    // characters and fills {address} with "myhost".
    for (const char* prefix : {"could not reach ", "no answer from "}) {
        if (!startsWith(reason, prefix)) continue;
        const std::string text = FyInterNational::getLocalizedString("online_reason_answer");
        if (!text.empty())
            return filled(text, "{address}", reason.substr(std::char_traits<char>::length(prefix)));
    }
    return reason;
}

void FyOnlineLayer::tellEnded(engine::Node* screen, const std::string& reason) {
    const std::string text =
        filled(FyInterNational::getLocalizedString("online_ended"), "{reason}", reasonText(reason));
    if (FyMsgDialog* message = FyMsgDialog::create("btn_versus_back", text, kDialogPriority))
        screen->addChild(message, kEndedMessageZ);
}

// The panel has to exist before the first addText(), which hangs its label on it. A missing panel
// or Cancel button makes the whole initialisation fail, and the subclass must pass that on.
bool FyOnlineLayer::initWithTitle(const char* titleKey) {
    // The layer's own colour is fully transparent; the dimming is asked of addDialogPanel()
    // instead.
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    m_pPanel = FyGameUtils::addDialogPanel(this, kPanel, kDialogDimOpacity);
    if (!m_pPanel) return false;
    const engine::Size ps = m_pPanel->getContentSize();
    addText(FyInterNational::getLocalizedString(titleKey), kTitleSize, ps.width / 2, ps.height - kTitleTop);

    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(getModalPriority());
    m_pPanel->addChild(m_pMenu);
    m_pCancelItem =
        FyGameUtils::createMenuItemSprite("btn_cancle.png", "btn_cancle_clicked.png", this,
                                          menu_selector(FyOnlineLayer::onClickCancel), m_pMenu, 1.0f);
    if (!m_pCancelItem) return false;
    m_pCancelItem->setFocusOrder(2);

    // Eight dots, each fainter than the one before, turning while the screen waits.
    m_pWaitingMark = engine::DrawNode::create();
    for (int i = 0; i < kWaitingMarkDots; ++i) {
        // The dots sit 360 / 8 = 45 degrees apart, and their alpha falls from 1.0 for the first to
        // 0.3 for the last.
        const float angle = 6.2831853f * static_cast<float>(i) / kWaitingMarkDots;
        const float alpha = 1.0f - 0.1f * static_cast<float>(i);
        m_pWaitingMark->drawDot(engine::Vec2(std::cos(angle), std::sin(angle)) * kMarkRadius, 4.0f,
                                engine::Color4F(0.55f, 0.29f, 0.17f, alpha));
    }
    m_pWaitingMark->setVisible(false);
    m_pPanel->addChild(m_pWaitingMark, 1);
    // Scheduled for the screen's whole life; update() returns at once while nothing is waiting.
    scheduleUpdate();
    return true;
}

// Needs m_pPanel. Returns null if the label cannot be made, which showStatus() and startWaiting()
// tolerate for the status line.
engine::LabelTTF* FyOnlineLayer::addText(const std::string& text, float size, float x, float y, float width,
                                         float height) {
    engine::LabelTTF* label =
        width > 0 ? engine::LabelTTF::create(text, "", size, engine::Size(width, height),
                                             engine::TextHAlignment::Center, engine::TextVAlignment::Center)
                  : engine::LabelTTF::create(text, "", size);
    if (!label) return nullptr;
    label->setColor(kTextColour);
    label->setPosition(x, y);
    m_pPanel->addChild(label, 1);
    return label;
}

void FyOnlineLayer::showStatus(const std::string& text, bool failure) {
    if (!m_pStatus) return;
    m_pStatus->setString(text);
    // Set on every call, so a normal message after a failure loses the red again.
    m_pStatus->setColor(failure ? kFailureColour : kTextColour);
}

void FyOnlineLayer::startWaiting(const std::string& text) {
    m_bWaiting = true;
    showStatus(text, false);
    if (m_pWaitingMark && m_pStatus) {
        // Just before the text's first line, which is centred in the status box.
        float width = m_pStatus->getContentSize().width;
        // The status label's own size is its wrapping box, so the text is measured on a one-line
        // label that is never added to the panel. Text wider than the box wraps, hence the smaller
        // of the two. A 180 wide text puts the mark 90 + 15 + 16 = 121 left of the centre.
        if (engine::LabelTTF* line = engine::LabelTTF::create(text, "", m_pStatus->getFontSize()))
            width = std::min(width, line->getContentSize().width);
        m_pWaitingMark->setVisible(true);
        m_pWaitingMark->setPosition(m_pStatus->getPositionX() - width / 2 - kMarkRadius - 16,
                                    m_pStatus->getPositionY());
    }
}

// Shows the mark where the last startWaiting() placed it, since the text has not changed.
void FyOnlineLayer::resumeWaiting() {
    m_bWaiting = true;
    if (m_pWaitingMark) m_pWaitingMark->setVisible(true);
}

// Does not tell the starter: whoever gives up a pending connection must also call cancel().
void FyOnlineLayer::stopWaiting() {
    m_bWaiting = false;
    if (m_pWaitingMark) m_pWaitingMark->setVisible(false);
}

bool FyOnlineLayer::isWaitingMarkShown() const {
    return m_pWaitingMark && m_pWaitingMark->isVisible();
}

void FyOnlineLayer::showFailure(const std::string& reason) {
    std::string text = FyInterNational::getLocalizedString("online_failed");
    const size_t at = text.find("{reason}");
    // 8 is the length of "{reason}".
    if (at != std::string::npos) text.replace(at, 8, reasonText(reason));
    showStatus(text, true);
}

void FyOnlineLayer::update(float) {
    if (!m_bWaiting || m_bClosed) return;
    // Turned by a fixed step per call, not by elapsed time: 6 degrees make a full turn in 60
    // frames.
    if (m_pWaitingMark) m_pWaitingMark->setRotation(m_pWaitingMark->getRotation() + kMarkDegreesPerFrame);
    FyOnlineStarter* starter = FyOnlineStarter::get();
    if (!starter) return;
    std::string message;
    switch (starter->poll(&message)) {
        case FyOnlineStarter::Progress::Started:
            // The match replaces the scene; nothing of this screen is to be dropped.
            stopWaiting();
            // With m_bWaiting false and m_bClosed true, neither onExit() nor close() cancels the
            // match that has just started.
            m_bClosed = true;
            break;
        case FyOnlineStarter::Progress::Failed:
            // Waiting ends before the message is shown, so an override of showFailure() can call
            // resumeWaiting() without having it undone here.
            stopWaiting();
            showFailure(message);
            break;
        case FyOnlineStarter::Progress::Idle:
        case FyOnlineStarter::Progress::Waiting:
            break;
    }
}

void FyOnlineLayer::onClickCancel(engine::Ref*) {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    close();
}

void FyOnlineLayer::close() {
    if (m_bWaiting) {
        // Cleared before the removal below, so that onExit() does not cancel a second time.
        stopWaiting();
        if (FyOnlineStarter* starter = FyOnlineStarter::get()) starter->cancel();
    }
    if (m_bClosed) return;
    m_bClosed = true;
    // The menu handing out the tap that closes is a child: it must outlive this frame.
    retain();
    // Balances the retain() without freeing anything yet: the last reference goes when the
    // autorelease pool is drained.
    autorelease();
    removeFromParentAndCleanup(true);
}

void FyOnlineLayer::onExit() {
    // Taken away some other way (the back key): nothing may stay connected behind it.
    if (m_bWaiting) {
        stopWaiting();
        if (FyOnlineStarter* starter = FyOnlineStarter::get()) starter->cancel();
    }
    FyModalLayer::onExit();
}
