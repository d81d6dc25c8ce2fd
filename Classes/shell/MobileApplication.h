#pragma once

#include <functional>
#include <memory>

namespace engine {
class ApplicationDelegate;
}

// The platform of a phone build, where the host owns the loop: it calls in when its drawing
// surface is made, once per frame, and when the activity pauses and resumes. All on the
// host's rendering thread, which is the game's main loop.
//
// The first surface launches the game: the director takes the surface size as its frame size,
// the registered factory makes the application delegate and the loop starts. A surface made
// again later (the GL context was lost in the background) makes no new delegate: the default
// shaders and every texture are loaded again and "event_come_to_foreground" is posted.
class MobileApplication {
public:
    using DelegateFactory = std::function<std::unique_ptr<engine::ApplicationDelegate>()>;

    static MobileApplication* getInstance();
    // Ends the delegate and drops the director (the application ends).
    static void destroyInstance();

    // The program says which delegate the first surface launches.
    static void setDelegateFactory(DelegateFactory factory);
    // The same unless one is registered already.
    static void setDefaultDelegateFactory(DelegateFactory factory);

    void surfaceCreated(int width, int height);
    // One frame of the game, unless the loop is stopped (background) or ended.
    void drawFrame();
    void pause();
    void resume();

    bool isLaunched() const { return m_launched; }
    // Whether a first surface has launched the game; safe from any thread.
    static bool hasLaunched();
    bool isInBackground() const { return m_inBackground; }

private:
    MobileApplication() = default;
    void launch(int width, int height);
    void reloadAfterContextLoss();

    std::unique_ptr<engine::ApplicationDelegate> m_delegate;
    bool m_launched = false;
    bool m_inBackground = false;
};
