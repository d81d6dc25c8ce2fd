#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"
#include "engine/platform/AudioLimiter.h"
#include "engine/platform/AudioSilentBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Sound through SDL2_mixer: music as a Mix_Music stream, each effect on a mixer channel.
// An effect id maps to the channel it was started on until the channel is reused; a finished
// effect's channel reports not playing, so the effect reads as Stopped.
class AudioMixerBackend : public AudioBackend {
public:
    // Opens the default audio device; null with `*error` set when there is none. SDL's dummy
    // driver counts as none: it plays nothing and keeps real time, which would make effect
    // states depend on the machine's speed.
    static std::unique_ptr<AudioMixerBackend> open(std::string* error);
    ~AudioMixerBackend() override;

    const char* name() const override { return "SDL_mixer"; }

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() override;
    bool isMusicPaused() override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    EffectState effectState(unsigned id) override;
    void setEffectsVolume(float volume) override;

private:
    explicit AudioMixerBackend(int channels);
    Mix_Music* loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);
    // The channel still playing (or paused on) effect `id`, or -1.
    int channelOf(unsigned id);
    int freeOrOldestChannel();

    std::map<std::string, Mix_Music*> m_music;
    std::string m_currentMusic;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<unsigned> m_channelOwner;    // effect id per channel, 0 for none
    std::vector<uint64_t> m_channelStarted;  // start order per channel, to pick the oldest
    uint64_t m_startCount = 0;
    std::map<unsigned, int> m_effectChannel;
    int m_effectsVolume = 128;
    // Holds the summed output below full scale; set while the device mixes in floats.
    std::unique_ptr<AudioLimiter> m_limiter;
};

// Sound lengths decoded with SDL2_mixer on SDL's dummy driver: the full decoder, which tests
// hold the header reader's lengths against. Null when even the dummy driver cannot be opened.
class AudioMixerLengthProbe {
public:
    static std::unique_ptr<AudioMixerLengthProbe> open();
    ~AudioMixerLengthProbe();
    SoundLength lengthOf(const std::string& path, bool music) const;

private:
    AudioMixerLengthProbe() = default;
};

}  // namespace engine
