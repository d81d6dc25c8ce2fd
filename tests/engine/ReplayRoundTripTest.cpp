// What the recorder hears at the dispatchers comes back identical through the player: touch
// sets with their ids and both locations, keys, controls and checks, in frame order, after a
// trip through the text of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/Base64.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/ReplayFile.h"
#include "engine/runtime/ReplayPlayer.h"
#include "engine/runtime/ReplayRecorder.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/testing/Harness.h"

namespace {

using engine::ReplayFile;
using engine::Vec2;
using engine::testing::Harness;

// Reads in binary mode, so the recordings are compared byte for byte. A file that can't be opened
// gives an empty string, not a failure of its own.
std::string readAll(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// Gives each test a temporary folder of its own, plus a helper that turns a scripted run of the
// harness into the text of a recording.
class ReplayRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/badminton-replay-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        // With an error code passed in, a failed removal doesn't throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    // One fixed header for all recordings, so two of them can differ only in what happened during
    // their frames.
    static engine::ReplayHeader header() {
        engine::ReplayHeader h;
        h.programVersion = "1.02.00";
        h.seed = -42;
        h.clockStart = {1767225600, 250000};
        h.language = "zh";
        h.design = engine::Size(1024, 768);
        h.start = {"--match"};
        h.dataFresh = false;
        // The length is given because the bytes start with a NUL, which would end a plain C string
        // at once: four escaped bytes and the six letters make 10. The second entry covers a file
        // with no bytes at all.
        h.dataFiles = {{"a.db", std::string("\0\1\2\377binary", 10)}, {"empty.xml", ""}};
        return h;
    }
    // Records while `drive` feeds the harness; the recording's text.
    std::string record(const std::function<void(Harness&, engine::ReplayRecorder&)>& drive) {
        // The counter gives each recording in a test its own file, r0.txt and then r1.txt, so the
        // second doesn't overwrite the first.
        const std::string path = m_root + "/r" + std::to_string(m_files++) + ".txt";
        Harness harness;
        engine::ReplayRecorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.open(path, &error)) << error;
        auto* director = engine::Director::getInstance();
        director->getTouchDispatcher()->setObserver(&recorder);
        director->getKeypadDispatcher()->setObserver(&recorder);
        drive(harness, recorder);
        // The header is handed over after the frames were driven, and finish() then takes the
        // frame the harness has reached as the end of the recording.
        recorder.writeHeader(header());
        EXPECT_TRUE(recorder.finish(harness.frame()));
        return readAll(path);
    }
    std::string m_root;
    int m_files = 0;
};

TEST_F(ReplayRoundTripTest, WhatIsRecordedPlaysBackTheSame) {
    // The steps add up to the frames expected below: the first touch falls in frame 0, the move
    // and the second touch set in 1, GamepadA goes down in 3, and the controller and the control
    // come in 4. The check is at 5 and the recording ends at 7. Touch 2 is never lifted, so a
    // touch still held at the end is covered too.
    const std::string first = record([](Harness& h, engine::ReplayRecorder& recorder) {
        h.touchDown(Vec2(10.5f, 20.25f));
        h.step(1);
        // 11/3 has no finite decimal form, so this location depends on how the file writes and
        // reads fractions.
        h.touchMove(Vec2(11.0f / 3.0f, 640.0f));
        h.multiTouchDown({{1, Vec2(100, 100)}, {2, Vec2(200, 50)}});
        h.step(2);
        h.multiTouchMove({{1, Vec2(101, 99)}, {2, Vec2(201, 51)}});
        h.multiTouchUp({{1, Vec2(101, 99)}});
        h.touchCancel(0);
        h.pressKey(engine::KeyCode::GamepadA);
        h.step(1);
        h.releaseKey(engine::KeyCode::GamepadA);
        h.pressBack();
        // A second controller plugged in, one of its buttons, pulled out: its number is kept.
        auto* keys = engine::Director::getInstance()->getKeypadDispatcher();
        keys->dispatchControllerConnected(1, true);
        keys->dispatchKeyPressed(engine::KeyCode::GamepadX, 1);
        keys->dispatchKeyReleased(engine::KeyCode::GamepadX, 1);
        keys->dispatchControllerConnected(1, false);
        // A bot presses during the frame, after the frame's input; the check follows the frame.
        recorder.recordControl(h.frame(), "Swing", true);
        h.step(1);
        // The value is above the signed 64-bit maximum, so a reader using a signed or narrower
        // number would lose it.
        recorder.recordCheck(h.frame(), 0xfedcba9876543210ull);
        h.step(2);
    });
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ReplayFile::parse(first, &file, &error)) << error;
    EXPECT_EQ(file.header.dataFiles[0].bytes, std::string("\0\1\2\377binary", 10));
    EXPECT_EQ(file.header.clockStart.microseconds, 250000);
    EXPECT_EQ(file.endFrame, 7u);
    // The newlines on both sides make each search match a whole line, not the beginning of a
    // longer one. GamepadA, pressed through the harness, is written without a pad number.
    for (const char* line :
         {"\n4 pad 1 plugged\n", "\n4 key down GamepadX pad 1\n", "\n4 key up GamepadX pad 1\n",
          "\n4 pad 1 unplugged\n", "\n3 key down GamepadA\n"}) {
        EXPECT_NE(first.find(line), std::string::npos) << line << first;
    }
    // A controller's number out of range, or a pad line of no known state, is damage.
    for (const char* damaged : {"4 pad 16 plugged", "4 pad x plugged", "4 pad 1 lost",
                                "4 key down GamepadX pad", "4 key down GamepadX pad -1"}) {
        // Only one line of a recording that just parsed is changed, so a refusal can only come
        // from that line.
        std::string text = first;
        text.replace(text.find("4 pad 1 plugged"), std::string("4 pad 1 plugged").size(), damaged);
        ReplayFile refused;
        EXPECT_FALSE(ReplayFile::parse(text, &refused, &error)) << damaged;
    }

    // Played into a fresh director with a second recorder listening: the same lines again.
    const std::string second = record([&](Harness& h, engine::ReplayRecorder& recorder) {
        engine::ReplayPlayer player(file);
        // Repeats the order of the first run, as the order of lines counts in the comparison:
        // input, then controls, then the step, then the check. The check of frame 5 is therefore
        // written in the pass for frame 4, once the step is done.
        for (unsigned long frame = 0; frame < player.endFrame(); ++frame) {
            player.deliverInput(frame);
            for (const auto& [name, pressed] : player.controlsOf(frame))
                recorder.recordControl(frame, name, pressed);
            h.step(1);
            if (player.hasCheck(frame + 1)) recorder.recordCheck(frame + 1, 0xfedcba9876543210ull);
        }
    });
    // Compares the complete text, header and end frame included.
    EXPECT_EQ(second, first);
}

