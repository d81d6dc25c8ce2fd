/*
 * Turns the live particles into one batch of textured triangles. Each draw rebuilds the vertex and
 * index lists from the current particles and hands them to the renderer in a single call, so the
 * whole system shares one texture and one blend function.
 */
#include "engine/scene/ParticleSystemQuad.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Clamps before scaling so that a value past either end cannot wrap round in the byte: 1.2 gives
// 255, 0.5 gives 128.
uint8_t level(float v) {
    return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
}
}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(unsigned count) {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithTotalParticles(count)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                              const Color3B&) {
    const std::vector<Particle>& all = particles();
    if (all.empty() || opacity == 0) return;
    m_vertices.clear();
    m_indices.clear();
    // Texture corners in the order bottom left, bottom right, top left, top right.
    const Vec2 coords[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)};
    const Vec2 corners[4] = {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(-0.5f, 0.5f), Vec2(0.5f, 0.5f)};
    for (const Particle& p : all) {
        Vec2 centre = drawPosition(p);
        // Clockwise turn, as node rotations go.
        float radians = -p.rotation * kDegreesToRadians;
        float c = std::cos(radians), s = std::sin(radians);
        Color4B tint(level(p.color.r), level(p.color.g), level(p.color.b),
                     static_cast<uint8_t>(level(p.color.a) * opacity / 255));
        // Index of this particle's first vertex. The third particle has base 8 and indices 8, 9,
        // 10 and 9, 11, 10: two triangles sharing the diagonal from bottom right to top left.
        int base = static_cast<int>(m_vertices.size());
        for (int i = 0; i < 4; ++i) {
            Vec2 local = corners[i] * p.size;
            // The corner is turned around the particle's own centre before the node transform is
            // applied, so rotation does not move the particle.
            Vec2 turned(local.x * c - local.y * s, local.x * s + local.y * c);
            m_vertices.push_back({transform.apply(centre + turned), coords[i], tint});
        }
        m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
    renderer.drawTriangles(getTexture(), m_vertices.data(), static_cast<int>(m_vertices.size()),
                           m_indices.data(), static_cast<int>(m_indices.size()), getBlendFunc(), nullptr);
}

}  // namespace engine
