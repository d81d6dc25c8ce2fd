#pragma once

#include <vector>

#include "FyModalLayer.h"
#include "engine/scene/ScrollView.h"

namespace engine {
class MenuItemSprite;
class Sprite;
}  // namespace engine

class FyAdTaskItemLayer;

// The advertisement-task dialog: the first four ad tasks, each with its clicks so far and a
// Get button. The rows are copies taken each time the dialog enters the stage, so a click
// counted while it is open shows after reopening.
class FyAdTaskLayer : public FyModalLayer, public engine::ScrollViewDelegate {
public:
    static constexpr int kMenuPriority = -130;
    static constexpr int kRowCount = 4;

    static FyAdTaskLayer* create();
    bool init() override;
    void onEnter() override;

    // Called with the dialog after each collected reward.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);
    // Removes the dialog; no sound, no callback.
    void onClickClose(engine::Ref* sender);
    void callbackClickGet(engine::Ref* row);

    // One host report of an advertisement click: every enabled task still counting counts it,
    // and a task that reaches its target is completed. The screens that observe
    // "notifyAdClicked" call this.
    static void countAdClick();

    // The row of a position (0 is the top); null before the dialog entered the stage.
    FyAdTaskItemLayer* getRow(int position) const;
    engine::ScrollView* getScrollView() const { return m_pScrollView; }
    engine::MenuItemSprite* getCloseButton() const { return m_pCloseButton; }
    engine::Sprite* getBackground() const { return m_pBackground; }

    const char* typeName() const override { return "FyAdTaskLayer"; }

private:
    FyAdTaskLayer() = default;
    void buildDialog();

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    engine::MenuItemSprite* m_pCloseButton = nullptr;
    engine::ScrollView* m_pScrollView = nullptr;
    std::vector<FyAdTaskItemLayer*> m_rows;  // by position
};
