#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"

namespace engine {

// Replaces one scene by another through a fade: the outgoing scene darkens to `color` over
// the first half of the duration, then the incoming scene comes out of it over the second.
// The director swaps the incoming scene in when the fade is over.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* incoming, Scene* outgoing, const Color3B& color);
    ~TransitionFade() override;

    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    bool isFinished() const { return m_elapsed >= m_duration - 1e-4f; }
    // Opacity of the fading colour in [0, 255] at the current moment.
    uint8_t fadeOpacity() const;

    void onEnter() override;
    void onExit() override;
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
    Color3B m_color;
};

}  // namespace engine
