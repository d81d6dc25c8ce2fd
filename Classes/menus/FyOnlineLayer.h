#pragma once

#include <string>

#include "FyModalLayer.h"

namespace engine {
class DrawNode;
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

// What the host and join screens share: a panel over the role screen with a title, a status
// line, a waiting mark and Cancel, and the connection's progress asked of the program's
// FyOnlineStarter once a frame. A failure is shown and the screen stays; when the match
// starts, the starter replaces the scene. Closing the screen (Cancel, the back key) drops a
// connection still waiting.
class FyOnlineLayer : public FyModalLayer {
public:
    // The session's English reason as this language's sentence, with the session's own words
    // in brackets where they say more (a version number).
    static std::string reasonText(const std::string& reason);
    // An online match ended before its end: says so over `screen` (the main menu it went back to).
    static void tellEnded(engine::Node* screen, const std::string& reason);

    void close();
    void onExit() override;
    void update(float dt) override;

    // --- for tests ---------------------------------------------------------------------------
    engine::LabelTTF* getStatusLabel() const { return m_pStatus; }
    engine::MenuItemSprite* getCancelItem() const { return m_pCancelItem; }
    bool isWaiting() const { return m_bWaiting; }
    bool isWaitingMarkShown() const;
    engine::Sprite* getPanel() const { return m_pPanel; }

    const char* typeName() const override { return "FyOnlineLayer"; }

    static constexpr int kWaitingMarkDots = 8;

protected:
    FyOnlineLayer() = default;
    bool initWithTitle(const char* titleKey);
    // A label on the panel: `width` 0 is one line, else wrapped in a box that high.
    engine::LabelTTF* addText(const std::string& text, float size, float x, float y, float width = 0,
                              float height = 0);
    void showStatus(const std::string& text, bool failure);
    void startWaiting(const std::string& text);
    void stopWaiting();
    // Waits on (the mark turning, the poll running) with the status text left as it is.
    void resumeWaiting();
    void onClickCancel(engine::Ref* sender);
    // The starter failed: how the screen says so.
    virtual void showFailure(const std::string& reason);

    engine::Sprite* m_pPanel = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::LabelTTF* m_pStatus = nullptr;
    engine::DrawNode* m_pWaitingMark = nullptr;
    engine::MenuItemSprite* m_pCancelItem = nullptr;
    bool m_bWaiting = false;
    bool m_bClosed = false;
};
