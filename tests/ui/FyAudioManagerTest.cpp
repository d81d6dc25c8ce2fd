// The audio front: switches kept in the settings store, the music rules, effects behind the
// sound switch.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "UiTestSupport.h"
#include "engine/platform/AudioBackend.h"

namespace uitest {
namespace {

using Journal = std::vector<std::string>;

// A device that writes down what it was asked and keeps the states a device would. The
// journal outlives it, so a test can see the engine shut it down.
class RecordingBackend : public engine::AudioBackend {
public:
    explicit RecordingBackend(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) {}
    // The line can still be written here because members are destroyed after the destructor's
    // body. ReleaseShutsTheEngineAudioDown looks for it as the journal's last entry.
    ~RecordingBackend() override { note("closed"); }

    const char* name() const override { return "recording"; }

    bool preloadMusic(const std::string& path) override { return note("preloadMusic " + base(path)); }
    // The state is replaced whatever it was, so a new track also ends a pause. A looped menu.mp3
    // is written as "playMusic menu.mp3 loop".
    bool playMusic(const std::string& path, bool loop) override {
        m_music = Music::Playing;
        return note("playMusic " + base(path) + (loop ? " loop" : " once"));
    }
    // Stopped music stays stopped, yet the call is written down either way, so the journal shows
    // requests and m_music shows their effect.
    void pauseMusic() override {
        if (m_music == Music::Playing) m_music = Music::Paused;
        note("pauseMusic");
    }
    // Only a pause can be undone here; music that has stopped needs playMusic again.
    void resumeMusic() override {
        if (m_music == Music::Paused) m_music = Music::Playing;
        note("resumeMusic");
    }
    void rewindMusic() override { note("rewindMusic"); }
    void stopMusic(bool releaseData) override {
        m_music = Music::Stopped;
        note(releaseData ? "stopMusic release" : "stopMusic");
    }
    // Paused music counts as playing. ResumeRestartsTheTrackOnceWhenNothingIsPlaying depends on
    // this to tell a pause, which is resumed, from a track that has ended.
    bool isMusicPlaying() override { return m_music != Music::Stopped; }
    bool isMusicPaused() override { return m_music == Music::Paused; }
    // Volumes are kept in a field and not noted, so the exact journal comparisons need not allow
    // for volume calls.
    void setMusicVolume(float volume) override { musicVolume = volume; }

    bool preloadEffect(const std::string& path) override { return note("preloadEffect " + base(path)); }
    void unloadEffect(const std::string& path) override { note("unloadEffect " + base(path)); }
    bool playEffect(unsigned id, const std::string& path, bool loop) override {
        return note("playEffect " + std::to_string(id) + " " + base(path) + (loop ? " loop" : " once"));
    }
    void pauseEffect(unsigned id) override { note("pauseEffect " + std::to_string(id)); }
    void resumeEffect(unsigned id) override { note("resumeEffect " + std::to_string(id)); }
    void stopEffect(unsigned id) override { note("stopEffect " + std::to_string(id)); }
    void pauseAllEffects() override { note("pauseAllEffects"); }
    void resumeAllEffects() override { note("resumeAllEffects"); }
    void stopAllEffects() override { note("stopAllEffects"); }
    // The id is ignored: effects on this device do not end by themselves.
    engine::EffectState effectState(unsigned) override { return engine::EffectState::Playing; }
    void setEffectsVolume(float volume) override { effectsVolume = volume; }

    // Music that was played once and came to its end.
    void finishMusic() { m_music = Music::Stopped; }

    // Both start at -1, outside the valid 0..1, so a test that reads 0.5 knows the engine really
    // passed a volume on.
    float musicVolume = -1.0f;
    float effectsVolume = -1.0f;

private:
    enum class Music { Stopped, Playing, Paused };
    // Returning true lets the load and play overrides write their line and report success in one
    // statement.
    bool note(const std::string& line) {
        m_journal->push_back(line);
        return true;
    }
    // Dropping the directory keeps the expected lines the same wherever the fixture's root lies.
    static std::string base(const std::string& path) { return fs::path(path).filename().string(); }

    std::shared_ptr<Journal> m_journal;
    Music m_music = Music::Stopped;
};

// Gives the tests small sound files of their own and a recording device, so they can compare the
// exact calls that reach it. The journal is shared between the fixture and each recorder, while
// the recorder itself belongs to the engine.
class FyAudioManagerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const std::string sounds = m_root + "/res/";
        fs::create_directories(sounds + "sound");
        // The files hold plain text, not audio. That is enough because the recorder looks only at
        // the path and never opens it.
        for (const char* name : {"menu.mp3", "game.mp3", "normalClick.ogg"}) {
            std::ofstream(sounds + "sound/" + name) << "sound";
        }
        // Names in the tests are relative to this root: "sound/menu.mp3" is found as
        // res/sound/menu.mp3 under m_root.
        engine::FileUtils::getInstance()->setSearchPaths({sounds});
        useRecordingBackend();
    }

