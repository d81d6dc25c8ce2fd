/*
 * Shows both players' bindings as a table of buttons and lets one cell at a time wait for a new
 * key. A pressed cell goes from onClickCell() to startCapture(), which lays a prompt over the
 * screen; the next key reaches onKeyPressed(), which asks FyControlBindings to bind it and reports
 * the result. The bindings themselves live in FyControlBindings, and showBindings() copies them
 * into the labels after a change. m_capturing marks the wait and m_nCaptureCell its cell; the
 * prompt stays up a little longer, until endCapture() removes it.
 */
#include "menus/FyControlsLayer.h"

#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kBackground = "settinglayer/controls_bg.png";
constexpr uint8_t kShadeOpacity = 160;
const engine::Color3B kTextColour(75, 21, 41);
const engine::Color3B kRefusedColour(200, 40, 30);
constexpr float kTitleSize = 30.0f;
constexpr float kHeaderSize = 24.0f;
constexpr float kTextSize = 20.0f;
constexpr float kCellTextSize = 18.0f;
// Two columns, one per player: the action's name, its two keys, its button.
constexpr float kColumnLeft[FyControlBindings::kPlayers] = {24.0f, 474.0f};
// The widths of a column add up to less than the distance between the two columns: the first
// starts at 24, its cells at 24 + 112 = 136, and three cells with two gaps end at 136 + 300 + 12 =
// 448, short of the second column at 474.
constexpr float kNameWidth = 112.0f;
constexpr float kCellWidth = 100.0f;
constexpr float kCellTextInset = 9.0f;
constexpr float kCellGap = 6.0f;
constexpr float kFirstRow = 392.0f;
// Rows go downwards from kFirstRow: the sixth lies at 392 - 5 * 48 = 152, above the message line
// at 96.
constexpr float kRowStep = 48.0f;
// The key slots come first and the controller button last, so kKeySlots is also the index of the
// button's slot.
constexpr int kSlots = FyControlBindings::kKeySlots + 1;

// The order must match both FyControlBindings::actionAt() and the numeric values of
// FyMatchControl: the table pairs row a with actionAt(a), and the "taken" message looks up the
// holder's action by its value.
constexpr const char* kActionTexts[FyControlBindings::kActions] = {
    "controls_left", "controls_right", "controls_jump", "controls_swing", "controls_skill", "controls_pause"};

std::string text(const char* key) {
    return FyInterNational::getLocalizedString(key);
}

// Copies the pattern and puts the next argument in place of each %s, so "%s: %s" with "A" and "B"
// gives "A: B". Inserted text is not scanned again, a fourth %s stays as it is, and an argument
// left out counts as empty.
std::string format(const std::string& pattern, const std::string& a, const std::string& b = "",
                   const std::string& c = "") {
    // The patterns hold up to three %s, in order.
    std::string out;
    const std::string* args[3] = {&a, &b, &c};
    int next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next < 3) {
            out += *args[next++];
            // Steps over the 's'; the loop's own step passes the '%'.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The wait for a key: a dialog of its own, without buttons.
class KeyPrompt : public FyModalLayer {
public:
    explicit KeyPrompt(int priority) : FyModalLayer(priority) {}
    const char* typeName() const override { return "FyKeyPrompt"; }
};

// A label no wider than `width`: a longer text is drawn smaller.
void fitWidth(engine::LabelTTF* label, float width) {
    // Back to full size first, so that a label shrunk for a long text grows again when a shorter
    // one replaces it. A text 150 wide in a room of 100 gets the scale 100 / 150, about 0.67.
    label->setScale(1.0f);
    const float w = label->getContentSize().width;
    if (w > width) label->setScale(width / w);
}
}  // namespace

FyControlsLayer* FyControlsLayer::create() {
    auto* layer = new FyControlsLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A failed init() leaves the layer without autorelease, so it is deleted here and the caller
    // gets null.
    delete layer;
    return nullptr;
}

// Numbers the cells by player, then action, then slot. With six actions and three slots, player 1,
// action 2, slot 1 gives (1 * 6 + 2) * 3 + 1 = 25. startCapture() and onKeyPressed() undo this
// sum, so the three must change together.
int FyControlsLayer::cellIndex(int player, int action, int slot) {
    return (player * FyControlBindings::kActions + action) * kSlots + slot;
}

