/*
 * Opens the hosting side of an online match: it lists the addresses, shows port and input delay,
 * and asks FyOnlineStarter to host. initWithAddresses() builds the controls and then calls
 * listen(), so waiting begins without a further press. Changing the delay cancels a running wait
 * and listens again, because host() receives the delay as an argument. Failures come back through
 * showFailure(), which separates trouble with the port from trouble with a joiner.
 */
#include "menus/FyOnlineHostLayer.h"

#include <algorithm>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "FyNetAddress.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "shell/FyOnlineStarter.h"

namespace {

constexpr float kLineSize = 22.0f;
constexpr float kAddressSize = 26.0f;
constexpr int kAddressRows = 3;
constexpr float kSideMargin = 30.0f;
const engine::Color3B kAddressColour(31, 86, 160);

// Replaces the first occurrence only, and returns the text unchanged when the field is missing:
// "Port {port}" with "7000" becomes "Port 7000".
std::string filled(std::string text, const char* field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(field), value);
    return text;
}

bool isLoopback(const std::string& address) {
    // Searching backwards from position 0 can match only at the very start, so "127." further
    // inside an address does not count.
    return address.rfind("127.", 0) == 0;
}

}  // namespace

FyOnlineHostLayer* FyOnlineHostLayer::create() {
    return createWithAddresses(FyNetAddress::localAddresses());
}

