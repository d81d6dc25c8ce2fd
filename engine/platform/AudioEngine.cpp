/*
 * Routes game sound requests to one replaceable backend, which is opened on the first call that
 * needs it: the SDL mixer if a device opens, otherwise the silent one. Music and effect calls turn
 * a resource name into a full path, hand it to the backend, and log a failure once per name. The
 * engine keeps the state that must outlive a backend: both volumes, the last effect id and the
 * names already logged. Each new backend gets the stored volumes before it is used.
 */
#include "engine/platform/AudioEngine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/AudioMixerBackend.h"
#include "engine/platform/AudioSilentBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SoundHeaderReader.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {

AudioEngine* s_instance = nullptr;

float clampVolume(float volume) {
    return std::clamp(volume, 0.0f, 1.0f);
}

// Game time for the silent backend: the director's frames times the frame interval, summed
// as they pass so that a changed interval or a fresh director never turns time back.
AudioSilentBackend::TimeSource directorFrameTime() {
    struct State {
        unsigned long frames = 0;
        double seconds = 0.0;
    };
    // Shared ownership lets every copy of the returned function advance the same clock; state
    // captured by value would split into separate clocks.
    auto state = std::make_shared<State>();
    return [state] {
        Director* director = Director::getInstance();
        unsigned long frames = director->getTotalFrames();
        // A lower count than last time means a fresh director: nothing is added and counting goes
        // on from its number. For example, 6 new frames at 1/60 s add 0.1 s, while a drop from 100
        // to 2 adds nothing.
        if (frames > state->frames) {
            state->seconds += static_cast<double>(frames - state->frames) * director->getAnimationInterval();
        }
        state->frames = frames;
        return state->seconds;
    };
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!s_instance) s_instance = new AudioEngine();
    return s_instance;
}

void AudioEngine::end() {
    // Clearing the pointer after the delete is what lets getInstance build a new engine, with ids,
    // volumes and logged names back at their defaults.
    delete s_instance;
    s_instance = nullptr;
}

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() {
    // Reads the member directly, since backend() would open a device just to shut it down.
    if (!m_backend) return;
    m_backend->stopAllEffects();
    m_backend->stopMusic(true);
}

// --- backends ------------------------------------------------------------------------------

AudioBackend& AudioEngine::backend() {
    if (!m_backend) openBackend();
    return *m_backend;
}

void AudioEngine::openBackend() {
    std::string error;
    std::unique_ptr<AudioMixerBackend> mixer = AudioMixerBackend::open(&error);
    if (mixer) {
        setBackend(std::move(mixer));
        return;
    }
    log("Audio: no device (%s), using silent audio", error.c_str());
    openSilent();
}

void AudioEngine::useSilentBackend(const char* reason) {
    // Already silent: rebuilding would drop the running voices and their clock. Testing m_backend
    // rather than calling backend() also keeps a device from being opened only to be replaced.
    if (m_backend && std::string(m_backend->name()) == "silent") return;
    log("Audio: %s, using silent audio", reason);
    openSilent();
}

void AudioEngine::openSilent() {
    // Destroys the old backend first, so a mixer has closed its device before the silent one takes
    // over.
    m_backend.reset();
    // Lengths come from the files' headers: no device is opened for them, so there is no audio
    // thread to start now and to join at exit.
    AudioSilentBackend::LengthProbe probe = [](const std::string& path, bool) {
        return SoundHeaderReader::lengthOfFile(path);
    };
    setBackend(std::make_unique<AudioSilentBackend>(directorFrameTime(), std::move(probe)));
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // A new backend starts with its own default volumes, so the stored ones are pushed at once; a
    // volume set earlier thus survives the switch.
    m_backend = std::move(backend);
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

const char* AudioEngine::backendName() {
    return backend().name();
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // insert reports true only for a name not seen before. The set is shared with logFailureOnce,
    // so one name yields one log line in total, whichever failure comes first.
    if (path.empty() && m_loggedFiles.insert(file).second) {
        log("Audio: missing sound file %s", file.c_str());
    }
    return path;
}

void AudioEngine::logFailureOnce(const std::string& file) {
    if (m_loggedFiles.insert(file).second) {
        // Uses m_backend without a check: callers get here only after a backend() call has failed,
        // so it exists and its last error belongs to this file.
        log("Audio: can't play %s (%s)", file.c_str(), m_backend->lastError().c_str());
    }
}

// --- background music ----------------------------------------------------------------------

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::string path = resolve(file);
    if (!path.empty() && !backend().preloadMusic(path)) logFailureOnce(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = resolve(file);
    if (!path.empty() && !backend().playMusic(path, loop)) logFailureOnce(file);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend().stopMusic(releaseData);
}
void AudioEngine::pauseBackgroundMusic() {
    backend().pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    backend().resumeMusic();
}
void AudioEngine::rewindBackgroundMusic() {
    backend().rewindMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() {
    return backend().isMusicPlaying();
}
bool AudioEngine::isBackgroundMusicPaused() {
    return backend().isMusicPaused();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Stored before backend() is called, because that call may open the backend and apply the
    // stored value itself.
    m_musicVolume = clampVolume(volume);
    backend().setMusicVolume(m_musicVolume);
}

// --- effects -------------------------------------------------------------------------------

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file);
    if (!path.empty() && !backend().preloadEffect(path)) logFailureOnce(file);
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Looks the path up directly instead of through resolve, so unloading a missing file logs
    // nothing.
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (!path.empty()) backend().unloadEffect(path);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    std::string path = resolve(file);
    if (path.empty()) return 0;
    // The id is only a candidate until the backend accepts it; after a failed start the next
    // effect tries the same number. Id 0 is kept for "no effect", so 4294967295 + 1, which wraps
    // to 0, becomes 1.
    unsigned id = m_lastEffectId + 1;
    if (id == 0) id = 1;  // after four billion effects
    if (!backend().playEffect(id, path, loop)) {
        logFailureOnce(file);
        return 0;
    }
    m_lastEffectId = id;
    return id;
}

void AudioEngine::pauseEffect(unsigned id) {
    // The test on 0 comes first, so passing on the result of a failed playEffect neither reaches
    // nor opens a backend.
    if (id != 0) backend().pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (id != 0) backend().resumeEffect(id);
}

void AudioEngine::stopEffect(unsigned id) {
    if (id != 0) backend().stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    backend().pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    backend().resumeAllEffects();
}
void AudioEngine::stopAllEffects() {
    backend().stopAllEffects();
}

bool AudioEngine::isEffectPlaying(unsigned id) {
    return id != 0 && backend().effectState(id) != EffectState::Stopped;
}

bool AudioEngine::isEffectPaused(unsigned id) {
    return id != 0 && backend().effectState(id) == EffectState::Paused;
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    backend().setEffectsVolume(m_effectsVolume);
}

}  // namespace engine