bool FyControlsLayer::init() {
    // The layer's own colour is fully transparent; the dimming comes from the shade added as its
    // first child, behind the background picture.
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kShadeOpacity)));
    engine::Sprite* bg = FyGameUtils::createSprite(kBackground);
    if (!bg) return false;
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);
    const engine::Size bs = bg->getContentSize();

    // Positions are in the background picture's space, as the labels are its children. The result
    // may be null, which the callers test before they use it.
    auto addLabel = [bg](const std::string& s, float size, float x, float y, float anchorX) {
        engine::LabelTTF* label = engine::LabelTTF::create(s, "", size);
        if (!label) return label;
        label->setColor(kTextColour);
        label->setAnchorPoint(engine::Vec2(anchorX, 0.5f));
        label->setPosition(x, y);
        bg->addChild(label);
        return label;
    };
    addLabel(text("controls_title"), kTitleSize, bs.width / 2, bs.height - 36, 0.5f);

    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    // The buttons listen at the layer's own modal priority, the same one the key prompt is given
    // later.
    m_pMenu->setTouchPriority(getModalPriority());
    bg->addChild(m_pMenu);

    const char* players[FyControlBindings::kPlayers] = {"controls_player1", "controls_player2"};
    for (int p = 0; p < FyControlBindings::kPlayers; ++p) {
        const float left = kColumnLeft[p];
        const float cellsLeft = left + kNameWidth;
        addLabel(text(players[p]), kHeaderSize, left + 4, kFirstRow + 72, 0.0f);
        // The heading of the key cells is centred on the gap between them: 136 + 100 + 3 = 239 in
        // the first column. The button's heading is centred on the third cell, at 136 + 212 + 50 =
        // 398.
        const float keysMiddle = cellsLeft + kCellWidth + kCellGap / 2;
        const float buttonMiddle = cellsLeft + 2 * (kCellWidth + kCellGap) + kCellWidth / 2;
        if (engine::LabelTTF* keys =
                addLabel(text("controls_keys"), kTextSize, keysMiddle, kFirstRow + 36, 0.5f)) {
            fitWidth(keys, 2 * kCellWidth);
        }
        if (engine::LabelTTF* pad =
                addLabel(text("controls_button"), kTextSize, buttonMiddle, kFirstRow + 36, 0.5f)) {
            fitWidth(pad, kCellWidth);
        }
        for (int a = 0; a < FyControlBindings::kActions; ++a) {
            const float y = kFirstRow - a * kRowStep;
            if (engine::LabelTTF* name = addLabel(text(kActionTexts[a]), kTextSize, left + 4, y, 0.0f)) {
                fitWidth(name, kNameWidth - 8);
            }
            for (int s = 0; s < kSlots; ++s) {
                const int cell = cellIndex(p, a, s);
                engine::MenuItemSprite* item = FyGameUtils::createMenuItemSprite(
                    "controls_cell.png", "controls_cell_clicked.png", this,
                    menu_selector(FyControlsLayer::onClickCell), m_pMenu, 1.0f);
                // One missing cell fails the whole screen, so after a successful init() the cell
                // arrays have no holes.
                if (!item) return false;
                // The tag carries the cell's index to onClickCell() and getCellText(). The same
                // number as focus order takes the keys through a row, then down the actions, then
                // on to the second player.
                item->setTag(cell);
                item->setFocusOrder(cell);
                item->setPosition(cellsLeft + s * (kCellWidth + kCellGap) + kCellWidth / 2, y);
                engine::LabelTTF* label = engine::LabelTTF::create("", "", kCellTextSize);
                if (!label) return false;
                label->setColor(kTextColour);
                const engine::Size cs = item->getContentSize();
                label->setPosition(cs.width / 2, cs.height / 2);
                item->addChild(label);
                m_pCells[cell] = item;
                m_pCellTexts[cell] = label;
            }
        }
    }

    // Starts empty and is filled by setMessage() when a key is refused or the defaults come back.
    m_pMessage = addLabel("", kTextSize, bs.width / 2, 96, 0.5f);
    if (m_pMessage) m_pMessage->setColor(kRefusedColour);

    m_pDefaults =
        FyGameUtils::createMenuItemSprite("btn_defaults.png", "btn_defaults_clicked.png", this,
                                          menu_selector(FyControlsLayer::onClickDefaults), m_pMenu, 1.0f);
    m_pClose =
        FyGameUtils::createMenuItemSprite("settinglayer_close.png", "settinglayer_close_clicked.png", this,
                                          menu_selector(FyControlsLayer::onClickClose), m_pMenu, 1.0f);
    // Tested together, before the first use of the two buttons below.
    if (!m_pDefaults || !m_pClose || !m_pMessage) return false;
    m_pDefaults->setPosition(bs.width / 2, 44);
    // The two buttons follow the last cell, whose order is kCellCount - 1.
    m_pDefaults->setFocusOrder(kCellCount);
    m_pClose->setPosition(bs.width - 36, bs.height - 36);
    m_pClose->setFocusOrder(kCellCount + 1);
    // The cell labels were created empty, so this must come after the loop that makes them.
    showBindings();
    setKeypadEnabled(true);
    return true;
}

