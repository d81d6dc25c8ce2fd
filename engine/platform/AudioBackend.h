#pragma once

#include <string>

namespace engine {

// What an effect is doing. A paused effect still counts as started: it can be resumed.
enum class EffectState { Stopped, Playing, Paused };

// The device side of AudioEngine. Paths are full paths of files that exist; the engine has
// already resolved resource names and hands out the effect ids (never 0), so every backend
// shows the same ids and states. A call that fails returns false and leaves a reason in
// `lastError()` for the engine to log.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    const std::string& lastError() const { return m_lastError; }

    // --- music: one track at a time ----------------------------------------------------------
    virtual bool preloadMusic(const std::string& path) = 0;
    // Starts `path` from the beginning, for ever when `loop`, else once.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void rewindMusic() = 0;
    // `releaseData` also drops the decoded track.
    virtual void stopMusic(bool releaseData) = 0;
    // Started and neither stopped nor finished; paused music counts as playing.
    virtual bool isMusicPlaying() = 0;
    virtual bool isMusicPaused() = 0;
    // 0..1 (already clamped).
    virtual void setMusicVolume(float volume) = 0;

    // --- effects -----------------------------------------------------------------------------
    virtual bool preloadEffect(const std::string& path) = 0;
    // Stops the effect's running copies and drops its data.
    virtual void unloadEffect(const std::string& path) = 0;
    virtual bool playEffect(unsigned id, const std::string& path, bool loop) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    // Resumes the paused effects only.
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // A finished effect is Stopped.
    virtual EffectState effectState(unsigned id) = 0;
    virtual void setEffectsVolume(float volume) = 0;

protected:
    bool fail(const std::string& reason) {
        m_lastError = reason;
        return false;
    }

private:
    std::string m_lastError;
};

}  // namespace engine
