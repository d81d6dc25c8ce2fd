#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/platform/AudioBackend.h"

namespace engine {

// The engine's simple audio service: one background track and short effects, by resource
// name (resolved through FileUtils). It plays through SDL2_mixer when a sound device opens and
// through the silent backend otherwise (no device, SDL's dummy driver, headless runs), which
// keeps the same ids and states and measures time in the director's frames.
//
// Failures are never fatal: a missing or undecodable file is logged once by name and the call
// does nothing; `playEffect` then returns 0, which every effect call accepts and ignores.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Stops every sound and closes the device; a later getInstance starts afresh.
    static void end();

    // Chooses the silent backend before (or instead of) the device, e.g. for headless runs.
    void useSilentBackend(const char* reason);
    // Replaces the backend (tests); null is ignored.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    const char* backendName();

    // --- background music --------------------------------------------------------------------
    void preloadBackgroundMusic(const std::string& file);
    // Starts `file` from the beginning; with `loop` for ever, else once.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // `releaseData` also frees the decoded track.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // True from play until stop or the end of a track played once; paused music counts.
    bool isBackgroundMusicPlaying();
    bool isBackgroundMusicPaused();
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    // Clamped to 0..1.
    void setBackgroundMusicVolume(float volume);

    // --- effects -----------------------------------------------------------------------------
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // The id of the running effect (never reused while the engine lives), 0 when the file is
    // missing or cannot be played.
    unsigned playEffect(const std::string& file, bool loop = false);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // Playing or paused, i.e. neither stopped nor finished.
    bool isEffectPlaying(unsigned id);
    bool isEffectPaused(unsigned id);
    float getEffectsVolume() const { return m_effectsVolume; }
    // Clamped to 0..1.
    void setEffectsVolume(float volume);

private:
    AudioEngine();
    ~AudioEngine();
    AudioBackend& backend();
    void openBackend();
    void openSilent();
    // Full path of a sound resource; empty (logged once) when it is missing.
    std::string resolve(const std::string& file);
    void logFailureOnce(const std::string& file);

    std::unique_ptr<AudioBackend> m_backend;
    std::set<std::string> m_loggedFiles;
    unsigned m_lastEffectId = 0;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace engine
