#pragma once

#include <string>

// The game's one front for sound: one looping background track and short effects, each
// behind an on/off switch that the settings dialog toggles and the settings store keeps.
class FyAudioManager {
public:
    static FyAudioManager* getInstance();
    // Also shuts the engine's audio down.
    static void releaseInstance();

    bool isMusicSwitch() const { return m_bMusicSwitch; }
    bool isSoundSwitch() const { return m_bSoundSwitch; }
    // Stored and flushed at once; the music (or the effects) pause or resume straight away.
    void setMusicSwitch(bool on);
    void setSoundSwitch(bool on);

    // --- background music ------------------------------------------------------------------
    void preloadBgMusic(const std::string& name);
    // Remembers the track and, with music on, starts it looping unless it is already playing.
    void playBgMusic(const std::string& name);
    void pauseBgMusic();
    // With music on: resumes paused music, or else starts the current track once.
    void resumeBgMusic();
    void stopBgMusic();
    const std::string& getCurrentBgMusic() const { return m_strCurrentBgMusic; }
    void setBgMusicVolume(float volume);
    float getBgMusicVolume() const { return m_fBgMusicVolume; }

    // --- effects -----------------------------------------------------------------------------
    void preloadGameEffect(const std::string& name);
    // The engine's id of the effect, or 0 when sound is off (nothing plays).
    unsigned playGameEffect(const std::string& name);
    void pauseGameEffect(unsigned id);
    void resumeGameEffect(unsigned id);
    void stopGameEffect(unsigned id);
    void pauseAllGameEffect();
    void resumeAllGameEffect();
    void stopAllGameEffect();
    void setGameEffectVolume(float volume);
    float getGameEffectVolume() const { return m_fEffectVolume; }

private:
    FyAudioManager();
    ~FyAudioManager();

    bool m_bMusicSwitch;
    bool m_bSoundSwitch;
    // Remembered from the store; the engine hears of them only through the setters.
    float m_fBgMusicVolume;
    float m_fEffectVolume;
    std::string m_strCurrentBgMusic;
};
