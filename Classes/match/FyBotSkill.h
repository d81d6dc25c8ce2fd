#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>

// What a person at the pad can do, put between the autoplay bot and the match: the bot decides
// from what this lets it see and presses what this lets it press. Without one the bot is
// perfect: it reads the shuttlecock's exact state on the frame itself and taps for one frame.
// With one it plays like a person:
// - it sees the shuttlecock as it was a reaction time ago (200 ms, a typical visual reaction)
//   and carries that flight on as it expects it to go: a new shot is noticed only then;
// - it misjudges where each shot comes down, by an error drawn once per shot;
// - a press is held for several frames, as a finger does, and a walk keeps its direction for a
//   while before it turns;
// - it notices reversed controls (the vampire's confusion) a reaction time after they begin
//   and end, and presses the other way while it knows of them.
// Its randomness is its own generator, seeded from the match's seed: it never draws from the
// game's random source, so the game draws the same numbers as with a perfect bot.
class FyBotSkill {
public:
    struct Settings {
        int reactionMs = 200;
        double landingErrorPx = 28.0;  // standard deviation of the misjudged landing
        int holdFramesMin = 4;         // a press lasts 4 to 8 frames (67 to 133 ms)
        int holdFramesMax = 8;
        int turnFrames = 6;  // frames a walk keeps its direction at least
        // Each part can be switched off to measure what it does (the simulation's --without).
        bool delay = true;
        bool noise = true;
        bool hold = true;
        bool reversal = true;
        uint64_t seed = 0;
    };

    // The shuttlecock as the bot knows it: position and velocity in pixels.
    struct BallView {
        bool known = false;
        float x = 0, y = 0, vx = 0, vy = 0;
    };

    explicit FyBotSkill(const Settings& settings);

    // Every frame, before the bot decides: the true state of the frame, the hits made so far
    // (both sides) and whether the pad's directions are reversed now.
    void observe(const BallView& truth, int hits, bool reversed);
    // The shuttlecock as seen: the state of a reaction time ago, carried on by the flight.
    const BallView& seen() const { return m_seen; }
    // The error of the current shot's landing as judged, in pixels.
    float landingError() const { return m_landingError; }
    // The direction to press for a walk the bot wants (-1, 0, +1): turns only after a while,
    // and the other way while reversed controls are known.
    int steer(int wanted, int held);
    // Frames a tap made now is held.
    int tapFrames();
    int frame() const { return m_frame; }

    const Settings& settings() const { return m_settings; }

    // The flight the bot expects: gravity and the air's drag, stepped frame by frame.
    static void stepFlight(BallView* ball);

    // Settings for every bot the game makes (--autoplay through the whole game); none: perfect.
    static void setForEveryBot(std::optional<Settings> settings) { s_everyBot = settings; }
    static const std::optional<Settings>& forEveryBot() { return s_everyBot; }

private:
    struct Sight {
        BallView ball;
        int hits = 0;
        bool reversed = false;
    };
    double gaussian();

    static std::optional<Settings> s_everyBot;

    Settings m_settings;
    std::mt19937_64 m_random;
    int m_delayFrames = 0;
    std::deque<Sight> m_past;  // the last m_delayFrames + 1 frames, oldest first
    BallView m_seen;
    int m_seenHits = -1;
    bool m_knowsReversed = false;
    float m_landingError = 0.0f;
    int m_frame = 0;
    int m_lastTurn = -1000;
};
