#pragma once

#include "FyModalLayer.h"
#include "engine/base/Ref.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

// Asks a winning player to rate the game. It reports rated or closed to its opener, which
// removes it.
class FyRateLayer : public FyModalLayer {
public:
    static FyRateLayer* create();

    bool init() override;
    void onEnter() override;

    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);
    void onClickRate(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);

    bool isRated() const { return m_bRated; }
    engine::Menu* getMenu() const { return m_pMenu; }

    const char* typeName() const override { return "FyRateLayer"; }

private:
    FyRateLayer() = default;
    void build();
    void report();

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_callback = nullptr;
    engine::Menu* m_pMenu = nullptr;
    bool m_bRated = false;
};
