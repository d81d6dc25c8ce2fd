// The synthesised sounds: every sound the game plays is built, decodes, lasts what it should,
// starts at once and peaks at the normalised level without clipping.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/AudioMixerBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SoundHeaderReader.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;

namespace {

// Every sound the game plays, by the name it plays it under.
const std::vector<std::string> kGameSounds = {
    "sound/menu.mp3",
    "sound/game.mp3",
    "sound/score.ogg",
    "sound/win.ogg",
    "sound/lose.ogg",
    "sound/swing_normal.ogg",
    "sound/swing_spike.ogg",
    "sound/normalClick.ogg",
    "sound/whistle.ogg",
    "sound/dizzy.ogg",
    "sound/superClick.ogg",
    "sound/superHit.ogg",
    "sound/equip.ogg",
    "sound/choosePlayer.ogg",
    "sound/buyEquip.ogg",
    "sound/startGame.ogg",
    "sound/screamFemale.ogg",
    "sound/screamMale.ogg",
    "sound/jumpHit_Female.ogg",
    "sound/jumpHit_Male.ogg",
    "sound/full.ogg",
    "sound/next.ogg",
    "sound/sound_shot_clear.ogg",
    "sound/HitNet.ogg",
    "sound/coin_update1.ogg",
    "sound/turntable.ogg",
    "sound/turntablerewards.ogg",
    "sound/E_LEVELUP.ogg",
};

std::string recipePath() {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/../assets/sounds/sounds.txt";
}

std::string resPath(const std::string& name) {
    return std::string(BADMINTON_RES_DIR) + "/" + name;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names the recipe file builds, in its order: lines that start "sound/<name> = ".
std::vector<std::string> recipeNames() {
    std::vector<std::string> names;
    std::istringstream in(slurp(recipePath()));
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find(" = ");
        if (line.rfind("sound/", 0) == 0 && eq != std::string::npos) names.push_back(line.substr(0, eq));
    }
    return names;
}

bool isMusic(const std::string& name) {
    return name.ends_with(".mp3");
}

struct Range {
    double min, max;
};

// Effects are short; the wheel's ratchet lasts as long as its 8-second spin; music loops run
// long enough not to tire the ear.
Range expectedLength(const std::string& name) {
    if (isMusic(name)) return {15.0, 30.0};
    if (name == "sound/turntable.ogg") return {7.0, 8.5};
    return {0.04, 1.6};
}

// Decoded samples, as the mixer plays them (it mixes in floats; here as signed 16-bit,
// interleaved, for the levels below).
struct Decoded {
    std::vector<int16_t> samples;
    int channels = 0;
    int frequency = 0;
};

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_probe = engine::AudioMixerLengthProbe::open();
        ASSERT_TRUE(m_probe) << "the mixer cannot open even SDL's dummy driver";
    }
    void TearDown() override { m_probe.reset(); }

    Decoded decode(const std::string& path) {
        Decoded out;
        Uint16 format = 0;
        Mix_QuerySpec(&out.frequency, &format, &out.channels);
        EXPECT_EQ(format, AUDIO_F32SYS);
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            ADD_FAILURE() << path << ": " << Mix_GetError();
            return out;
        }
        const auto* begin = reinterpret_cast<const float*>(chunk->abuf);
        for (const float* s = begin; s < begin + chunk->alen / sizeof(float); ++s)
            out.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(*s, -1.0f, 1.0f) * 32767.0f)));
        Mix_FreeChunk(chunk);
        return out;
    }

    std::unique_ptr<engine::AudioMixerLengthProbe> m_probe;
};

}  // namespace

TEST(SoundRecipes, BuildEverySoundTheGamePlaysAndNothingElse) {
    std::vector<std::string> names = recipeNames();
    std::set<std::string> built(names.begin(), names.end());
    EXPECT_EQ(built.size(), names.size()) << "a sound is listed twice";
    for (const std::string& name : kGameSounds) EXPECT_TRUE(built.count(name)) << name << " has no recipe";
    std::set<std::string> played(kGameSounds.begin(), kGameSounds.end());
    for (const std::string& name : names) EXPECT_TRUE(played.count(name)) << name << " is never played";
}