std::string FyControlsLayer::actionName(int player, int action) const {
    return text(player == 0 ? "controls_player1" : "controls_player2") + " · " + text(kActionTexts[action]);
}

// Rewrites the whole table rather than the changed cell, so the same call serves a single new
// binding and a return to the defaults.
void FyControlsLayer::showBindings() {
    const FyControlBindings* bindings = FyControlBindings::getInstance();
    for (int p = 0; p < FyControlBindings::kPlayers; ++p) {
        for (int a = 0; a < FyControlBindings::kActions; ++a) {
            const FyControlBindings::Binding& b = bindings->binding(p, FyControlBindings::actionAt(a));
            // Same order as the slots: both keys, then the button.
            const engine::KeyCode keys[kSlots] = {b.keys[0], b.keys[1], b.button};
            for (int s = 0; s < kSlots; ++s) {
                engine::LabelTTF* label = m_pCellTexts[cellIndex(p, a, s)];
                if (!label) continue;
                const std::string name = FyControlBindings::keyText(keys[s]);
                // A slot whose key has no text shows the localized word for "none" instead of an
                // empty cell.
                label->setString(name.empty() ? text("controls_none") : name);
                // Clear of the cell's rounded ends.
                fitWidth(label, kCellWidth - 2 * kCellTextInset);
            }
        }
    }
}

void FyControlsLayer::setMessage(const std::string& s) {
    if (!m_pMessage) return;
    m_pMessage->setString(s);
    fitWidth(m_pMessage, 860.0f);
}

// For a player or slot out of range, or an action past the last row, the answer is null rather
// than a read outside the array.
engine::MenuItemSprite* FyControlsLayer::getCell(int player, FyMatchControl action, int slot) const {
    const int a = static_cast<int>(action);
    if (player < 0 || player >= FyControlBindings::kPlayers || a >= FyControlBindings::kActions || slot < 0 ||
        slot >= kSlots) {
        return nullptr;
    }
    return m_pCells[cellIndex(player, a, slot)];
}

std::string FyControlsLayer::getCellText(int player, FyMatchControl action, int slot) const {
    engine::MenuItemSprite* cell = getCell(player, action, slot);
    // The tag leads from the button to its label, since both arrays share one index.
    return cell ? m_pCellTexts[cell->getTag()]->getString() : std::string();
}

std::string FyControlsLayer::getMessage() const {
    return m_pMessage ? m_pMessage->getString() : std::string();
}

std::string FyControlsLayer::getPrompt() const {
    // Empty as soon as a key has been taken, although the prompt itself stays on the screen until
    // endCapture().
    return m_capturing && m_pPromptText ? m_pPromptText->getString() : std::string();
}

void FyControlsLayer::onClickCell(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItemSprite*>(sender);
    // While one cell waits, a press on another is ignored, so there is never a second prompt.
    if (!item || m_capturing) return;
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    startCapture(item->getTag());
}

// A dialog of its own while waiting: it takes every touch, and the keys' focus finds no button
// in it, so the key pressed only binds.
void FyControlsLayer::startCapture(int cell) {
    if (cell < 0 || cell >= kCellCount) return;
    // Undoes cellIndex(): cell 25 gives player 25 / 18 = 1, action (25 / 3) % 6 = 2 and slot 25 %
    // 3 = 1.
    const int player = cell / (FyControlBindings::kActions * kSlots);
    const int action = (cell / kSlots) % FyControlBindings::kActions;
    const int slot = cell % kSlots;
    m_pPrompt = new KeyPrompt(getModalPriority());
    if (!m_pPrompt->initWithColor(engine::Color4B(0, 0, 0, kShadeOpacity))) {
        // The prompt is not autoreleased yet, so a failed one must be deleted by hand; clearing
        // the pointer tells back() that there is no prompt to end.
        delete m_pPrompt;
        m_pPrompt = nullptr;
        return;
    }
    m_pPrompt->autorelease();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const std::string pattern =
        text(slot == FyControlBindings::kKeySlots ? "controls_press_button" : "controls_press");
    m_pPromptText =
        engine::LabelTTF::create(format(pattern, actionName(player, action)), "", kHeaderSize,
                                 engine::Size(win.width * 0.8f, 0), engine::TextHAlignment::Center);
    if (m_pPromptText) {
        m_pPromptText->setPosition(win.width / 2, win.height / 2);
        m_pPrompt->addChild(m_pPromptText);
    }
    addChild(m_pPrompt, 10);
    // Set last, once the prompt is in place, because from here on onKeyPressed() takes the next
    // key as the new binding.
    m_capturing = true;
    m_nCaptureCell = cell;
    setMessage("");
}

