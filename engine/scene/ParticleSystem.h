#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class Dictionary;
class Texture;

// One particle's state. Positions are relative to the emitter's origin.
struct Particle {
    Vec2 position;
    Vec2 startPosition;  // where the emitter was at birth (free and relative modes)
    Color4F color;
    Color4F deltaColor;
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f;
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;
    // gravity mode
    Vec2 direction;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    // radius mode
    float angle = 0.0f;
    float degreesPerSecond = 0.0f;
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

// An emitter of short-lived particles, configured from the common particle property list
// (the keys of particle editors: maxParticles, duration, emitterType, angle, speed, gravity,
// lifespan, sizes, colours with variances, blend factors, textureFileName …). Every random
// draw comes from lrand48, so a seeded run gives the same particles.
//
// Emission: emissionRate particles a second (maxParticles / lifespan, so that the pool is just
// used up), until `duration` seconds have passed (-1: forever); then the system is inactive
// and, with auto-remove, leaves its parent once the last particle has died. The subclass
// ParticleSystemQuad draws each particle as a textured square.
class ParticleSystem : public Node {
public:
    enum class EmitterMode { Gravity = 0, Radius = 1 };
    // Free: particles stay where they were born in the world when the emitter moves;
    // relative: they follow the emitter's parent; grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1.0f;
    static constexpr float kStartSizeEqualToEndSize = -1.0f;

    ~ParticleSystem() override;

    bool initWithFile(const std::string& plistFile);
    // Every number is bounded to a range the engine can draw and simulate; a file that needed
    // bounding is logged by `source`.
    bool initWithDictionary(const Dictionary& dictionary, const std::string& folder);
    bool initWithDictionary(const Dictionary& dictionary, const std::string& folder,
                            const std::string& source);
    virtual bool initWithTotalParticles(unsigned count);

    void update(float dt) override;
    // Starts emitting again from the beginning, with no particles alive.
    void resetSystem();
    // Stops emitting; live particles play out.
    void stopSystem();
    bool isActive() const { return m_active; }
    bool isFull() const { return m_particles.size() >= m_totalParticles; }
    unsigned getParticleCount() const { return static_cast<unsigned>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }

    void setAutoRemoveOnFinish(bool remove) { m_autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    unsigned getTotalParticles() const { return m_totalParticles; }
    void setTotalParticles(unsigned count) { m_totalParticles = count; }
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    float getEmissionRate() const { return m_emissionRate; }
    void setEmissionRate(float rate) { m_emissionRate = rate; }
    float getLife() const { return m_life; }
    void setLife(float life) { m_life = life; }
    void setLifeVar(float variance) { m_lifeVar = variance; }
    EmitterMode getEmitterMode() const { return m_emitterMode; }
    void setEmitterMode(EmitterMode mode) { m_emitterMode = mode; }
    const Vec2& getGravity() const { return m_gravity; }
    void setGravity(const Vec2& gravity) { m_gravity = gravity; }
    void setSpeed(float speed) { m_speed = speed; }
    void setSpeedVar(float variance) { m_speedVar = variance; }
    void setAngle(float degrees) { m_angle = degrees; }
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    void setPosVar(const Vec2& variance) { m_posVar = variance; }
    void setStartSize(float size) { m_startSize = size; }
    void setEndSize(float size) { m_endSize = size; }
    void setStartColor(const Color4F& color) { m_startColor = color; }
    void setEndColor(const Color4F& color) { m_endColor = color; }

    const char* typeName() const override { return "ParticleSystem"; }

protected:
    ParticleSystem() = default;
    // Where particles are drawn in node space, for the subclass's drawing.
    Vec2 drawPosition(const Particle& particle) const;

private:
    void addParticle();
    void initParticle(Particle& particle);
    // False when the particle died this step.
    bool advance(Particle& particle, float dt);
    Vec2 emitterPosition() const;

    std::vector<Particle> m_particles;
    unsigned m_totalParticles = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    float m_duration = kDurationInfinity;
    float m_elapsed = 0.0f;
    float m_emitCounter = 0.0f;
    float m_emissionRate = 0.0f;
    EmitterMode m_emitterMode = EmitterMode::Gravity;
    PositionType m_positionType = PositionType::Free;

    Vec2 m_sourcePosition;
    Vec2 m_posVar;
    float m_life = 1.0f, m_lifeVar = 0.0f;
    float m_angle = 90.0f, m_angleVar = 0.0f;
    float m_startSize = 10.0f, m_startSizeVar = 0.0f;
    float m_endSize = kStartSizeEqualToEndSize, m_endSizeVar = 0.0f;
    float m_startSpin = 0.0f, m_startSpinVar = 0.0f, m_endSpin = 0.0f, m_endSpinVar = 0.0f;
    Color4F m_startColor{1, 1, 1, 1}, m_startColorVar{0, 0, 0, 0};
    Color4F m_endColor{1, 1, 1, 0}, m_endColorVar{0, 0, 0, 0};
    // gravity mode
    Vec2 m_gravity;
    float m_speed = 0.0f, m_speedVar = 0.0f;
    float m_radialAccel = 0.0f, m_radialAccelVar = 0.0f;
    float m_tangentialAccel = 0.0f, m_tangentialAccelVar = 0.0f;
    // radius mode
    float m_startRadius = 0.0f, m_startRadiusVar = 0.0f, m_endRadius = 0.0f, m_endRadiusVar = 0.0f;
    float m_rotatePerSecond = 0.0f, m_rotatePerSecondVar = 0.0f;

    Texture* m_texture = nullptr;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
