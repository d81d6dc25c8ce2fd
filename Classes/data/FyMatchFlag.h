#pragma once

// The two match flags: the shuttlecock landed (the rally is decided) and a hit is being
// carried out.
struct FyMatchFlags {
    bool ballLanded = false;
    bool hitLocked = false;
};

// One match flag as FyPublicData shows it. While a match lives its flags are the storage
// (FyMatch binds them); otherwise the game's own. A switch carries the values over, so the
// flag reads the same whatever owns it.
class FyMatchFlag {
public:
    using Member = bool FyMatchFlags::*;
    explicit FyMatchFlag(Member member) : m_member(member) {}
    FyMatchFlag(const FyMatchFlag&) = delete;
    FyMatchFlag& operator=(const FyMatchFlag&) = delete;

    FyMatchFlag& operator=(bool value) {
        s_active->*m_member = value;
        return *this;
    }
    operator bool() const { return s_active->*m_member; }

    // `flags` take over, starting from the values held now.
    static void bind(FyMatchFlags* flags) {
        *flags = *s_active;
        s_active = flags;
    }
    // `flags` hand their values back to the game's own, if they still hold them.
    static void unbind(const FyMatchFlags* flags) {
        if (s_active != flags) return;
        s_own = *flags;
        s_active = &s_own;
    }
    static bool bound(const FyMatchFlags* flags) { return s_active == flags; }

private:
    Member m_member;
    inline static FyMatchFlags s_own;
    inline static FyMatchFlags* s_active = &s_own;
};