TEST_F(SoundFiles, EverySoundDecodesWithALengthInItsRange) {
    for (const std::string& name : recipeNames()) {
        SCOPED_TRACE(name);
        std::string path = resPath(name);
        ASSERT_TRUE(fs::exists(path)) << "not built";
        engine::SoundLength length = m_probe->lengthOf(path, isMusic(name));
        ASSERT_EQ(length.kind, engine::SoundLength::Kind::Known) << length.error;
        Range range = expectedLength(name);
        EXPECT_GE(length.seconds, range.min);
        EXPECT_LE(length.seconds, range.max);
    }
}

// The silent backend reads lengths from the headers; they must agree with what the full
// decoder plays, within a frame (MP3 decoders may drop the encoder's delay).
TEST_F(SoundFiles, HeaderLengthsAgreeWithTheDecodedLengths) {
    for (const std::string& name : recipeNames()) {
        SCOPED_TRACE(name);
        const std::string path = resPath(name);
        const engine::SoundLength decoded = m_probe->lengthOf(path, isMusic(name));
        const engine::SoundLength read = engine::SoundHeaderReader::lengthOfFile(path);
        ASSERT_EQ(read.kind, engine::SoundLength::Kind::Known) << read.error;
        ASSERT_EQ(decoded.kind, engine::SoundLength::Kind::Known) << decoded.error;
        EXPECT_NEAR(read.seconds, decoded.seconds, 1.0 / 60.0);
    }
}

TEST_F(SoundFiles, EverySoundPeaksNearMinusThreeDecibelsWithoutClipping) {
    for (const std::string& name : recipeNames()) {
        SCOPED_TRACE(name);
        Decoded sound = decode(resPath(name));
        ASSERT_FALSE(sound.samples.empty());
        int peak = 0;
        size_t clipped = 0;
        for (int16_t s : sound.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            if (s >= 32767 || s <= -32767) ++clipped;
        }
        EXPECT_EQ(clipped, 0u);
        // -3 dB is 0.708 of full scale; lossy coding moves peaks a little either way.
        double level = peak / 32768.0;
        EXPECT_GT(level, 0.55);
        EXPECT_LT(level, 0.9);
    }
}

TEST_F(SoundFiles, EffectsStartAtOnce) {
    for (const std::string& name : recipeNames()) {
        if (isMusic(name)) continue;
        SCOPED_TRACE(name);
        Decoded sound = decode(resPath(name));
        ASSERT_GT(sound.channels, 0);
        auto loud = std::find_if(sound.samples.begin(), sound.samples.end(),
                                 [](int16_t s) { return std::abs(static_cast<int>(s)) > 1000; });
        ASSERT_NE(loud, sound.samples.end()) << "silent";
        double startsAt =
            static_cast<double>(loud - sound.samples.begin()) / sound.channels / sound.frequency;
        // A click must come with the tap and a whoosh with the swing, not after them.
        EXPECT_LT(startsAt, 0.03);
    }
}

// The game's own path: resource names through FileUtils into the audio engine, which (with no
// device here) keeps each sound going for its decoded length.
TEST(SoundEngine, PlaysEverySoundForItsLengthWithoutALogLine) {
    engine::testing::Harness harness;
    engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
    std::vector<std::string> logged;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->useSilentBackend("sound tests");
    engine::setLogSink([&](const std::string& line) { logged.push_back(line); });
    for (const std::string& name : {std::string("sound/whistle.ogg"), std::string("sound/score.ogg")}) {
        SCOPED_TRACE(name);
        unsigned id = audio->playEffect(name);
        ASSERT_NE(id, 0u);
        harness.stepSeconds(0.2f);
        EXPECT_TRUE(audio->isEffectPlaying(id)) << "ended before its length";
        harness.stepSeconds(1.5f);
        EXPECT_FALSE(audio->isEffectPlaying(id)) << "still going long after its length";
    }
    for (const std::string& name : recipeNames()) {
        if (isMusic(name)) {
            audio->playBackgroundMusic(name, false);
            harness.stepSeconds(1.0f);
            EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << name;
            audio->stopBackgroundMusic(true);
        } else {
            EXPECT_NE(audio->playEffect(name), 0u) << name;
        }
    }
    engine::setLogSink({});
    for (const std::string& line : logged) ADD_FAILURE() << line;
    engine::AudioEngine::end();
    engine::FileUtils::destroyInstance();
}
