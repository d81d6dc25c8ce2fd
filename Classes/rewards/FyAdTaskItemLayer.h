#pragma once

#include "data/FyAdTaskInfo.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Sprite;
}  // namespace engine

// One row of the advertisement-task dialog: icon and reward, the task's text, a bar and a
// count of the clicks so far, and a Get button that pays the reward once the target is met.
// The row shows its own copy of the task, taken when the dialog was built.
class FyAdTaskItemLayer : public engine::Layer {
public:
    static constexpr int kRowPriority = -1000;
    static constexpr int kButtonPriority = -1001;

    static FyAdTaskItemLayer* create();
    bool init() override;
    // Shows the copy: icon, reward, text, count and button.
    void onEnter() override;

    // Called with the row after its reward has been collected.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);
    void setAdTaskBaseInfo(const FyAdTaskBaseInfo& info);
    const FyAdTaskBaseInfo& getAdTaskBaseInfo() const { return m_info; }
    // Get shown for a task not yet collected, enabled only once completed.
    void setCurrTaskStatus();
    // "clicks/target" and the bar.
    void setCurrTaskCount();
    void onClickGetReward(engine::Ref* sender);

    // Rows take no touch; they only sit in the dispatcher ahead of the scroll view.
    bool onTouchBegan(engine::Touch* touch) override;

    engine::MenuItemSprite* getGetButton() const { return m_pGetButton; }
    engine::Sprite* getCompletedSprite() const { return m_pCompleted; }
    engine::Sprite* getIcon() const { return m_pIcon; }
    engine::LabelAtlas* getRewardLabel() const { return m_pRewardLabel; }
    engine::LabelTTF* getTextLabel() const { return m_pTextLabel; }
    engine::LabelAtlas* getCountLabel() const { return m_pCountLabel; }
    engine::ProgressTimer* getProgressBar() const { return m_pProgressBar; }

    const char* typeName() const override { return "FyAdTaskItemLayer"; }

private:
    FyAdTaskItemLayer() = default;
    void showTask();
    void fitText();

    FyAdTaskBaseInfo m_info;
    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;

    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pIconBackground = nullptr;
    engine::Sprite* m_pIcon = nullptr;
    engine::LabelAtlas* m_pRewardLabel = nullptr;
    engine::LabelTTF* m_pTextLabel = nullptr;
    engine::Sprite* m_pProgressBackground = nullptr;
    engine::ProgressTimer* m_pProgressBar = nullptr;
    engine::Sprite* m_pCountBackground = nullptr;
    engine::LabelAtlas* m_pCountLabel = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pGetButton = nullptr;
    engine::Sprite* m_pCompleted = nullptr;
};
