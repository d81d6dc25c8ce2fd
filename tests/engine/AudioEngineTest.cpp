/*
 * Checks sound playback without a sound card at three levels: the silent backend on a clock kept
 * by the test, the audio engine over real files with SDL's dummy driver, and the reader that takes
 * lengths from file headers. The silent backend decides from the clock and a file's length whether
 * a sound is still running. The engine tests move time with harness.step(), so both sets count in
 * frames of 1/60 s, and a half-second sound lasts 30 of them. writeWav makes the sound files for
 * the engine and header tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/AudioSilentBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SoundHeaderReader.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::AudioSilentBackend;
using engine::EffectState;
using engine::SoundLength;

namespace {

// --- the silent backend on a clock the test moves ----------------------------------------------

class SilentBackendTest : public ::testing::Test {
protected:
    // The backend gets two callbacks: one for the current time, one for the length of a path. The
    // first reads the member now through this, so moving now moves the backend's time with no
    // further call.
    SilentBackendTest()
        : backend([this] { return now; },
                  [](const std::string& path, bool) {
                      // No file is opened: the path alone picks one of the three answers a length
                      // lookup can give, and other.wav falls under unknown like any other name.
                      if (path == "half.wav") return SoundLength::known(0.5);
                      if (path == "broken.ogg") return SoundLength::undecodable("not a sound");
                      return SoundLength::unknown();
                  }) {}

    // Moves time on in frames of 1/60 s, summed the way the director sums them.
    void frames(int count) {
        // Adding 1/60 over and over gathers rounding error, so after 30 frames the clock may sit a
        // hair below 100.5. An effect of 0.5 s must count as ended all the same.
        for (int i = 0; i < count; ++i) now += 1.0 / 60.0;
    }

    // Starts away from zero, so that a length measured from time 0 instead of from the start of
    // play would show. Declared before backend, so it is initialised first.
    double now = 100.0;
    AudioSilentBackend backend;
};

TEST_F(SilentBackendTest, EffectEndsAfterItsLengthAndNotBefore) {
    ASSERT_TRUE(backend.playEffect(1, "half.wav", false));
    // 29 frames are 0.483 s, just short of the half second; the next frame reaches it.
    frames(29);
    EXPECT_EQ(backend.effectState(1), EffectState::Playing);
    frames(1);
    EXPECT_EQ(backend.effectState(1), EffectState::Stopped);
}

TEST_F(SilentBackendTest, PausedTimeDoesNotCountTowardsTheEnd) {
    backend.playEffect(1, "half.wav", false);
    frames(20);
    backend.pauseEffect(1);
    // The pause alone is over three times the length of the sound. Only the 20 frames before it
    // and the 10 after it may count, which add up to 30.
    frames(100);
    EXPECT_EQ(backend.effectState(1), EffectState::Paused);
    backend.resumeEffect(1);
    frames(9);
    EXPECT_EQ(backend.effectState(1), EffectState::Playing);
    frames(1);
    EXPECT_EQ(backend.effectState(1), EffectState::Stopped);
}

TEST_F(SilentBackendTest, LoopingEffectRunsUntilStopped) {
    backend.playEffect(1, "half.wav", true);
    backend.playEffect(2, "unknown.ogg", true);
    // 600 frames are 10 s, or twenty rounds of half.wav. The second effect has no known length,
    // which must not end it while it loops.
    frames(600);
    EXPECT_EQ(backend.effectState(1), EffectState::Playing);
    EXPECT_EQ(backend.effectState(2), EffectState::Playing);
    backend.stopEffect(1);
    EXPECT_EQ(backend.effectState(1), EffectState::Stopped);
    EXPECT_EQ(backend.effectState(2), EffectState::Playing);
}

TEST_F(SilentBackendTest, EffectOfUnknownLengthIsOverAtOnce) {
    // Starting succeeds, unlike with an undecodable file, but with no length to wait for the
    // effect already counts as stopped, with no frame in between.
    EXPECT_TRUE(backend.playEffect(1, "unknown.ogg", false));
    EXPECT_EQ(backend.effectState(1), EffectState::Stopped);
}

TEST_F(SilentBackendTest, UndecodableFileFailsWithItsReason) {
    EXPECT_FALSE(backend.playEffect(1, "broken.ogg", false));
    EXPECT_EQ(backend.lastError(), "not a sound");
    // Music goes through the same length check as effects, so a bad file fails here too and leaves
    // nothing playing.
    EXPECT_FALSE(backend.playMusic("broken.ogg", true));
    EXPECT_FALSE(backend.isMusicPlaying());
}

TEST_F(SilentBackendTest, PauseAllAndResumeAllTouchOnlyRunningEffects) {
    backend.playEffect(1, "half.wav", true);
    backend.playEffect(2, "half.wav", true);
    backend.pauseEffect(2);
    backend.pauseAllEffects();
    EXPECT_EQ(backend.effectState(1), EffectState::Paused);
    EXPECT_EQ(backend.effectState(2), EffectState::Paused);
    // Effect 2 was paused by its own call before pauseAllEffects, yet it resumes too: the backend
    // does not remember which call paused an effect.
    backend.resumeAllEffects();
    EXPECT_EQ(backend.effectState(1), EffectState::Playing);
    EXPECT_EQ(backend.effectState(2), EffectState::Playing);
    backend.stopAllEffects();
    EXPECT_EQ(backend.effectState(1), EffectState::Stopped);
    EXPECT_EQ(backend.effectState(2), EffectState::Stopped);
}

TEST_F(SilentBackendTest, UnloadStopsTheCopiesOfThatFileOnly) {
    backend.playEffect(1, "half.wav", true);
    backend.playEffect(2, "half.wav", true);
    // Looping keeps this one running despite its unknown length, so only the unload could stop it.
    backend.playEffect(3, "other.wav", true);
    backend.unloadEffect("half.wav");
    EXPECT_EQ(backend.effectState(1), EffectState::Stopped);
    EXPECT_EQ(backend.effectState(2), EffectState::Stopped);
    EXPECT_EQ(backend.effectState(3), EffectState::Playing);
}

TEST_F(SilentBackendTest, MusicPlayedOnceEndsAndPausedMusicStillCountsAsPlaying) {
    ASSERT_TRUE(backend.playMusic("half.wav", false));
    backend.pauseMusic();
    // Paused for 10 s, twenty times its length, the music neither ends nor stops counting as
    // playing. Callers that want to know whether it is held must ask isMusicPaused().
    frames(600);
    EXPECT_TRUE(backend.isMusicPlaying());
    EXPECT_TRUE(backend.isMusicPaused());
    backend.resumeMusic();
    EXPECT_FALSE(backend.isMusicPaused());
    // The pause came before any frame had passed, so the full 30 frames are still to be played.
    frames(30);
    EXPECT_FALSE(backend.isMusicPlaying());
}

TEST_F(SilentBackendTest, LoopingMusicPlaysUntilStopped) {
    backend.playMusic("half.wav", true);
    frames(6000);
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.stopMusic(false);
    EXPECT_FALSE(backend.isMusicPlaying());
    // Resuming works on paused music only; after a stop it must not bring the music back.
    backend.resumeMusic();
    EXPECT_FALSE(backend.isMusicPlaying());
}

// --- the engine, on the dummy driver the tests run with, over real files ----------------------

// A mono 16-bit PCM WAV of `seconds` of silence.
void writeWav(const fs::path& path, int sampleRate, double seconds) {
    // The product is cut to a whole number of samples: 22050 Hz for 0.5 s gives 11025 samples, or
    // 22050 bytes at two bytes each.
    uint32_t samples = static_cast<uint32_t>(sampleRate * seconds);
    uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the value's bytes as they lie in memory. WAV fields are little-endian, so
    // the files come out right on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Size of the fmt body that follows: the six fields from the PCM tag to the bit depth add up
    // to 16 bytes.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sampleRate));
    // Bytes per second, the figure that turns a data size into a length: one channel of two bytes
    // per sample.
    u32(static_cast<uint32_t>(sampleRate * 2));
    // Bytes per sample frame, then bits per sample.
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

class AudioEngineTest : public ::testing::Test {
protected:
    // Driver, files, search path and log sink are all in place before the engine is asked for.
    // end() comes first so that an engine left by an earlier test is not reused with its old
    // state.
    void SetUp() override {
        // What the suite runs with anyway; set here so that a machine with a sound card agrees.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        root = fs::temp_directory_path() / ("audio-test-" + std::to_string(::getpid()));
        fs::create_directories(root / "sound");
        writeWav(root / "sound" / "half.wav", 22050, 0.5);
        // Exists but holds plain text, so it is found and then fails to decode, a different path
        // from a missing file.
        std::ofstream(root / "sound" / "broken.ogg") << "this is not a sound";
        savedRoots = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({root.string()});
        // The sink captures this and so must be taken out again before the fixture is destroyed,
        // which TearDown does.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        AudioEngine::end();
        audio = AudioEngine::getInstance();
    }

    // The engine ends first, while the sink and its files are still there; then the process-wide
    // sink and search paths go back, so that later tests do not see this fixture.
    void TearDown() override {
        AudioEngine::end();
        engine::setLogSink({});
        engine::FileUtils::getInstance()->setSearchPaths(savedRoots);
        fs::remove_all(root);
    }

    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int linesContaining(const std::string& text) const {
        int count = 0;
        for (const std::string& line : logLines) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    fs::path root;
    std::vector<std::string> savedRoots;
    std::vector<std::string> logLines;
    // As a member it is built before SetUp and destroyed after TearDown, so it spans the engine's
    // whole life.
    engine::testing::Harness harness;
    // Owned by AudioEngine itself; not valid after AudioEngine::end().
    AudioEngine* audio = nullptr;
};

TEST_F(AudioEngineTest, DummyDriverFallsBackToSilentAudioWithOneLogLine) {
    EXPECT_STREQ(audio->backendName(), "silent");
    audio->playEffect("sound/half.wav");
    audio->playEffect("sound/half.wav");
    // Two effects are played, yet the fallback is reported once, not for each sound.
    EXPECT_EQ(linesContaining("Audio: no device"), 1);
    EXPECT_EQ(linesContaining("using silent audio"), 1);
}

TEST_F(AudioEngineTest, EffectIdsAreDistinctAndNonZero) {
    unsigned first = audio->playEffect("sound/half.wav");
    // The same file again, while the first copy still runs: the id names one playback, not the
    // file, and 0 is kept for failure.
    unsigned second = audio->playEffect("sound/half.wav", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio->isEffectPlaying(first));
    EXPECT_TRUE(audio->isEffectPlaying(second));
}

TEST_F(AudioEngineTest, EffectFinishesAfterItsDecodedLengthInDirectorFrames) {
    unsigned id = audio->playEffect("sound/half.wav");
    harness.step(29);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    harness.step(1);
    EXPECT_FALSE(audio->isEffectPlaying(id));
}

TEST_F(AudioEngineTest, PauseResumeAndStopOneEffect) {
    unsigned id = audio->playEffect("sound/half.wav", true);
    audio->pauseEffect(id);
    EXPECT_TRUE(audio->isEffectPaused(id));
    // Paused still counts as playing; only stopping or reaching the end makes this false.
    EXPECT_TRUE(audio->isEffectPlaying(id));
    audio->resumeEffect(id);
    EXPECT_FALSE(audio->isEffectPaused(id));
    audio->stopEffect(id);
    EXPECT_FALSE(audio->isEffectPlaying(id));
}

TEST_F(AudioEngineTest, MissingFileGivesIdZeroAndIsLoggedOnceByName) {
    EXPECT_EQ(audio->playEffect("sound/nothere.ogg"), 0u);
    EXPECT_EQ(audio->playEffect("sound/nothere.ogg"), 0u);
    audio->preloadEffect("sound/nothere.ogg");
    // The fourth request for the same missing file, after two plays and a preload. Effects and
    // music share the record of what was reported, so the log still holds one line.
    audio->playBackgroundMusic("sound/nothere.ogg", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(linesContaining("sound/nothere.ogg"), 1);
    // Id 0 is accepted everywhere and does nothing.
    audio->pauseEffect(0);
    audio->stopEffect(0);
    EXPECT_FALSE(audio->isEffectPlaying(0));
}

TEST_F(AudioEngineTest, UndecodableFileGivesIdZeroAndIsLoggedOnce) {
    EXPECT_EQ(audio->playEffect("sound/broken.ogg"), 0u);
    EXPECT_EQ(audio->playEffect("sound/broken.ogg"), 0u);
    EXPECT_EQ(linesContaining("sound/broken.ogg"), 1);
}

TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float asked;
        float kept;
    };
    for (Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}}) {
        audio->setBackgroundMusicVolume(c.asked);
        audio->setEffectsVolume(c.asked);
        // Music and effects volumes are kept apart, so each is checked; 1.5 comes back as 1.0 and
        // -0.5 as 0.0.
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept) << c.asked;
    }
}

TEST_F(AudioEngineTest, MusicPlayedOnceEndsWhileLoopingMusicGoesOn) {
    audio->playBackgroundMusic("sound/half.wav", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    harness.step(30);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("sound/half.wav", true);
    // 300 frames are 5 s, ten rounds of the half-second file.
    harness.step(300);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

}  // namespace

// Lengths without a device, from the headers alone; what is no sound file is undecodable.
TEST(SoundHeaderReaderTest, ReadsWavLengthsAndRefusesWhatIsNoSound) {
    const fs::path dir = fs::temp_directory_path() / ("header-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 2000 samples make 4000 data bytes; at 16000 bytes a second that is 0.25 s.
    writeWav(dir / "quarter.wav", 8000, 0.25);
    writeWav(dir / "long.wav", 44100, 2.0);
    std::ofstream(dir / "text.ogg") << "this is not a sound";
    // Begins with the marker of an Ogg page but has no valid page behind it, so matching the first
    // four bytes is not enough to accept a file.
    std::ofstream(dir / "oggs.ogg") << "OggS but nothing after it";
    struct Case {
        const char* file;
        SoundLength::Kind kind;
        double seconds;
    };
    for (const Case& c : {Case{"quarter.wav", SoundLength::Kind::Known, 0.25},
                          Case{"long.wav", SoundLength::Kind::Known, 2.0},
                          Case{"text.ogg", SoundLength::Kind::Undecodable, 0},
                          Case{"oggs.ogg", SoundLength::Kind::Undecodable, 0},
                          Case{"missing.ogg", SoundLength::Kind::Undecodable, 0}}) {
        SCOPED_TRACE(c.file);
        const SoundLength length = engine::SoundHeaderReader::lengthOfFile((dir / c.file).string());
        EXPECT_EQ(length.kind, c.kind);
        // Seconds mean something only for a known length; the 0 in the other rows is filler and is
        // not compared.
        if (c.kind == SoundLength::Kind::Known) {
            EXPECT_NEAR(length.seconds, c.seconds, 1e-6);
        }
    }
    fs::remove_all(dir);
}