FyOnlineHostLayer* FyOnlineHostLayer::createWithAddresses(const std::vector<std::string>& addresses) {
    auto* layer = new FyOnlineHostLayer();
    if (layer->initWithAddresses(addresses)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyOnlineHostLayer::initWithAddresses(const std::vector<std::string>& addresses) {
    // Must come first: the panel, menu and cancel item used below are inherited, not made here.
    if (!initWithTitle("online_host_title")) return false;
    const engine::Size ps = m_pPanel->getContentSize();
    const float width = ps.width - 2 * kSideMargin;

    // The loopback address only helps a second program on this machine: last, and the first
    // to go when the list is long.
    std::vector<std::string> shown;
    for (const std::string& a : addresses)
        if (!isLoopback(a)) shown.push_back(a);
    // Taken between the two loops, while the list holds only non-loopback addresses. Moved below
    // the second loop, a machine with nothing but loopback would get the wrong caption.
    const bool network = !shown.empty();
    for (const std::string& a : addresses)
        if (isLoopback(a)) shown.push_back(a);
    // Seven network addresses and one loopback make eight; the cut to six drops the loopback and
    // the seventh.
    if (shown.size() > kShownAddresses) shown.resize(kShownAddresses);
    std::string list;
    for (const std::string& a : shown) list += (list.empty() ? "" : "     ") + a;

    addText(FyInterNational::getLocalizedString(network ? "online_host_addresses" : "online_host_none"),
            kLineSize, ps.width / 2, ps.height - 85, width, 2.2f * kLineSize);
    m_pAddresses = addText(list, kAddressSize, ps.width / 2, ps.height - 165, width,
                           kAddressRows * 1.25f * kAddressSize);
    if (m_pAddresses) m_pAddresses->setColor(kAddressColour);
    addText(filled(FyInterNational::getLocalizedString("online_host_port"), "{port}", std::to_string(port())),
            26.0f, ps.width / 2, ps.height - 238);

    // The input delay: its caption, then − value +.
    const float row = ps.height - 290;
    if (engine::LabelTTF* caption =
            addText(FyInterNational::getLocalizedString("online_delay"), 26.0f, 0, row)) {
        // Anchored at its right edge, the caption ends 20 left of the centre and a longer
        // translation grows to the left, away from the buttons. The x of 0 given above is only a
        // placeholder.
        caption->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        caption->setPositionX(ps.width / 2 - 20);
    }
    m_pDelayDown =
        FyGameUtils::createMenuItemSprite("btn_minus.png", "btn_minus_clicked.png", this,
                                          menu_selector(FyOnlineHostLayer::onClickDelayDown), m_pMenu, 1.0f);
    m_pDelayUp =
        FyGameUtils::createMenuItemSprite("btn_plus.png", "btn_plus_clicked.png", this,
                                          menu_selector(FyOnlineHostLayer::onClickDelayUp), m_pMenu, 1.0f);
    if (!m_pDelayDown || !m_pDelayUp) return false;
    m_pDelayDown->setPosition(ps.width / 2 + 20, row);
    // 105 is midway between the buttons at 20 and 190.
    m_pDelayValue = addText("", 26.0f, ps.width / 2 + 105, row);
    m_pDelayUp->setPosition(ps.width / 2 + 190, row);
    m_pDelayDown->setFocusOrder(1);
    m_pDelayUp->setFocusOrder(1);

    m_pStatus = addText("", kLineSize, ps.width / 2, ps.height - 350, width - 80, 2.2f * kLineSize);
    m_pCancelItem->setPosition(ps.width / 2, 50.0f);
    showDelay();
    // Comes last because it reports its outcome on the screen, so the labels have to exist. A
    // failure to listen does not fail the dialog.
    listen();
    return true;
}

uint16_t FyOnlineHostLayer::port() const {
    const FyOnlineStarter* starter = FyOnlineStarter::get();
    // Without a starter the default port is still shown, though listen() will then report that
    // online play is unavailable.
    return starter ? starter->hostPort() : FyNetAddress::kDefaultPort;
}

void FyOnlineHostLayer::showDelay() {
    if (!m_pDelayValue) return;
    m_pDelayValue->setString(m_nDelay == 0
                                 ? FyInterNational::getLocalizedString("online_delay_auto")
                                 : filled(FyInterNational::getLocalizedString("online_delay_frames"),
                                          "{frames}", std::to_string(m_nDelay)));
}

void FyOnlineHostLayer::changeDelay(int delta) {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    const int delay = std::clamp(m_nDelay + delta, 0, kMaxDelay);
    // At either end the clamp gives the old value back (0 - 1 becomes 0, 10 + 1 becomes 10), and a
    // running wait is left undisturbed.
    if (delay == m_nDelay) return;
    m_nDelay = delay;
    showDelay();
    // The delay goes out in the match's start: listen afresh with the new one.
    if (m_bWaiting) {
        stopWaiting();
        if (FyOnlineStarter* starter = FyOnlineStarter::get()) starter->cancel();
    }
    // Also reached when nothing was waiting, so a new delay retries a listen that failed.
    listen();
}

void FyOnlineHostLayer::onClickDelayDown(engine::Ref*) {
    changeDelay(-1);
}

void FyOnlineHostLayer::onClickDelayUp(engine::Ref*) {
    changeDelay(1);
}

void FyOnlineHostLayer::listen() {
    FyOnlineStarter* starter = FyOnlineStarter::get();
    if (!starter) {
        showStatus(FyInterNational::getLocalizedString("online_unavailable"), true);
        return;
    }
    std::string message;
    // On failure host() leaves its reason in message, and showFailure() sorts it by its opening
    // words.
    if (!starter->host(port(), m_nDelay, &message)) {
        showFailure(message);
        return;
    }
    startWaiting(FyInterNational::getLocalizedString("online_host_waiting"));
}

// The split depends on the text "can't listen" at the start of the reason: rewording it where it
// is produced would send port trouble down the joiner path, which tries to host again. An empty
// reason counts as port trouble and is shown as "?".
void FyOnlineHostLayer::showFailure(const std::string& reason) {
    // Before anyone joined, the trouble is the port; later, what the joiner's program said.
    if (reason.rfind("can't listen", 0) == 0 || reason.empty()) {
        std::string text = FyInterNational::getLocalizedString("online_host_failed");
        text = filled(text, "{port}", std::to_string(port()));
        showStatus(filled(text, "{reason}", reason.empty() ? "?" : reason), true);
        return;
    }
    FyOnlineLayer::showFailure(reason);
    // That joiner is gone (refused, or its connection ended); the next may come. This machine
    // listens again at once, and the reason stays on the screen until someone joins.
    FyOnlineStarter* starter = FyOnlineStarter::get();
    std::string message;
    // resumeWaiting() is used instead of startWaiting(), whose waiting text would replace the
    // reason.
    if (starter && starter->host(port(), m_nDelay, &message)) resumeWaiting();
}
