#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/FyOnlineLayer.h"

// Hosting an online match: this machine's addresses and the port for the other player to
// type, the input delay (Auto, from the round trip, or 1 to 10 frames), and the wait for the
// joiner. It starts listening as it opens; a changed delay listens afresh with it.
class FyOnlineHostLayer : public FyOnlineLayer {
public:
    static FyOnlineHostLayer* create();
    // The addresses shown, as given (tests and the screen sheet show long lists).
    static FyOnlineHostLayer* createWithAddresses(const std::vector<std::string>& addresses);
    bool initWithAddresses(const std::vector<std::string>& addresses);

    // 0 is Auto.
    int getInputDelay() const { return m_nDelay; }
    engine::LabelTTF* getAddressLabel() const { return m_pAddresses; }
    engine::LabelTTF* getDelayLabel() const { return m_pDelayValue; }
    engine::MenuItemSprite* getDelayDownItem() const { return m_pDelayDown; }
    engine::MenuItemSprite* getDelayUpItem() const { return m_pDelayUp; }

    static constexpr int kMaxDelay = 10;
    // More than this many addresses are cut to it, the loopback one left out first.
    static constexpr size_t kShownAddresses = 6;

    const char* typeName() const override { return "FyOnlineHostLayer"; }

protected:
    FyOnlineHostLayer() = default;
    void onClickDelayDown(engine::Ref* sender);
    void onClickDelayUp(engine::Ref* sender);
    void changeDelay(int delta);
    void showDelay();
    void listen();
    uint16_t port() const;
    void showFailure(const std::string& reason) override;

    int m_nDelay = 0;
    engine::LabelTTF* m_pAddresses = nullptr;
    engine::LabelTTF* m_pDelayValue = nullptr;
    engine::MenuItemSprite* m_pDelayDown = nullptr;
    engine::MenuItemSprite* m_pDelayUp = nullptr;
};