    // The engine's audio starts afresh on a recording device (after a release shut it down).
    void useRecordingBackend() {
        auto backend = std::make_unique<RecordingBackend>(m_journal);
        // The raw pointer must be taken before the move, which leaves the unique_ptr empty.
        m_backend = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        // Clearing comes last, so that lines from the changeover, such as the "closed" of a
        // recorder released before, do not reach the test.
        m_journal->clear();
    }

    // The settings file as the next run would read it.
    engine::UserDefault* storeOnDisk() {
        // This drops the store held in memory, so use the returned pointer and not one fetched
        // earlier.
        engine::UserDefault::destroyInstance();
        return engine::UserDefault::getInstance();
    }

    // The instance is fetched on each call because some tests release it halfway and must then
    // reach the new one.
    FyAudioManager* audio() { return FyAudioManager::getInstance(); }
    Journal& journal() { return *m_journal; }

    std::shared_ptr<Journal> m_journal = std::make_shared<Journal>();
    // Not owned: it is valid only until the engine drops the recorder, so a test that releases the
    // manager must install a new one or stop using it.
    RecordingBackend* m_backend = nullptr;
};

TEST_F(FyAudioManagerTest, SwitchesStartFromTheStoreWithTheirDefaults) {
    EXPECT_TRUE(audio()->isMusicSwitch());
    EXPECT_TRUE(audio()->isSoundSwitch());
    EXPECT_FLOAT_EQ(audio()->getBgMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio()->getGameEffectVolume(), 0.5f);
    EXPECT_TRUE(audio()->getCurrentBgMusic().empty());

    // Order matters: the release ends the old manager and its recorder, a new recorder goes in,
    // and the store is filled before audio() creates the manager that reads it.
    FyAudioManager::releaseInstance();
    useRecordingBackend();
    engine::UserDefault::getInstance()->setBoolForKey("MusicSwitch", false);
    engine::UserDefault::getInstance()->setBoolForKey("SoundSwitch", false);
    engine::UserDefault::getInstance()->setFloatForKey("MusicVolume", 0.2f);
    EXPECT_FALSE(audio()->isMusicSwitch());
    EXPECT_FALSE(audio()->isSoundSwitch());
    EXPECT_FLOAT_EQ(audio()->getBgMusicVolume(), 0.2f);
    // The volume set in the settings holds after a restart: the engine hears it at start.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(m_backend->musicVolume, 0.2f);
    // EffectVolume was not stored, so the engine gets its default of 0.5 beside the stored 0.2 for
    // music.
    EXPECT_FLOAT_EQ(m_backend->effectsVolume, 0.5f);
}

// A volume in the settings file outside 0..1 (a hand-edited or damaged file) is the default.
TEST_F(FyAudioManagerTest, AStoredVolumeOutsideZeroToOneIsTheDefault) {
    // One value below the range, one above it, and NaN, for which both v < 0 and v > 1 are false,
    // so a check written that way would let it through.
    for (float stored : {-0.5f, 1.5f, std::nanf("")}) {
        FyAudioManager::releaseInstance();
        useRecordingBackend();
        engine::UserDefault::getInstance()->setFloatForKey("MusicVolume", stored);
        // A valid effect volume next to the bad music volume shows that each falls back by itself.
        engine::UserDefault::getInstance()->setFloatForKey("EffectVolume", 0.3f);
        EXPECT_FLOAT_EQ(audio()->getBgMusicVolume(), 0.5f) << stored;
        EXPECT_FLOAT_EQ(audio()->getGameEffectVolume(), 0.3f) << stored;
        EXPECT_FLOAT_EQ(m_backend->musicVolume, 0.5f) << stored;
    }
}

TEST_F(FyAudioManagerTest, SwitchesAreFlushedAtOnceAndActOnTheSoundStraightAway) {
    // A track has to be playing, so that the switch has something to pause.
    audio()->playBgMusic("sound/menu.mp3");
    journal().clear();

    audio()->setMusicSwitch(false);
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check. The other switch checks here do the same.
    EXPECT_FALSE(storeOnDisk()->getBoolForKey("MusicSwitch", true));
    EXPECT_EQ(journal(), Journal{"pauseMusic"});

    audio()->setMusicSwitch(true);
    EXPECT_TRUE(storeOnDisk()->getBoolForKey("MusicSwitch", false));
    // The journal was not cleared in between, so the earlier pause is still in the list.
    EXPECT_EQ(journal(), (Journal{"pauseMusic", "resumeMusic"}));

    journal().clear();
    audio()->setSoundSwitch(false);
    EXPECT_FALSE(storeOnDisk()->getBoolForKey("SoundSwitch", true));
    audio()->setSoundSwitch(true);
    EXPECT_TRUE(storeOnDisk()->getBoolForKey("SoundSwitch", false));
    // No effect was started, yet the switch pauses and resumes them all without asking.
    EXPECT_EQ(journal(), (Journal{"pauseAllEffects", "resumeAllEffects"}));
}

