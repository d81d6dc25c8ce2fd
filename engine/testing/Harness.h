#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/KeyCode.h"

namespace engine {
class Node;
class Scene;
class Touch;
}  // namespace engine

namespace engine::testing {

// Drives a fresh director headless in the deterministic mode: a fixed 1/60 s frame and a
// manual clock that moves one frame per step. Touches and keys go through the real
// dispatchers, at design-unit points. The destructor ends every scene and drops the director,
// so each test starts from nothing.
class Harness {
public:
    explicit Harness(const Size& designSize = Size(1136, 640));
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static constexpr float kFrameTime = 1.0f / 60.0f;

    // Runs `frames` frames.
    void step(int frames = 1);
    // Runs as many frames as `seconds` takes, rounded to the nearest frame.
    void stepSeconds(float seconds);
    unsigned long frame() const;

    // Single touches (id 0 unless told). A tap is a touch that begins and ends at once,
    // between frames.
    void tap(const Vec2& point);
    void touchDown(const Vec2& point, int id = 0);
    void touchMove(const Vec2& point, int id = 0);
    void touchUp(const Vec2& point, int id = 0);
    void touchCancel(int id = 0);
    // Down at `from`, `steps` moves (one frame apart) ending at `to`, then up.
    void drag(const Vec2& from, const Vec2& to, int steps = 5);
    // Several fingers at once, delivered as one set.
    void multiTouchDown(const std::map<int, Vec2>& fingers);
    void multiTouchMove(const std::map<int, Vec2>& fingers);
    void multiTouchUp(const std::map<int, Vec2>& fingers);

    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void pressBack();
    // A held key's repeat, as the keyboard sends it.
    void repeatKey(KeyCode key);
    // Text as the keyboard's text events bring it (UTF-8), and an input method's text not yet
    // committed (empty ends it).
    void typeText(const std::string& utf8);
    void composeText(const std::string& utf8, int cursor = 0);

    // Draws the running scene offscreen at the design size (or `pixels`) and saves it as PNG.
    bool screenshot(const std::string& path, const Size& pixels = Size()) const;

    Scene* runningScene() const;
    ManualClock& clock() { return m_clock; }

    // Searches the running scene (or `root`) depth first, in child order.
    Node* find(const std::function<bool(Node*)>& predicate, Node* root = nullptr) const;
    std::vector<Node*> findAll(const std::function<bool(Node*)>& predicate, Node* root = nullptr) const;
    Node* findByTag(int tag, Node* root = nullptr) const;
    template <class T>
    T* findByType(Node* root = nullptr) const {
        return dynamic_cast<T*>(find([](Node* n) { return dynamic_cast<T*>(n) != nullptr; }, root));
    }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    Touch* touchFor(int id, const Vec2& point, bool create);
    void forgetTouch(int id);

    ManualClock m_clock;
    std::map<int, Touch*> m_touches;
};

}  // namespace engine::testing