void FyControlsLayer::onKeyPressed(engine::KeyCode key) {
    // Keys count only during a wait. The flag is cleared as soon as one key has been handled, so a
    // second key in the same frame cannot bind as well.
    if (!m_capturing || m_nCaptureCell < 0) return;
    // The back keys end the wait (keyBackClicked); they are never bound.
    if (key == engine::KeyCode::Escape || key == engine::KeyCode::Back || key == engine::KeyCode::GamepadB)
        return;
    const int cell = m_nCaptureCell;
    const int player = cell / (FyControlBindings::kActions * kSlots);
    const int action = (cell / kSlots) % FyControlBindings::kActions;
    const int slot = cell % kSlots;
    // Filled in by bind() and read only for the Taken result, to name the action and player that
    // hold the key.
    FyControlBindings::Owner holder;
    const FyControlBindings::Result result = FyControlBindings::getInstance()->bind(
        player, FyControlBindings::actionAt(action), slot, key, &holder);
    const std::string keyName = FyControlBindings::keyText(key);
    // Each result ends the wait, a refusal too: to try another key the player must press the cell
    // again.
    switch (result) {
        case FyControlBindings::Result::Bound:
            setMessage("");
            break;
        case FyControlBindings::Result::Taken:
            setMessage(format(text("controls_taken"), keyName,
                              text(kActionTexts[static_cast<int>(holder.action)]),
                              text(holder.player == 0 ? "controls_player1" : "controls_player2")));
            break;
        case FyControlBindings::Result::Reserved:
            setMessage(format(text("controls_reserved"), keyName));
            break;
        case FyControlBindings::Result::WrongDevice:
            setMessage(
                text(slot == FyControlBindings::kKeySlots ? "controls_wrong_button" : "controls_wrong_key"));
            break;
    }
    showBindings();
    // The prompt goes at the next frame: the key being handed out must not reach the focus
    // below it (Enter bound to a key would press the cell again).
    m_capturing = false;
    scheduleOnce(schedule_selector(FyControlsLayer::endCapture), 0.0f);
}

void FyControlsLayer::endCapture(float) {
    // The prompt may be gone already: back() can end the wait after a key was taken but before the
    // scheduled call arrives.
    if (m_pPrompt) m_pPrompt->removeFromParentAndCleanup(true);
    m_pPrompt = nullptr;
    m_pPromptText = nullptr;
    m_capturing = false;
    m_nCaptureCell = -1;
}

void FyControlsLayer::keyBackClicked() {
    // The settings' opener hands the back key here (FySettingLayer::handleBackKey).
}

void FyControlsLayer::back() {
    // Asks for the prompt, not for m_capturing, so a back key that comes just after a binding
    // removes the prompt and does not close the screen.
    if (m_pPrompt) {
        m_capturing = false;
        endCapture(0);
        return;
    }
    onClickClose(nullptr);
}

void FyControlsLayer::onClickDefaults(engine::Ref*) {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    // The table is redrawn after the bindings have been restored, since the labels are only
    // copies.
    FyControlBindings::getInstance()->restoreDefaults();
    showBindings();
    setMessage(text("controls_restored"));
}

void FyControlsLayer::onClickClose(engine::Ref*) {
    // A second close, by tap or back key, does nothing; without this the layer would be removed
    // twice.
    if (m_bClosed) return;
    m_bClosed = true;
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    // Alive until the frame ends: the close button's menu is still handing out its tap.
    retain();
    removeFromParentAndCleanup(true);
    // Balances the retain() above, but only when the autorelease pool is next emptied.
    autorelease();
}

void FyControlsLayer::onExit() {
    // Pairs with the call in init(), so a closed screen gets no more keys.
    setKeypadEnabled(false);
    FyModalLayer::onExit();
}
