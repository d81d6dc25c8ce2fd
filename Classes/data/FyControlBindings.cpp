/*
 * Keeps one table of keys and buttons per player and action, filled from the settings store and
 * written back whole after a change. Input code asks it which action a pressed key means, and an
 * options screen's kind of request goes through a checked rebind that refuses conflicts. Loading,
 * rebinding and the conflict test rely on one rule: a keyboard key has a single place in the
 * table, a button a single place per player. The same table supplies the words for texts that
 * mention controls, through a namer registered at program start.
 */
#include "data/FyControlBindings.h"

#include <cstdio>

#include "FyInterNational.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/KeyNames.h"

using engine::KeyCode;

namespace {

FyControlBindings* s_instance = nullptr;
// Compared with the store's current generation on each access; a difference means the table came
// from a store that is gone.
unsigned long s_loadedFrom = 0;  // the settings store's generation it was read from

// Marks an empty slot in the table, so lookups have to turn it away before comparing, or they
// would match the first unbound slot.
constexpr KeyCode kNone = KeyCode::Unknown;

// Player 1 on the letters, player 2 on the arrows with Right Ctrl, Enter and Right Shift
// beside them. The skill keys (and player 2's first swing key) are modifiers: keyboards report
// those outside the six-key limit and wire them outside the letter matrix, so they add nothing
// that could block the other player's keys. What remains at once in the heaviest moment (both
// players moving, jumping and swinging) is A/D, W, J and Left/Right, Up: six keys in two
// separate corners of the matrix.
const FyControlBindings::Binding kDefaults[FyControlBindings::kPlayers][FyControlBindings::kActions] = {
    {
        {{KeyCode::A, kNone}, KeyCode::GamepadLeft},
        {{KeyCode::D, kNone}, KeyCode::GamepadRight},
        {{KeyCode::W, KeyCode::Space}, KeyCode::GamepadA},
        {{KeyCode::J, kNone}, KeyCode::GamepadX},
        {{KeyCode::K, KeyCode::Shift}, KeyCode::GamepadY},
        {{KeyCode::P, kNone}, KeyCode::GamepadStart},
    },
    {
        {{KeyCode::Left, kNone}, KeyCode::GamepadLeft},
        {{KeyCode::Right, kNone}, KeyCode::GamepadRight},
        {{KeyCode::Up, kNone}, KeyCode::GamepadA},
        {{KeyCode::RightCtrl, KeyCode::Enter}, KeyCode::GamepadX},
        {{KeyCode::RightShift, kNone}, KeyCode::GamepadY},
        {{kNone, kNone}, KeyCode::GamepadStart},
    },
};

// In the order of the action index, like the rows of the defaults; moving an entry would make a
// text name another action's keys.
constexpr const char* kPlaceholders[FyControlBindings::kActions] = {"left",  "right", "jump",
                                                                    "swing", "skill", "pause"};

int index(FyMatchControl action) {
    return static_cast<int>(action);
}

bool validPlayer(int player) {
    return player >= 0 && player < FyControlBindings::kPlayers;
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again and the loop ends.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

// A changed generation deletes the old object, so pointers and binding references kept from
// earlier calls may dangle; fetch the instance anew for each use.
FyControlBindings* FyControlBindings::getInstance() {
    // Another settings store (another data folder, a test's fresh one): read it afresh.
    if (s_instance && s_loadedFrom != engine::UserDefault::generation()) destroyInstance();
    if (!s_instance) {
        s_loadedFrom = engine::UserDefault::generation();
        s_instance = new FyControlBindings();
        s_instance->load();
    }
    return s_instance;
}

void FyControlBindings::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FyControlBindings::FyControlBindings() {
    for (int p = 0; p < kPlayers; ++p) {
        for (int a = 0; a < kActions; ++a) m_bindings[p][a] = kDefaults[p][a];
    }
}

// An invalid player falls back to player 1 and an unbindable action to the first one, so the
// reference points into the table.
const FyControlBindings::Binding& FyControlBindings::defaultBinding(int player, FyMatchControl action) {
    return kDefaults[validPlayer(player) ? player : 0][isBindable(action) ? index(action) : 0];
}

// Unknown counts as reserved, which makes a rebind to "no key" fail here instead of emptying the
// slot.
bool FyControlBindings::isReserved(KeyCode key) {
    switch (key) {
        case KeyCode::Unknown:
        case KeyCode::Escape:
        case KeyCode::Back:
        case KeyCode::Menu:
        case KeyCode::F11:
        case KeyCode::GamepadB:
            return true;
        default:
            return false;
    }
}

const FyControlBindings::Binding& FyControlBindings::binding(int player, FyMatchControl action) const {
    // Static, because the caller receives a reference that has to outlive this call.
    static const Binding kEmpty;
    if (!validPlayer(player) || !isBindable(action)) return kEmpty;
    return m_bindings[player][index(action)];
}

bool FyControlBindings::findKey(KeyCode key, Owner* owner) const {
    // Buttons are turned away because both players may hold the same one, so a button alone does
    // not tell the player; findButton takes the player as well.
    if (key == kNone || engine::isGamepadKey(key)) return false;
    for (int p = 0; p < kPlayers; ++p) {
        for (int a = 0; a < kActions; ++a) {
            for (KeyCode bound : m_bindings[p][a].keys) {
                if (bound != key) continue;
                if (owner) *owner = Owner{p, actionAt(a)};
                return true;
            }
        }
    }
    return false;
}

bool FyControlBindings::findButton(int player, KeyCode button, FyMatchControl* action) const {
    if (!validPlayer(player) || button == kNone || !engine::isGamepadKey(button)) return false;
    for (int a = 0; a < kActions; ++a) {
        if (m_bindings[player][a].button != button) continue;
        if (action) *action = actionAt(a);
        return true;
    }
    return false;
}

// Another action than (player, action) that holds `key`: any player's for a keyboard key, the
// same player's for a button.
bool FyControlBindings::keyHolder(KeyCode key, int player, FyMatchControl action, Owner* holder) const {
    // Expects a real key: callers filter out the empty value first, since it would match another
    // action's free slot.
    const bool button = engine::isGamepadKey(key);
    for (int p = 0; p < kPlayers; ++p) {
        if (button && p != player) continue;
        for (int a = 0; a < kActions; ++a) {
            // The action itself does not count as a holder, so pressing its own key again is no
            // conflict.
            if (p == player && a == index(action)) continue;
            const Binding& b = m_bindings[p][a];
            const bool holds = button ? b.button == key : (b.keys[0] == key || b.keys[1] == key);
            if (!holds) continue;
            if (holder) *holder = Owner{p, actionAt(a)};
            return true;
        }
    }
    return false;
}

// All checks come before the first write, so a refused request changes neither the table nor the
// store. The holder is filled in only for Taken.
FyControlBindings::Result FyControlBindings::bind(int player, FyMatchControl action, int slot, KeyCode key,
                                                  Owner* holder) {
    if (!validPlayer(player) || !isBindable(action) || slot < 0 || slot > kKeySlots)
        return Result::WrongDevice;
    if (isReserved(key)) return Result::Reserved;
    // Slots 0 and 1 are keys, slot 2 is the button; the next check demands a matching device for
    // each.
    const bool wantsButton = slot == kKeySlots;
    if (engine::isGamepadKey(key) != wantsButton) return Result::WrongDevice;
    if (keyHolder(key, player, action, holder)) return Result::Taken;
    Binding& b = m_bindings[player][index(action)];
    if (wantsButton) {
        // Only this player's other actions were checked for the button, so the other player may
        // have it too.
        b.button = key;
    } else {
        // The action's other slot giving the same key up keeps one key in one place.
        if (b.keys[1 - slot] == key) b.keys[1 - slot] = kNone;
        // With J and Enter bound, putting Enter in slot 0 first empties slot 1 (1 - 0), leaving
        // Enter alone.
        b.keys[slot] = key;
    }
    save();
    return Result::Bound;
}

// Needs no conflict check, because the defaults hold no key twice and no button twice for one
// player.
void FyControlBindings::restoreDefaults() {
    for (int p = 0; p < kPlayers; ++p) {
        for (int a = 0; a < kActions; ++a) m_bindings[p][a] = kDefaults[p][a];
    }
    save();
}

// Players are counted from 0 in code but from 1 in the entry, so player 0's swing is "Bind1Swing".
// Changing this format leaves stored entries unread.
std::string FyControlBindings::entryName(int player, FyMatchControl action) {
    return "Bind" + std::to_string(player + 1) + matchControlName(action);
}

// The comma and the bar are written even around empty slots, since decode refuses text without
// them. Player 2's default pause has no keys and becomes ",|" followed by its button.
std::string FyControlBindings::encode(const Binding& binding) {
    std::string text;
    for (int s = 0; s < kKeySlots; ++s) {
        if (s) text += ',';
        if (binding.keys[s] != kNone) text += engine::keyName(binding.keys[s]);
    }
    text += '|';
    if (binding.button != kNone) text += engine::keyName(binding.button);
    return text;
}

// Works on a local copy and fills the output only on success; on failure just the reason is set.
bool FyControlBindings::decode(const std::string& text, Binding* binding, std::string* why) {
    const size_t bar = text.find('|');
    const size_t comma = text.find(',');
    if (bar == std::string::npos || comma == std::string::npos || comma > bar) {
        *why = "not \"key,key|button\"";
        return false;
    }
    // For "J,Enter|GamepadX" the comma is at 1 and the bar at 7, so the parts are "J", five
    // characters from 2, "Enter", and the rest from 8, "GamepadX".
    const std::string parts[3] = {text.substr(0, comma), text.substr(comma + 1, bar - comma - 1),
                                  text.substr(bar + 1)};
    Binding read;
    KeyCode* slots[3] = {&read.keys[0], &read.keys[1], &read.button};
    for (int s = 0; s < 3; ++s) {
        // An empty part is a valid unbound slot.
        if (parts[s].empty()) continue;
        KeyCode key = kNone;
        if (!engine::keyFromName(parts[s], &key) || key == kNone) {
            *why = "\"" + parts[s] + "\" is no key";
            return false;
        }
        if (isReserved(key)) {
            *why = "\"" + parts[s] + "\" is the program's own";
            return false;
        }
        // Only the third part may be a controller button, and it must be one.
        if (engine::isGamepadKey(key) != (s == 2)) {
            *why = "\"" + parts[s] + (s == 2 ? "\" is no controller button" : "\" is no keyboard key");
            return false;
        }
        *slots[s] = key;
    }
    // The same key in both slots is no damage; the second copy is dropped.
    if (read.keys[0] != kNone && read.keys[0] == read.keys[1]) read.keys[1] = kNone;
    *binding = read;
    return true;
}

// Runs in two passes, stored entries first and defaults second. It changes only the table: a
// damaged entry keeps its text in the store until the next save.
void FyControlBindings::load() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Start from nothing bound, so that a damaged entry's default never takes a key that a
    // later, valid entry holds: defaults are settled once every stored entry was read.
    bool stored[kPlayers][kActions] = {};
    for (int p = 0; p < kPlayers; ++p) {
        for (int a = 0; a < kActions; ++a) m_bindings[p][a] = Binding();
    }
    for (int p = 0; p < kPlayers; ++p) {
        for (int a = 0; a < kActions; ++a) {
            const std::string name = entryName(p, actionAt(a));
            // An action without an entry is left for the second pass, without a log line.
            if (!store->hasKey(name)) continue;
            const std::string text = store->getStringForKey(name);
            Binding read;
            std::string why;
            bool ok = decode(text, &read, &why);
            if (ok) {
                Owner holder;
                for (KeyCode key : {read.keys[0], read.keys[1], read.button}) {
                    // The table holds only entries accepted so far, so the earlier of two
                    // claimants keeps the key. If Bind1Jump and Bind2Swing both name Enter,
                    // Bind2Swing is the damaged one.
                    if (key == kNone || !keyHolder(key, p, actionAt(a), &holder)) continue;
                    why = std::string("\"") + engine::keyName(key) + "\" is also " +
                          entryName(holder.player, holder.action) + "'s";
                    ok = false;
                    break;
                }
            }
            if (!ok) {
                engine::log("Controls: %s = \"%s\" is damaged (%s); it takes its default", name.c_str(),
                            text.c_str(), why.c_str());
                // One conflicting key rejects the whole entry, its other slots included.
                continue;
            }
            m_bindings[p][a] = read;
            stored[p][a] = true;
        }
    }
    for (int p = 0; p < kPlayers; ++p) {
        for (int a = 0; a < kActions; ++a) {
            if (stored[p][a]) continue;
            Binding b = kDefaults[p][a];
            // Each slot is settled by itself. If the stored swing holds K and the skill entry is
            // missing, player 1's skill loses K but keeps Shift and its button.
            for (KeyCode* key : {&b.keys[0], &b.keys[1], &b.button}) {
                Owner holder;
                if (*key == kNone || !keyHolder(*key, p, actionAt(a), &holder)) continue;
                engine::log("Controls: %s's default %s is taken by %s; left out",
                            entryName(p, actionAt(a)).c_str(), engine::keyName(*key),
                            entryName(holder.player, holder.action).c_str());
                *key = kNone;
            }
            m_bindings[p][a] = b;
        }
    }
}

// Writes the entries of both players, not just the changed one, then flushes once.
void FyControlBindings::save() const {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (int p = 0; p < kPlayers; ++p) {
        for (int a = 0; a < kActions; ++a)
            store->setStringForKey(entryName(p, actionAt(a)), encode(m_bindings[p][a]));
    }
    store->flush();
}

std::string FyControlBindings::keyText(KeyCode key) {
    if (key == kNone) return {};
    const std::string name = engine::keyName(key);
    // A translation wins; an empty result means there is none and the key's own name is shortened
    // below.
    const std::string text = FyInterNational::getLocalizedString("key_" + name);
    if (!text.empty()) return text;
    // Letters and the controller's lettered buttons name themselves; digits and signs too.
    if (name.size() == 1) return name;
    // The length test limits this to one character after the prefix: "Num7" gives "7", and
    // likewise "GamepadX" gives "X", while "GamepadLeft" stays whole.
    if (name.rfind("Num", 0) == 0 && name.size() == 4) return name.substr(3);
    if (name.rfind("Gamepad", 0) == 0 && name.size() == 8) return name.substr(7);
    return name;
}

// Player 1's keys come first, then player 2's, with empty slots skipped; the default jump lists W,
// Space and Up in that order. With nothing bound the result is empty.
std::string FyControlBindings::keysText(FyMatchControl action) const {
    std::string text;
    const std::string joiner = FyInterNational::getLocalizedString("key_or");
    for (int p = 0; p < kPlayers; ++p) {
        for (KeyCode key : binding(p, action).keys) {
            if (key == kNone) continue;
            if (!text.empty()) text += joiner.empty() ? " or " : joiner;
            text += keyText(key);
        }
    }
    return text;
}

std::string FyControlBindings::buttonText(FyMatchControl action) const {
    return keyText(binding(0, action).button);
}

namespace {
// Fetches the instance on each call rather than keeping it, so texts follow later rebinds and a
// replaced instance.
std::string nameBoundControls(const std::string& text) {
    return FyControlBindings::getInstance()->fillIn(text);
}
// The texts that name controls name them as bound: set before the first screen, as the
// collision registry is filled.
[[maybe_unused]] const bool s_namesTexts = (FyInterNational::setControlsNamer(&nameBoundControls), true);
}  // namespace

std::string FyControlBindings::fillIn(const std::string& text) const {
    // Texts without a brace skip the key lookups for all actions.
    if (text.find('{') == std::string::npos) return text;
    std::string filled = text;
    for (int a = 0; a < kActions; ++a) {
        // The opening brace is part of the pattern, so "{jump}" does not match inside
        // "{pad_jump}". Other words in braces stay as they are.
        replaceAll(filled, std::string("{pad_") + kPlaceholders[a] + "}", buttonText(actionAt(a)));
        replaceAll(filled, std::string("{") + kPlaceholders[a] + "}", keysText(actionAt(a)));
    }
    return filled;
}
