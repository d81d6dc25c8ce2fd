#pragma once

#include <string>

#include "data/FyMatchControl.h"
#include "engine/runtime/KeyCode.h"

// Which keys and which controller button do what, for each of the two players. Every action
// (move left and right, jump, swing, skill, pause) has up to two keyboard keys and one button
// of its player's controller. A keyboard key belongs to at most one action of either player
// (one keyboard serves both); a button only needs to be unique among its own player's actions,
// since each controller belongs to one side. Escape, Back, Menu, F11 and the controller's B are
// the program's own and never bound.
//
// Kept in the settings file, one entry per action and player ("Bind1Swing" = "J,Enter|GamepadX").
// An entry that is damaged (a name that is no key, a button in a key's place, a key already
// taken by an action read earlier) is logged and that action takes its default, without the
// keys taken meanwhile.
class FyControlBindings {
public:
    static constexpr int kPlayers = 2;
    // Left, Right, Jump, Swing, Skill, Pause: the match's controls a player can bind.
    static constexpr int kActions = 6;
    static constexpr int kKeySlots = 2;

    struct Binding {
        engine::KeyCode keys[kKeySlots] = {engine::KeyCode::Unknown, engine::KeyCode::Unknown};
        engine::KeyCode button = engine::KeyCode::Unknown;
    };
    struct Owner {
        int player = -1;  // 0 player 1, 1 player 2
        FyMatchControl action = FyMatchControl::Left;
    };
    enum class Result { Bound, Taken, Reserved, WrongDevice };

    // Read from the settings file on first use, and again once the settings store was dropped.
    static FyControlBindings* getInstance();
    // Forgets what was read (tests, another data folder): the next use reads the file again.
    static void destroyInstance();

    static const Binding& defaultBinding(int player, FyMatchControl action);
    static FyMatchControl actionAt(int index) { return static_cast<FyMatchControl>(index); }
    static bool isBindable(FyMatchControl action) { return static_cast<int>(action) < kActions; }
    // Keys no action may take.
    static bool isReserved(engine::KeyCode key);

    const Binding& binding(int player, FyMatchControl action) const;
    // The player and action a keyboard key is bound to; false for none.
    bool findKey(engine::KeyCode key, Owner* owner) const;
    // The action a controller button of `player`'s controller is bound to.
    bool findButton(int player, engine::KeyCode button, FyMatchControl* action) const;

    // Binds `key` to `slot` (0 or 1 a key, kKeySlots the button) of an action, and saves.
    // A keyboard key another action of either player holds is refused (Taken, with `*holder`
    // that action); so is a button the same player's other action holds. The same key pressed
    // again on its own slot changes nothing and counts as bound.
    Result bind(int player, FyMatchControl action, int slot, engine::KeyCode key, Owner* holder = nullptr);
    // Every action of both players back to its default, and saved.
    void restoreDefaults();

    // The settings entry of an action ("Bind1Swing" / "Bind2Swing").
    static std::string entryName(int player, FyMatchControl action);
    // How texts name a key: "A", "Left arrow", "Space", the controller's "X"; in the language
    // of the strings file.
    static std::string keyText(engine::KeyCode key);
    // The keys bound to `action` by either player, for the texts of a match against the
    // computer (where every key of both players moves player 1): "Left arrow or A".
    std::string keysText(FyMatchControl action) const;
    // The button player 1's controller has for `action`.
    std::string buttonText(FyMatchControl action) const;
    // `text` with every {left} {right} {jump} {swing} {skill} {pause} naming the keys, and every
    // {pad_left} ... {pad_pause} naming player 1's controller button.
    std::string fillIn(const std::string& text) const;

private:
    FyControlBindings();
    void load();
    void save() const;
    static std::string encode(const Binding& binding);
    // False when the text is no valid binding; the log line says why.
    static bool decode(const std::string& text, Binding* binding, std::string* why);
    bool keyHolder(engine::KeyCode key, int player, FyMatchControl action, Owner* holder) const;

    Binding m_bindings[kPlayers][kActions];
};
