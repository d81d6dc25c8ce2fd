#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/AudioBackend.h"

namespace engine {

// How long a sound lasts, as far as it can be told without a device.
struct SoundLength {
    enum class Kind { Known, Unknown, Undecodable };
    Kind kind = Kind::Unknown;
    double seconds = 0.0;  // when Known
    std::string error;     // when Undecodable

    static SoundLength known(double seconds) { return {Kind::Known, seconds, {}}; }
    static SoundLength unknown() { return {}; }
    static SoundLength undecodable(std::string why) { return {Kind::Undecodable, 0.0, std::move(why)}; }
};

// Plays nothing but behaves like a device: ids, playing/paused/stopped, volumes. A sound
// ends after its length when that is known and at once otherwise; looping sounds never end.
// Time comes from `TimeSource` (game seconds, normally the director's frames), never the wall
// clock, so runs repeat exactly.
class AudioSilentBackend : public AudioBackend {
public:
    using TimeSource = std::function<double()>;
    using LengthProbe = std::function<SoundLength(const std::string& path, bool music)>;

    // Without a probe every length is unknown.
    AudioSilentBackend(TimeSource time, LengthProbe probe = {});

    const char* name() const override { return "silent"; }

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() override;
    bool isMusicPaused() override;
    void setMusicVolume(float volume) override { m_musicVolume = volume; }
    float musicVolume() const { return m_musicVolume; }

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
    void setEffectsVolume(float volume) override { m_effectsVolume = volume; }
    float effectsVolume() const { return m_effectsVolume; }

private:
    // One sound in flight; `length` < 0 when unknown.
    struct Voice {
        std::string path;
        bool loop = false;
        double length = -1.0;
        double startedAt = 0.0;
        double pausedTotal = 0.0;
        std::optional<double> pausedAt;
    };

    std::optional<double> lengthOf(const std::string& path, bool music);
    Voice startVoice(const std::string& path, bool loop, double length) const;
    bool isOver(const Voice& voice) const;
    void pause(Voice& voice) const;
    void resume(Voice& voice) const;
    void forgetFinishedEffects();

    TimeSource m_time;
    LengthProbe m_probe;
    std::map<std::string, SoundLength> m_lengths;
    std::optional<Voice> m_music;
    std::map<unsigned, Voice> m_effects;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace engine
