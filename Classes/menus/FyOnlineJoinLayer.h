#pragma once

#include <string>

#include "menus/FyOnlineLayer.h"

namespace engine {
class TextField;
}

// Joining an online match: the host's address typed into a text field (HOST or HOST:PORT),
// checked before anything is sent; a bad one is explained and nothing happens. The address
// tried last is kept in the settings file and offered again next time.
class FyOnlineJoinLayer : public FyOnlineLayer {
public:
    static FyOnlineJoinLayer* create();
    bool init() override;

    // Connect, as its button does: checks the field's address and joins it.
    void connect();

    // The address kept from last time; a stored value that is no address is logged and
    // cleared, and reads as empty.
    static std::string rememberedAddress();
    static void rememberAddress(const std::string& address);

    // Names are up to 253 characters; this is room for any a player types by hand.
    static constexpr size_t kMaxAddressLength = 64;

    engine::TextField* getAddressField() const { return m_pField; }
    engine::MenuItemSprite* getConnectItem() const { return m_pConnectItem; }

    const char* typeName() const override { return "FyOnlineJoinLayer"; }

protected:
    FyOnlineJoinLayer() = default;
    void onClickConnect(engine::Ref* sender);

    engine::TextField* m_pField = nullptr;
    engine::MenuItemSprite* m_pConnectItem = nullptr;
};