TEST_F(ReplayRoundTripTest, ACheckThatDiffersNamesItsFrameAndTheLastThatAgreed) {
    const std::string text = record([](Harness& h, engine::ReplayRecorder& recorder) {
        // Leaves checks at frames 60, 120 and 180 with the values 1, 2 and 3.
        for (int i = 1; i <= 3; ++i) {
            h.step(60);
            recorder.recordCheck(h.frame(), static_cast<uint64_t>(i));
        }
    });
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ReplayFile::parse(text, &file, &error)) << error;
    engine::ReplayPlayer player(file);
    std::string message;
    EXPECT_TRUE(player.check(60, 1, &message));
    // A frame without a recorded check passes whatever the value, but doesn't count as agreement:
    // the message below still names 60, not 90.
    EXPECT_TRUE(player.check(90, 12345, &message)) << "no check recorded there";
    EXPECT_FALSE(player.check(120, 7, &message));
    EXPECT_NE(message.find("at frame 120"), std::string::npos) << message;
    EXPECT_NE(message.find("last agreed at frame 60"), std::string::npos) << message;
}

TEST_F(ReplayRoundTripTest, DataFileNamesWithFoldersAreRefused) {
    // A recording must not write outside the folder it rebuilds.
    for (const char* name : {"../evil", "a/b", ".."}) {
        SCOPED_TRACE(name);
        // A minimal recording written by hand, with one data file of one byte. The error text is
        // tested as well, so a refusal for some other reason would not pass. The name \"..\" has
        // no slash and must still be refused.
        const std::string text =
            "replay 1\nversion 1\nseed 1\nclock 0 0\nlanguage en\ndesign 10 10\nstart\ndata 1\nfile " +
            std::string(name) + " 1 " + engine::base64Encode("x") + "\nframes\nend 0\n";
        ReplayFile file;
        std::string error;
        EXPECT_FALSE(ReplayFile::parse(text, &file, &error));
        EXPECT_NE(error.find("has a folder in it"), std::string::npos) << error;
    }
}

TEST(Base64Test, RoundTripsEveryLengthAndRefusesWhatIsNotBase64) {
    std::string bytes;
    // Lengths 0 to 69 cover the empty string and every remainder modulo 3, on which the padding
    // depends. The appended values wrap past 255, so bytes with the high bit set occur as well.
    for (int n = 0; n < 70; ++n) {
        std::string back;
        ASSERT_TRUE(engine::base64Decode(engine::base64Encode(bytes), &back));
        EXPECT_EQ(back, bytes);
        bytes += static_cast<char>(n * 37);
    }
    EXPECT_EQ(engine::base64Encode("Man"), "TWFu");
    std::string ignored;
    // In turn: a length that is not a multiple of four, a letter after padding, a character
    // outside the alphabet, and padding at the start.
    for (const char* bad : {"TWF", "TW=u", "T!Fu", "=AAA"})
        EXPECT_FALSE(engine::base64Decode(bad, &ignored)) << bad;
}

}  // namespace
