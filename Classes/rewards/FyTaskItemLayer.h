#pragma once

#include "data/FyTaskInfo.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

// One row of the tasks screen: the current task of one group with its number, text, reward,
// progress and a Get button that collects the reward once the task is completed and then
// moves the row on to the group's next task. The row works on its own copy of the group.
class FyTaskItemLayer : public engine::Layer {
public:
    static constexpr int kRowPriority = -1000;
    static constexpr int kButtonPriority = -1001;

    static FyTaskItemLayer* create();
    bool init() override;

    // Called with the row after each collection.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);
    // Takes a copy of the group and refreshes everything.
    void setTaskGroupInfo(int group, const FyTaskGroupInfo& info);
    // Moves past the collected tasks and sets the Get button and the "completed" picture.
    void setCurrTaskStatus();
    // The group's counter against the current task's target.
    void setCurrTaskCount();
    void onClickGet(engine::Ref* sender);

    // Rows take no touch; they only sit in the dispatcher ahead of the scroll view.
    bool onTouchBegan(engine::Touch* touch) override;

    int getGroup() const { return m_nGroup; }
    // -1 while the group has no task.
    int getCurrTaskId() const { return m_nCurrTaskId; }
    const FyTaskGroupInfo& getTaskGroupInfo() const { return m_groupInfo; }
    engine::MenuItemSprite* getGetButton() const { return m_pGetButton; }
    engine::Sprite* getCompletedSprite() const { return m_pCompleted; }
    engine::LabelTTF* getDescLabel() const { return m_pDescLabel; }
    engine::LabelTTF* getCountLabel() const { return m_pCountLabel; }
    engine::LabelAtlas* getRewardLabel() const { return m_pRewardLabel; }
    engine::LabelAtlas* getGroupLabel() const { return m_pGroupLabel; }

    const char* typeName() const override { return "FyTaskItemLayer"; }

private:
    FyTaskItemLayer() = default;
    const FyTaskBaseInfo* currentTask() const;
    // Number, text and reward of the current task.
    void showCurrentTask();

    int m_nGroup = 0;
    int m_nCurrTaskId = -1;
    FyTaskGroupInfo m_groupInfo;
    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;

    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pRewardIcon = nullptr;
    engine::LabelAtlas* m_pRewardLabel = nullptr;
    engine::LabelTTF* m_pDescLabel = nullptr;
    engine::LabelAtlas* m_pGroupLabel = nullptr;
    engine::LabelTTF* m_pCountLabel = nullptr;
    engine::Sprite* m_pCompleted = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pGetButton = nullptr;
};
