#pragma once

#include <vector>

#include "FyModalLayer.h"
#include "engine/scene/ScrollView.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

class FyTaskItemLayer;

// The tasks screen: one row per task group in a scroll view, group 0 at the top. Collecting a
// reward pays it at once; the opener hears of each collection through its callback (to refresh
// its coins and task badge). Closing resumes the parent, which the match pauses while the
// screen is shown. The rows are built again each time the screen enters the stage.
class FyTaskLayer : public FyModalLayer, public engine::ScrollViewDelegate {
public:
    static constexpr int kMenuPriority = -130;

    static FyTaskLayer* create();
    bool init() override;
    void onEnter() override;

    // Called with the screen after each collected reward; not on close.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);
    void onClickClose(engine::Ref* sender);
    // The rows' callback.
    void callbackClickGet(engine::Ref* row);

    // The row of a group (0-8); null before the screen entered the stage.
    FyTaskItemLayer* getRow(int group) const;
    engine::ScrollView* getScrollView() const { return m_pScrollView; }
    engine::MenuItemSprite* getCloseButton() const { return m_pCloseButton; }
    engine::Sprite* getBackground() const { return m_pBackground; }

    const char* typeName() const override { return "FyTaskLayer"; }

private:
    FyTaskLayer() = default;
    void buildScreen();

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    engine::MenuItemSprite* m_pCloseButton = nullptr;
    engine::ScrollView* m_pScrollView = nullptr;
    std::vector<FyTaskItemLayer*> m_rows;  // by group; children of the scroll view's container
};
