#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {

// A particle system that draws every particle as a square of its size, turned by its rotation,
// showing the whole texture tinted by the particle's colour (a plain square without texture).
class ParticleSystemQuad : public ParticleSystem {
public:
    // Null (logged) when the file is missing or holds no particles.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(unsigned count);

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;
    const char* typeName() const override { return "ParticleSystemQuad"; }

protected:
    ParticleSystemQuad() = default;

private:
    std::vector<DrawVertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace engine
