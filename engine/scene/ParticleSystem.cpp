#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// A uniform number in [-1, 1) from the game's one random source.
float random11() {
    return static_cast<float>(lrand48()) / 1073741824.0f - 1.0f;
}

float numberFor(const Dictionary& dict, const char* key, float fallback = 0.0f) {
    Ref* value = dict.objectForKey(key);
    if (const auto* f = dynamic_cast<const Float*>(value)) return f->getValue();
    if (const auto* i = dynamic_cast<const Integer*>(value)) return static_cast<float>(i->getValue());
    if (const auto* s = dynamic_cast<const String*>(value)) return s->floatValue();
    if (const auto* b = dynamic_cast<const Bool*>(value)) return b->getValue() ? 1.0f : 0.0f;
    return fallback;
}

Color4F colorFor(const Dictionary& dict, const std::string& prefix, const Color4F& fallback) {
    return Color4F(numberFor(dict, (prefix + "Red").c_str(), fallback.r),
                   numberFor(dict, (prefix + "Green").c_str(), fallback.g),
                   numberFor(dict, (prefix + "Blue").c_str(), fallback.b),
                   numberFor(dict, (prefix + "Alpha").c_str(), fallback.a));
}

// GL blend factor numbers as particle files store them.
BlendFunc::Factor factorFor(int gl, BlendFunc::Factor fallback) {
    switch (gl) {
        case 0:
            return BlendFunc::ZERO;
        case 1:
            return BlendFunc::ONE;
        case 0x302:
            return BlendFunc::SRC_ALPHA;
        case 0x303:
            return BlendFunc::ONE_MINUS_SRC_ALPHA;
        default:
            return fallback;
    }
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color4F varied(const Color4F& base, const Color4F& variance) {
    // Four draws in a fixed order keep runs repeatable.
    float r = base.r + variance.r * random11();
    float g = base.g + variance.g * random11();
    float b = base.b + variance.b * random11();
    float a = base.a + variance.a * random11();
    return Color4F(clamp01(r), clamp01(g), clamp01(b), clamp01(a));
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem::~ParticleSystem() {
    if (m_texture) m_texture->release();
}

bool ParticleSystem::initWithTotalParticles(unsigned count) {
    if (!Node::init()) return false;
    m_totalParticles = count;
    m_particles.reserve(count);
    m_active = true;
    scheduleUpdateWithPriority(1);
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    Dictionary* dict = FileUtils::getInstance()->createDictionaryFromFile(plistFile);
    if (!dict) {
        log("ParticleSystem: cannot read %s", plistFile.c_str());
        return false;
    }
    return initWithDictionary(*dict, folderOf(plistFile));
}

bool ParticleSystem::initWithDictionary(const Dictionary& dict, const std::string& folder) {
    int maxParticles = static_cast<int>(numberFor(dict, "maxParticles"));
    if (maxParticles <= 0) {
        log("ParticleSystem: no maxParticles in the particle file");
        return false;
    }
    if (!initWithTotalParticles(static_cast<unsigned>(maxParticles))) return false;
    m_duration = numberFor(dict, "duration", kDurationInfinity);
    m_blendFunc.src =
        factorFor(static_cast<int>(numberFor(dict, "blendFuncSource", 770)), BlendFunc::SRC_ALPHA);
    m_blendFunc.dst = factorFor(static_cast<int>(numberFor(dict, "blendFuncDestination", 771)),
                                BlendFunc::ONE_MINUS_SRC_ALPHA);
    m_startColor = colorFor(dict, "startColor", Color4F(1, 1, 1, 1));
    m_startColorVar = colorFor(dict, "startColorVariance", Color4F(0, 0, 0, 0));
    m_endColor = colorFor(dict, "finishColor", Color4F(1, 1, 1, 0));
    m_endColorVar = colorFor(dict, "finishColorVariance", Color4F(0, 0, 0, 0));
    m_startSize = numberFor(dict, "startParticleSize", 10.0f);
    m_startSizeVar = numberFor(dict, "startParticleSizeVariance");
    m_endSize = numberFor(dict, "finishParticleSize", kStartSizeEqualToEndSize);
    m_endSizeVar = numberFor(dict, "finishParticleSizeVariance");
    m_sourcePosition = Vec2(numberFor(dict, "sourcePositionx"), numberFor(dict, "sourcePositiony"));
    m_posVar = Vec2(numberFor(dict, "sourcePositionVariancex"), numberFor(dict, "sourcePositionVariancey"));
    m_startSpin = numberFor(dict, "rotationStart");
    m_startSpinVar = numberFor(dict, "rotationStartVariance");
    m_endSpin = numberFor(dict, "rotationEnd");
    m_endSpinVar = numberFor(dict, "rotationEndVariance");
    m_angle = numberFor(dict, "angle");
    m_angleVar = numberFor(dict, "angleVariance");
    m_life = numberFor(dict, "particleLifespan", 1.0f);
    m_lifeVar = numberFor(dict, "particleLifespanVariance");
    int mode = static_cast<int>(numberFor(dict, "emitterType"));
    m_emitterMode = mode == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    m_gravity = Vec2(numberFor(dict, "gravityx"), numberFor(dict, "gravityy"));
    m_speed = numberFor(dict, "speed");
    m_speedVar = numberFor(dict, "speedVariance");
    m_radialAccel = numberFor(dict, "radialAcceleration");
    m_radialAccelVar = numberFor(dict, "radialAccelVariance");
    m_tangentialAccel = numberFor(dict, "tangentialAcceleration");
    m_tangentialAccelVar = numberFor(dict, "tangentialAccelVariance");
    m_startRadius = numberFor(dict, "maxRadius");
    m_startRadiusVar = numberFor(dict, "maxRadiusVariance");
    m_endRadius = numberFor(dict, "minRadius");
    m_rotatePerSecond = numberFor(dict, "rotatePerSecond");
    m_rotatePerSecondVar = numberFor(dict, "rotatePerSecondVariance");
    // Just enough to keep the pool in use: one particle born as one dies.
    m_emissionRate = m_life > 0.0f ? static_cast<float>(m_totalParticles) / m_life : 0.0f;

    const String* textureName = dict.valueForKey("textureFileName");
    if (textureName && !textureName->getString().empty()) {
        const std::string& name = textureName->getString();
        FileUtils* files = FileUtils::getInstance();
        // Beside the particle file first, as editors save it; then as a resource name.
        std::string beside = folder + name;
        Texture* texture = nullptr;
        TextureCache* textures = TextureCache::getInstance();
        if (!folder.empty() && (textures->textureForKey(beside) || files->isFileExist(beside))) {
            texture = textures->addImage(beside);
        }
        if (!texture) texture = textures->addImage(name);
        setTexture(texture);
    } else if (dict.objectForKey("textureImageData")) {
        log("ParticleSystem: embedded particle pictures are not read; drawing plain squares");
    }
    return true;
}

void ParticleSystem::setTexture(Texture* texture) {
    if (texture == m_texture) return;
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

Vec2 ParticleSystem::emitterPosition() const {
    switch (m_positionType) {
        case PositionType::Free:
            return convertToWorldSpace(Vec2());
        case PositionType::Relative:
            return m_position;
        case PositionType::Grouped:
            break;
    }
    return Vec2();
}

void ParticleSystem::initParticle(Particle& p) {
    p = Particle();
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * random11());
    p.position.x = m_sourcePosition.x + m_posVar.x * random11();
    p.position.y = m_sourcePosition.y + m_posVar.y * random11();
    Color4F start = varied(m_startColor, m_startColorVar);
    Color4F end = varied(m_endColor, m_endColorVar);
    p.color = start;
    float ttl = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    p.deltaColor = Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                           (end.a - start.a) / ttl);
    float startSize = std::max(0.0f, m_startSize + m_startSizeVar * random11());
    p.size = startSize;
    if (m_endSize != kStartSizeEqualToEndSize) {
        float endSize = std::max(0.0f, m_endSize + m_endSizeVar * random11());
        p.deltaSize = (endSize - startSize) / ttl;
    }
    float startSpin = m_startSpin + m_startSpinVar * random11();
    float endSpin = m_endSpin + m_endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    p.startPosition = emitterPosition();
    float angle = (m_angle + m_angleVar * random11()) * kDegreesToRadians;
    if (m_emitterMode == EmitterMode::Gravity) {
        float speed = m_speed + m_speedVar * random11();
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = m_radialAccel + m_radialAccelVar * random11();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * random11();
    } else {
        float startRadius = m_startRadius + m_startRadiusVar * random11();
        float endRadius = m_endRadius + m_endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = angle;
        p.degreesPerSecond = (m_rotatePerSecond + m_rotatePerSecondVar * random11()) * kDegreesToRadians;
    }
}

void ParticleSystem::addParticle() {
    if (isFull()) return;
    m_particles.emplace_back();
    initParticle(m_particles.back());
}

bool ParticleSystem::advance(Particle& p, float dt) {
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.0f) return false;
    if (m_emitterMode == EmitterMode::Gravity) {
        Vec2 radial = p.position.normalized();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
        p.direction += acceleration * dt;
        p.position += p.direction * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.position = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    return true;
}

void ParticleSystem::update(float dt) {
    if (m_active && m_emissionRate > 0.0f) {
        float interval = 1.0f / m_emissionRate;
        if (!isFull()) m_emitCounter += dt;
        while (!isFull() && m_emitCounter > interval) {
            addParticle();
            m_emitCounter -= interval;
        }
        m_elapsed += dt;
        if (m_duration != kDurationInfinity && m_duration < m_elapsed) stopSystem();
    }
    for (size_t i = 0; i < m_particles.size();) {
        if (advance(m_particles[i], dt)) {
            ++i;
        } else {
            // Order does not matter for drawing additive sparkles; swap-remove keeps it cheap.
            m_particles[i] = m_particles.back();
            m_particles.pop_back();
        }
    }
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && m_parent) {
        unscheduleUpdate();
        // Nothing of this object may be touched after leaving the parent: it may be gone.
        m_parent->removeChild(this, true);
    }
}

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.0f;
    m_emitCounter = 0.0f;
    m_particles.clear();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0.0f;
}

Vec2 ParticleSystem::drawPosition(const Particle& p) const {
    if (m_positionType == PositionType::Grouped) return p.position;
    // Free and relative particles stay where they were born while the emitter moves on.
    Vec2 moved = p.startPosition - emitterPosition();
    if (m_positionType == PositionType::Free) {
        AffineTransform toNode = worldToNodeTransform();
        return p.position + toNode.applyToVector(moved);
    }
    return p.position + moved;
}

}  // namespace engine
