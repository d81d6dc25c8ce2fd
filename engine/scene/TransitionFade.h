#pragma once

#include "engine/base/Color.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/scene/Scene.h"

namespace engine {

// Replaces one scene by another through a fade: the outgoing scene darkens to `color` over
// the first half of the duration, then the incoming scene comes out of it over the second.
// The director swaps the incoming scene in when the fade is over.
//
// The incoming scene enters with the fade and, until it is handed over, leaves and is cleaned
// up with it (a fade replaced before its end takes its incoming scene along). While the fade
// is on the stage it claims every touch, so that neither scene's buttons work half-seen.
class TransitionFade : public Scene, public TouchDelegate {
public:
    static TransitionFade* create(float duration, Scene* incoming, Scene* outgoing, const Color3B& color);
    ~TransitionFade() override;

    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    TransitionFade* asTransitionFade() override { return this; }
    bool isFinished() const { return m_elapsed >= m_duration - 1e-4f; }
    // Opacity of the fading colour in [0, 255] at the current moment.
    uint8_t fadeOpacity() const;
    // The director takes the incoming scene over as the running scene; from now on the fade
    // neither exits nor cleans it up.
    Scene* handOverInScene();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    bool onTouchBegan(Touch* touch) override;
    bool blocksTouchesBelow() const override { return true; }
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    const char* typeName() const override { return "TransitionFade"; }

private:
    TransitionFade() = default;
    float m_duration = 1.0f;
    float m_elapsed = 0.0f;
    Scene* m_inScene = nullptr;
    Scene* m_outScene = nullptr;
    bool m_handedOver = false;
    Color3B m_color;
};

}  // namespace engine