TEST_F(FyAudioManagerTest, SameTrackTwiceRestartsNothing) {
    audio()->playBgMusic("sound/menu.mp3");
    audio()->playBgMusic("sound/menu.mp3");
    // Two requests leave one line: the second finds the track already playing.
    EXPECT_EQ(journal(), Journal{"playMusic menu.mp3 loop"});
    EXPECT_EQ(audio()->getCurrentBgMusic(), "sound/menu.mp3");

    audio()->playBgMusic("sound/game.mp3");
    audio()->stopBgMusic();
    audio()->playBgMusic("sound/game.mp3");  // the same name, but nothing is playing
    EXPECT_EQ(journal(), (Journal{"playMusic menu.mp3 loop", "playMusic game.mp3 loop", "stopMusic release",
                                  "playMusic game.mp3 loop"}));
}

TEST_F(FyAudioManagerTest, ResumeRestartsTheTrackOnceWhenNothingIsPlaying) {
    audio()->playBgMusic("sound/menu.mp3");
    audio()->pauseBgMusic();
    audio()->resumeBgMusic();  // paused music counts as playing: it goes on
    EXPECT_EQ(journal(), (Journal{"playMusic menu.mp3 loop", "pauseMusic", "resumeMusic"}));

    journal().clear();
    audio()->pauseBgMusic();
    // The track ends without a journal line, as it would on a real device. The state goes from
    // Paused to Stopped, so the resume below has nothing to continue and plays the track again,
    // this time without looping.
    m_backend->finishMusic();
    audio()->resumeBgMusic();
    EXPECT_EQ(journal(), (Journal{"pauseMusic", "playMusic menu.mp3 once"}));
}

TEST_F(FyAudioManagerTest, MusicOffAtLaunchStartsNothingUntilTheMenuAsksForItsTrack) {
    // Stored before the first audio() call, so the manager is created with music already off.
    engine::UserDefault::getInstance()->setBoolForKey("MusicSwitch", false);
    ASSERT_FALSE(audio()->isMusicSwitch());
    // The main menu does not ask for its track while music is off.
    audio()->setMusicSwitch(true);
    // No track has been requested yet, so turning music on must neither play nor resume, nor try
    // to open a file.
    EXPECT_EQ(journal(), Journal{});
    EXPECT_FALSE(logged("Audio: missing sound file"));

    audio()->playBgMusic("sound/menu.mp3");  // the settings dialog closed, the menu asks
    EXPECT_EQ(journal(), Journal{"playMusic menu.mp3 loop"});
}

TEST_F(FyAudioManagerTest, MusicOffPlaysNothingAndResumesNothing) {
    audio()->setMusicSwitch(false);
    // Removes anything the switch itself wrote, so that the check below sees only the play and
    // resume requests.
    journal().clear();
    audio()->playBgMusic("sound/game.mp3");
    audio()->resumeBgMusic();
    EXPECT_EQ(journal(), Journal{});
    EXPECT_EQ(audio()->getCurrentBgMusic(), "sound/game.mp3");  // remembered all the same

    // Pausing and stopping do not ask the switch.
    audio()->pauseBgMusic();
    audio()->stopBgMusic();
    EXPECT_EQ(journal(), (Journal{"pauseMusic", "stopMusic release"}));
}

TEST_F(FyAudioManagerTest, EffectsPlayOnlyWithSoundOn) {
    // The engine chooses the id, so the expected lines are built from the returned value. 0 means
    // that nothing was played.
    const unsigned first = audio()->playGameEffect("sound/normalClick.ogg");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(journal(), Journal{"playEffect " + std::to_string(first) + " normalClick.ogg once"});

    audio()->setSoundSwitch(false);
    journal().clear();
    EXPECT_EQ(audio()->playGameEffect("sound/normalClick.ogg"), 0u);
    // The effect started earlier has a valid id, so it is the switch that holds these calls back.
    audio()->resumeGameEffect(first);
    audio()->resumeAllGameEffect();
    EXPECT_EQ(journal(), Journal{});

    // Pausing and stopping go through whatever the switch says.
    audio()->pauseGameEffect(first);
    audio()->stopGameEffect(first);
    audio()->pauseAllGameEffect();
    audio()->stopAllGameEffect();
    const std::string id = std::to_string(first);
    EXPECT_EQ(journal(),
              (Journal{"pauseEffect " + id, "stopEffect " + id, "pauseAllEffects", "stopAllEffects"}));

    audio()->setSoundSwitch(true);
    // Turning the sound on writes its own "resumeAllEffects", which must go before the single
    // resume is checked.
    journal().clear();
    audio()->resumeGameEffect(first);
    EXPECT_EQ(journal(), Journal{"resumeEffect " + id});
}

