/*
 * Sits between the game and the engine's audio: it keeps the two switches, the two volumes and the
 * name of the current track, and passes the rest on to AudioEngine. The first getInstance reads
 * the stored settings and hands the volumes to the engine; releaseInstance ends the engine's
 * audio. Calls that start or resume a sound look at their switch first, while pausing, stopping
 * and preloading go through whatever the switches say. A setter updates its field, writes and
 * flushes the store, then tells the engine.
 */
#include "FyAudioManager.h"

#include "data/FyPreferenceKeys.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"

namespace {

FyAudioManager* s_instance = nullptr;

engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}

// A volume from the settings file, kept to 0..1; anything else is the key's default.
float storedVolume(const FyPrefs::FloatKey& key) {
    const float volume = FyPrefs::read(key);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused along with values such as -0.1 or 1.5.
    if (!(volume >= 0.0f && volume <= 1.0f)) {
        engine::log("Settings: %s %g is not a volume, using %g", key.name, static_cast<double>(volume),
                    static_cast<double>(key.defaultValue));
        return key.defaultValue;
    }
    return volume;
}

}  // namespace

FyAudioManager* FyAudioManager::getInstance() {
    if (!s_instance) s_instance = new FyAudioManager();
    return s_instance;
}

void FyAudioManager::releaseInstance() {
    delete s_instance;
    // Cleared so that the next getInstance builds a new manager, which reads the settings again,
    // instead of returning a deleted one.
    s_instance = nullptr;
}

FyAudioManager::FyAudioManager()
    : m_bMusicSwitch(FyPrefs::read(FyPrefs::kMusicSwitch)),
      m_bSoundSwitch(FyPrefs::read(FyPrefs::kSoundSwitch)),
      m_fBgMusicVolume(storedVolume(FyPrefs::kMusicVolume)),
      m_fEffectVolume(storedVolume(FyPrefs::kEffectVolume)) {
    // The volumes the player set in the settings hold after a restart too.
    audio()->setBackgroundMusicVolume(m_fBgMusicVolume);
    audio()->setEffectsVolume(m_fEffectVolume);
}

FyAudioManager::~FyAudioManager() {
    engine::AudioEngine::end();
}

void FyAudioManager::setMusicSwitch(bool on) {
    // Must be set before resumeBgMusic below, which returns at once while the switch is off.
    m_bMusicSwitch = on;
    FyPrefs::write(FyPrefs::kMusicSwitch, on);
    FyPrefs::flush();
    if (on) {
        resumeBgMusic();
    } else {
        pauseBgMusic();
    }
}

void FyAudioManager::setSoundSwitch(bool on) {
    m_bSoundSwitch = on;
    FyPrefs::write(FyPrefs::kSoundSwitch, on);
    FyPrefs::flush();
    if (on) {
        resumeAllGameEffect();
    } else {
        pauseAllGameEffect();
    }
}

void FyAudioManager::preloadBgMusic(const std::string& name) {
    audio()->preloadBackgroundMusic(name);
}

void FyAudioManager::playBgMusic(const std::string& name) {
    // Compared before the name is overwritten. The name is kept even with music off, so that
    // setMusicSwitch(true) knows which track to start.
    const bool sameTrack = name == m_strCurrentBgMusic;
    m_strCurrentBgMusic = name;
    if (!m_bMusicSwitch) return;
    if (sameTrack && audio()->isBackgroundMusicPlaying()) return;
    audio()->playBackgroundMusic(name, true);
}

void FyAudioManager::pauseBgMusic() {
    audio()->pauseBackgroundMusic();
}

void FyAudioManager::resumeBgMusic() {
    if (!m_bMusicSwitch) return;
    if (audio()->isBackgroundMusicPlaying()) {
        audio()->resumeBackgroundMusic();
        return;
    }
    // Nothing was ever asked for (music was off when the screen opened): nothing to restart.
    if (m_strCurrentBgMusic.empty()) return;
    audio()->playBackgroundMusic(m_strCurrentBgMusic, false);
}

void FyAudioManager::stopBgMusic() {
    // The track name is not cleared, so a later resumeBgMusic can still start that track.
    audio()->stopBackgroundMusic(true);
}

void FyAudioManager::setBgMusicVolume(float volume) {
    m_fBgMusicVolume = volume;
    FyPrefs::write(FyPrefs::kMusicVolume, volume);
    FyPrefs::flush();
    audio()->setBackgroundMusicVolume(volume);
}

void FyAudioManager::preloadGameEffect(const std::string& name) {
    audio()->preloadEffect(name);
}

unsigned FyAudioManager::playGameEffect(const std::string& name) {
    if (!m_bSoundSwitch) return 0;
    return audio()->playEffect(name, false);
}

void FyAudioManager::pauseGameEffect(unsigned id) {
    audio()->pauseEffect(id);
}

void FyAudioManager::resumeGameEffect(unsigned id) {
    if (m_bSoundSwitch) audio()->resumeEffect(id);
}

void FyAudioManager::stopGameEffect(unsigned id) {
    audio()->stopEffect(id);
}

void FyAudioManager::pauseAllGameEffect() {
    audio()->pauseAllEffects();
}

void FyAudioManager::resumeAllGameEffect() {
    // Checked here as well as in setSoundSwitch, so a general resume from elsewhere cannot bring
    // effects back while sound is off.
    if (m_bSoundSwitch) audio()->resumeAllEffects();
}

void FyAudioManager::stopAllGameEffect() {
    audio()->stopAllEffects();
}

void FyAudioManager::setGameEffectVolume(float volume) {
    m_fEffectVolume = volume;
    FyPrefs::write(FyPrefs::kEffectVolume, volume);
    FyPrefs::flush();
    audio()->setEffectsVolume(volume);
}
