/*
 * Emits, moves and retires the particles of one effect, with settings read from a dictionary and
 * held within limits. Initialisation schedules update, which gives birth at a steady rate while
 * the system is active, advances the living particles and removes the dead. A particle draws its
 * random values once, in initParticle, and changes without chance from then on. stopSystem ends
 * births only, so living particles play out before the node may remove itself. Positions are kept
 * relative to the emitter, and drawPosition corrects for its movement since a particle's birth.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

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
    // Dividing by 2^30 maps lrand48's range of 0 to 2^31 onto 0 to 2, which is then centred:
    // 536870912 gives 0.5 - 1 = -0.5.
    return static_cast<float>(lrand48()) / 1073741824.0f - 1.0f;
}

// What a particle file may hold. Beyond these a system asks for gigabytes (a pool of two
// billion particles, a sprite 100,000 px across) or its sums overflow; values outside are
// bounded, and the file's name is logged once.
constexpr double kMaxParticles = 10000.0;
constexpr double kMaxSize = 2048.0;   // pixels across
constexpr double kMaxDistance = 1e5;  // positions, radii and their variances, in pixels
constexpr double kMaxSpeed = 1e5;     // pixels a second, and pixels a second squared
constexpr double kMaxDegrees = 1e6;   // angles, spins and turns a second
constexpr double kMaxSeconds = 1e5;   // lifespans and the emitter's duration

// A missing key or a value of another type gives nullopt, so callers can tell it from a real 0.
std::optional<double> rawNumber(const Dictionary& dict, const char* key) {
    Ref* value = dict.objectForKey(key);
    if (const auto* f = dynamic_cast<const Float*>(value)) return static_cast<double>(f->getValue());
    if (const auto* i = dynamic_cast<const Integer*>(value)) return static_cast<double>(i->getValue());
    if (const auto* s = dynamic_cast<const String*>(value)) return s->doubleValue();
    if (const auto* b = dynamic_cast<const Bool*>(value)) return b->getValue() ? 1.0 : 0.0;
    return std::nullopt;
}

// Reads the numbers of one file, each within its range; counts those it had to bound.
class BoundedReader {
public:
    explicit BoundedReader(const Dictionary& dict) : m_dict(dict) {}
    // A missing key takes the fallback uncounted. NaN is tested before the limits because it
    // compares false with both and would slip through; infinities are caught by the limits.
    // Between -1e6 and 1e6, a value of 2e6 gives 1e6 and counts once.
    float number(const char* key, double fallback, double low, double high) {
        std::optional<double> value = rawNumber(m_dict, key);
        if (!value) return static_cast<float>(fallback);
        if (std::isnan(*value)) return bounded(fallback);
        if (*value < low) return bounded(low);
        if (*value > high) return bounded(high);
        return static_cast<float>(*value);
    }
    float symmetric(const char* key, double limit) { return number(key, 0.0, -limit, limit); }
    // A whole number that must be one of a few, or the fallback.
    std::optional<int> choice(const char* key) {
        std::optional<double> value = rawNumber(m_dict, key);
        if (!value) return std::nullopt;
        // Negated so that NaN fails too: converting it, or a number outside int's range, is
        // undefined. A fraction is cut off, so 1.9 reads as 1.
        if (!(*value >= INT_MIN && *value <= INT_MAX)) {
            ++m_bounded;
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }
    Color4F color(const std::string& prefix, const Color4F& fallback, double low) {
        return Color4F(number((prefix + "Red").c_str(), fallback.r, low, 1.0),
                       number((prefix + "Green").c_str(), fallback.g, low, 1.0),
                       number((prefix + "Blue").c_str(), fallback.b, low, 1.0),
                       number((prefix + "Alpha").c_str(), fallback.a, low, 1.0));
    }
    unsigned boundedCount() const { return m_bounded; }

private:
    float bounded(double value) {
        ++m_bounded;
        return static_cast<float>(value);
    }
    const Dictionary& m_dict;
    unsigned m_bounded = 0;
};

// GL blend factor numbers as particle files store them.
BlendFunc::Factor factorFor(std::optional<int> gl, BlendFunc::Factor fallback) {
    // A missing number becomes -1 and, like a number not listed here, ends at the fallback.
    switch (gl.value_or(-1)) {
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
    // Clamped because base plus variance may leave the range: 0.9 with a variance of 0.3 can come
    // close to 1.2.
    return Color4F(clamp01(r), clamp01(g), clamp01(b), clamp01(a));
}

std::string folderOf(const std::string& path) {
    // The slash is kept so that a name can be appended: fx/fire.plist gives fx/. A bare file name
    // gives an empty folder, which skips the search beside the particle file.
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
    // Lower priorities run first, so updates at the default 0 that move the emitter come before
    // this one's births in the same frame. The update stays paused until the node enters the
    // stage.
    scheduleUpdateWithPriority(1);
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    Dictionary* dict = FileUtils::getInstance()->createDictionaryFromFile(plistFile);
    if (!dict) {
        log("ParticleSystem: cannot read %s", plistFile.c_str());
        return false;
    }
    return initWithDictionary(*dict, folderOf(plistFile), plistFile);
}

bool ParticleSystem::initWithDictionary(const Dictionary& dict, const std::string& folder) {
    return initWithDictionary(dict, folder, "the particle file");
}

bool ParticleSystem::initWithDictionary(const Dictionary& dict, const std::string& folder,
                                        const std::string& source) {
    BoundedReader read(dict);
    const std::optional<double> maxParticles = rawNumber(dict, "maxParticles");
    // Checked on the raw number, since the reader would raise 0.5 to 1 instead of failing. The
    // negated test refuses NaN as well. Too large a count is only bounded: 20000 gives 10000.
    if (!maxParticles || !(*maxParticles >= 1.0)) {
        log("ParticleSystem: no maxParticles in %s", source.c_str());
        return false;
    }
    const float count = read.number("maxParticles", 0.0, 1.0, kMaxParticles);
    if (!initWithTotalParticles(static_cast<unsigned>(count))) return false;
    // The sentinel for an endless effect is both fallback and lower limit, so a missing duration,
    // or one below the sentinel, means endless.
    m_duration = read.number("duration", kDurationInfinity, kDurationInfinity, kMaxSeconds);
    m_blendFunc.src = factorFor(read.choice("blendFuncSource"), BlendFunc::SRC_ALPHA);
    m_blendFunc.dst = factorFor(read.choice("blendFuncDestination"), BlendFunc::ONE_MINUS_SRC_ALPHA);
    m_startColor = read.color("startColor", Color4F(1, 1, 1, 1), 0.0);
    m_startColorVar = read.color("startColorVariance", Color4F(0, 0, 0, 0), -1.0);
    m_endColor = read.color("finishColor", Color4F(1, 1, 1, 0), 0.0);
    m_endColorVar = read.color("finishColorVariance", Color4F(0, 0, 0, 0), -1.0);
    m_startSize = read.number("startParticleSize", 10.0, 0.0, kMaxSize);
    m_startSizeVar = read.symmetric("startParticleSizeVariance", kMaxSize);
    // As with the duration, the sentinel is the lowest value let through; initParticle then
    // computes no change of size.
    m_endSize =
        read.number("finishParticleSize", kStartSizeEqualToEndSize, kStartSizeEqualToEndSize, kMaxSize);
    m_endSizeVar = read.symmetric("finishParticleSizeVariance", kMaxSize);
    m_sourcePosition = Vec2(read.symmetric("sourcePositionx", kMaxDistance),
                            read.symmetric("sourcePositiony", kMaxDistance));
    m_posVar = Vec2(read.symmetric("sourcePositionVariancex", kMaxDistance),
                    read.symmetric("sourcePositionVariancey", kMaxDistance));
    m_startSpin = read.symmetric("rotationStart", kMaxDegrees);
    m_startSpinVar = read.symmetric("rotationStartVariance", kMaxDegrees);
    m_endSpin = read.symmetric("rotationEnd", kMaxDegrees);
    m_endSpinVar = read.symmetric("rotationEndVariance", kMaxDegrees);
    m_angle = read.symmetric("angle", kMaxDegrees);
    m_angleVar = read.symmetric("angleVariance", kMaxDegrees);
    m_life = read.number("particleLifespan", 1.0, 0.0, kMaxSeconds);
    m_lifeVar = read.symmetric("particleLifespanVariance", kMaxSeconds);
    // Only 1 selects the radius mode; a missing or other value means gravity.
    m_emitterMode = read.choice("emitterType").value_or(0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    m_gravity = Vec2(read.symmetric("gravityx", kMaxSpeed), read.symmetric("gravityy", kMaxSpeed));
    m_speed = read.symmetric("speed", kMaxSpeed);
    m_speedVar = read.symmetric("speedVariance", kMaxSpeed);
    m_radialAccel = read.symmetric("radialAcceleration", kMaxSpeed);
    m_radialAccelVar = read.symmetric("radialAccelVariance", kMaxSpeed);
    m_tangentialAccel = read.symmetric("tangentialAcceleration", kMaxSpeed);
    m_tangentialAccelVar = read.symmetric("tangentialAccelVariance", kMaxSpeed);
    m_startRadius = read.symmetric("maxRadius", kMaxDistance);
    m_startRadiusVar = read.symmetric("maxRadiusVariance", kMaxDistance);
    m_endRadius = read.symmetric("minRadius", kMaxDistance);
    m_rotatePerSecond = read.symmetric("rotatePerSecond", kMaxDegrees);
    m_rotatePerSecondVar = read.symmetric("rotatePerSecondVariance", kMaxDegrees);
    // Just enough to keep the pool in use: one particle born as one dies.
    m_emissionRate = m_life > 0.0f ? static_cast<float>(m_totalParticles) / m_life : 0.0f;
    if (read.boundedCount() > 0) {
        log("ParticleSystem: %s has %u values out of range; each was bounded", source.c_str(),
            read.boundedCount());
    }

    const String* textureName = dict.valueForKey("textureFileName");
    if (textureName && !textureName->getString().empty()) {
        const std::string& name = textureName->getString();
        FileUtils* files = FileUtils::getInstance();
        // Beside the particle file first, as editors save it; then as a resource name.
        std::string beside = folder + name;
        Texture* texture = nullptr;
        TextureCache* textures = TextureCache::getInstance();
        // The cache is asked first, which spares a file check for a texture already loaded. If
        // nothing comes of this place, the plain name is tried below.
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
    // The new texture is retained before the old one is let go. Null is accepted and leaves the
    // system without a texture.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

// Each mode measures in its own space: Free in world space, Relative in the parent's, Grouped not
// at all. The value stored at birth and the one taken when drawing must come from the same mode
// for their difference to mean anything.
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
    // A particle born with no life still needs a divisor for its rates; 1 avoids dividing by zero,
    // and its first advance ends it.
    float ttl = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    // Rates are the whole change over the life: alpha going from 1 to 0 in 2 s gives -0.5 a
    // second.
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
    // One draw serves both modes: the direction of flight under gravity, the place on the circle
    // in radius mode.
    float angle = (m_angle + m_angleVar * random11()) * kDegreesToRadians;
    if (m_emitterMode == EmitterMode::Gravity) {
        float speed = m_speed + m_speedVar * random11();
        // direction is a velocity, not a unit vector: 90 degrees at speed 100 gives about (0,
        // 100), straight up.
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = m_radialAccel + m_radialAccelVar * random11();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * random11();
    } else {
        float startRadius = m_startRadius + m_startRadiusVar * random11();
        float endRadius = m_endRadius + m_endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = angle;
        // Despite its name the field holds radians a second, as advance adds it to an angle in
        // radians.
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
    // A dead particle is left half updated, which does no harm because update overwrites or drops
    // its slot at once.
    if (p.timeToLive <= 0.0f) return false;
    if (m_emitterMode == EmitterMode::Gravity) {
        // Radial points from the emitter's origin to the particle, and tangential is that turned a
        // quarter counterclockwise: (1, 0) gives (0, 1). The velocity is updated first, and the
        // new one moves the particle.
        Vec2 radial = p.position.normalized();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
        p.direction += acceleration * dt;
        p.position += p.direction * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The place is computed anew from angle and radius, so the position set at birth has no
        // effect in this mode. Angle 0 at radius 50 gives (-50, 0).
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
        // Time is saved up only while there is room, so a long spell with a full pool brings no
        // burst when particles die. At 10 births a second, 0.25 s gives two births and carries
        // 0.05 s over.
        if (!isFull()) m_emitCounter += dt;
        while (!isFull() && m_emitCounter > interval) {
            addParticle();
            m_emitCounter -= interval;
        }
        m_elapsed += dt;
        if (m_duration != kDurationInfinity && m_duration < m_elapsed) stopSystem();
    }
    // Particles born above are advanced in the same step. The index stays put after a removal,
    // because the particle moved into the slot has not been advanced yet.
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
    // Living particles vanish at once, unlike in stopSystem, and the vector keeps its capacity for
    // the next run.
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
        // moved is in world units while the result is in node space. It is converted as a vector
        // because it is a difference, into which the node's own position must not enter.
        AffineTransform toNode = worldToNodeTransform();
        return p.position + toNode.applyToVector(moved);
    }
    // An emitter gone from (100, 0) to (130, 0) since the birth gives moved = (-30, 0), which
    // cancels the shift the node's transform adds.
    return p.position + moved;
}

}  // namespace engine