TEST_F(FyAudioManagerTest, PreloadIgnoresTheSwitches) {
    audio()->setMusicSwitch(false);
    audio()->setSoundSwitch(false);
    journal().clear();
    audio()->preloadBgMusic("sound/menu.mp3");
    audio()->preloadGameEffect("sound/normalClick.ogg");
    EXPECT_EQ(journal(), (Journal{"preloadMusic menu.mp3", "preloadEffect normalClick.ogg"}));
}

TEST_F(FyAudioManagerTest, VolumeSettersStoreFlushAndReachTheEngine) {
    audio()->setBgMusicVolume(0.3f);
    audio()->setGameEffectVolume(0.7f);
    EXPECT_FLOAT_EQ(audio()->getBgMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio()->getGameEffectVolume(), 0.7f);
    EXPECT_FLOAT_EQ(m_backend->musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(m_backend->effectsVolume, 0.7f);
    // The store is reopened only after both setters ran. The fallback of 0 differs from 0.3 and
    // 0.7, so a missing key would show.
    engine::UserDefault* store = storeOnDisk();
    EXPECT_FLOAT_EQ(store->getFloatForKey("MusicVolume", 0.0f), 0.3f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("EffectVolume", 0.0f), 0.7f);
}

TEST_F(FyAudioManagerTest, ReleaseShutsTheEngineAudioDown) {
    audio()->playBgMusic("sound/menu.mp3");
    FyAudioManager::releaseInstance();
    // The engine has destroyed the recorder by now, so the pointer must not be used again.
    m_backend = nullptr;
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // written. The journal itself survives because the fixture shares it.
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().back(), "closed");
    // A later use starts afresh.
    EXPECT_TRUE(audio()->getCurrentBgMusic().empty());
}

// --- on the engine's own silent audio, as the tests run (SDL's dummy driver) ---------------

// A mono 16-bit PCM WAV of `seconds` of silence.
void writeWav(const std::string& path, int sampleRate, double seconds) {
    // One second at 22050 Hz gives 22050 samples, and at two bytes each 44100 data bytes.
    const uint32_t samples = static_cast<uint32_t>(sampleRate * seconds);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Numbers are written in the machine's own byte order, which is what WAV expects on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 header bytes plus 44100 of data make
    // 44136, in a file of 44144.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // Zero is the silent level for signed 16-bit samples.
    const std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Runs the manager on the engine's own device instead of the recorder, with a real one-second
// file, so that the length of the track matters.
class FyAudioManagerSilentTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const std::string sounds = m_root + "/res/";
        fs::create_directories(sounds + "sound");
        writeWav(sounds + "sound/track.wav", 22050, 1.0);
        engine::FileUtils::getInstance()->setSearchPaths({sounds});
        // Ends any engine audio already running, so that the next getInstance() starts with the
        // default device.
        engine::AudioEngine::end();
    }
};

TEST_F(FyAudioManagerSilentTest, LoopingTrackKeepsPlayingAndARestartPlaysOnce) {
    FyAudioManager* audio = FyAudioManager::getInstance();
    engine::AudioEngine* engineAudio = engine::AudioEngine::getInstance();
    // The timing checks below are meant for the silent device, so the test stops at once on
    // another.
    ASSERT_STREQ(engineAudio->backendName(), "silent");

    audio->playBgMusic("sound/track.wav");
    // Three seconds is well past the end of a one-second track, so only a looping one is still
    // playing.
    harness().stepSeconds(3.0f);
    EXPECT_TRUE(engineAudio->isBackgroundMusicPlaying());

    audio->stopBgMusic();
    // After a stop, resuming starts the track again without looping. It is still playing at 0.5
    // seconds and has ended by 1.5.
    audio->resumeBgMusic();
    harness().stepSeconds(0.5f);
    EXPECT_TRUE(engineAudio->isBackgroundMusicPlaying());
    harness().stepSeconds(1.0f);
    EXPECT_FALSE(engineAudio->isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace uitest
