/*
 * Builds the panel where a player types the host's address, and turns that text into a join
 * attempt. The button and the field's submit both end in connect(), which trims and checks the
 * text, stores it and hands it to the shared FyOnlineStarter. Once a join has begun, the base
 * class takes over: its waiting state makes update() poll the starter until the match starts or
 * the attempt fails. The stored address travels the other way and is checked again on reading,
 * before it fills the field.
 */
#include "menus/FyOnlineJoinLayer.h"

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "FyNetAddress.h"
#include "data/FyPreferenceKeys.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"
#include "shell/FyOnlineStarter.h"

namespace {

constexpr float kLineSize = 24.0f;
constexpr float kFieldSize = 30.0f;
constexpr float kSideMargin = 30.0f;

// Replaces the first occurrence only; a text without the placeholder comes back unchanged.
std::string filled(std::string text, const char* field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(field), value);
    return text;
}

// Strips plain spaces only, not tabs. For " host " the first kept index is 1 and the last 4, so 4
// - 1 + 1 = 4 characters remain; a text of spaces alone gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The parsed host and port are thrown away: only whether the text parses counts here.
bool isAddress(const std::string& text) {
    std::string host;
    uint16_t port = 0;
    return FyNetAddress::parse(text, &host, &port);
}

}  // namespace

FyOnlineJoinLayer* FyOnlineJoinLayer::create() {
    auto* layer = new FyOnlineJoinLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

std::string FyOnlineJoinLayer::rememberedAddress() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::string stored = store->getStringForKey(FyPrefs::kOnlineAddress, "");
    if (stored.empty()) return {};
    // The length is tested first, so an overlong value is not even parsed; the field takes no more
    // than this many characters either.
    if (stored.size() > kMaxAddressLength || !isAddress(stored)) {
        engine::log("Settings: %s = \"%.80s\" is no address; the join screen starts empty",
                    FyPrefs::kOnlineAddress, stored.c_str());
        // Cleared and flushed at once, so the same bad value is not logged again the next time the
        // screen opens.
        store->setStringForKey(FyPrefs::kOnlineAddress, "");
        FyPrefs::flush();
        return {};
    }
    return stored;
}

void FyOnlineJoinLayer::rememberAddress(const std::string& address) {
    engine::UserDefault::getInstance()->setStringForKey(FyPrefs::kOnlineAddress, address);
    FyPrefs::flush();
}

bool FyOnlineJoinLayer::init() {
    if (!initWithTitle("online_join_title")) return false;
    const engine::Size ps = m_pPanel->getContentSize();
    const float width = ps.width - 2 * kSideMargin;
    addText(FyInterNational::getLocalizedString("online_join_prompt"), kLineSize, ps.width / 2,
            0.78f * ps.height, width, 2.2f * kLineSize);

    m_pField = engine::TextField::create(engine::Size(440, 60), "", kFieldSize, kMaxAddressLength);
    if (!m_pField) return false;
    // What an address can hold: no spaces, nothing outside printable ASCII.
    m_pField->setFilter([](char32_t c) { return c > 0x20 && c < 0x7F; });
    m_pField->setPlaceholder(FyInterNational::getLocalizedString("online_join_placeholder"));
    // Filled in before the change handler is attached and before the status label exists.
    m_pField->setText(rememberedAddress());
    m_pField->setPosition(ps.width / 2, 0.625f * ps.height);
    m_pField->setFocusOrder(-1);
    m_pField->setSubmitHandler([this](engine::TextField*) { connect(); });
    // A new address: the old message no longer applies.
    m_pField->setChangeHandler([this](engine::TextField*) {
        // During an attempt the status line holds the connecting text, which typing must not wipe.
        if (!m_bWaiting) showStatus("", false);
    });
    m_pMenu->addChild(m_pField);

    // The base class leaves m_pStatus null; until this label is made, showStatus() does nothing.
    m_pStatus = addText("", 22.0f, ps.width / 2, 0.40f * ps.height, width - 60, 4.4f * 22.0f);
    m_pConnectItem =
        FyGameUtils::createMenuItemSprite("btn_connect.png", "btn_connect_clicked.png", this,
                                          menu_selector(FyOnlineJoinLayer::onClickConnect), m_pMenu, 1.0f);
    if (!m_pConnectItem) return false;
    m_pConnectItem->setFocusOrder(1);
    m_pConnectItem->setPosition(ps.width / 2 + 120, 50.0f);
    m_pCancelItem->setPosition(ps.width / 2 - 120, 50.0f);
    // The screen still opens without a starter; connect() asks for it again on each try.
    if (!FyOnlineStarter::get()) showStatus(FyInterNational::getLocalizedString("online_unavailable"), true);
    return true;
}

void FyOnlineJoinLayer::onClickConnect(engine::Ref*) {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    connect();
}

void FyOnlineJoinLayer::connect() {
    // A second press during an attempt, or one after the match has taken over, is ignored, so the
    // starter gets one join at a time.
    if (m_bWaiting || m_bClosed) return;
    m_pField->endEditing();
    const std::string address = trimmed(m_pField->getText());
    if (address.empty()) {
        showStatus(FyInterNational::getLocalizedString("online_join_empty"), true);
        return;
    }
    if (!isAddress(address)) {
        showStatus(filled(FyInterNational::getLocalizedString("online_join_bad"), "{address}", address),
                   true);
        return;
    }
    FyOnlineStarter* starter = FyOnlineStarter::get();
    if (!starter) {
        showStatus(FyInterNational::getLocalizedString("online_unavailable"), true);
        return;
    }
    // Stored before the attempt, so an address that could not be reached is offered again too.
    rememberAddress(address);
    std::string message;
    if (!starter->join(address, &message)) {
        // The fallback wording matters: reasonText() knows the prefix "could not reach " and moves
        // the rest into the translated sentence.
        showFailure(message.empty() ? "could not reach " + address : message);
        return;
    }
    // A successful join() only means the attempt is under way; its outcome arrives through the
    // polling in update().
    startWaiting(filled(FyInterNational::getLocalizedString("online_join_connecting"), "{address}", address));
}
