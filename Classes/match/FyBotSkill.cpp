#include "match/FyBotSkill.h"

#include <cmath>

#include "GB2Node.h"

std::optional<FyBotSkill::Settings> FyBotSkill::s_everyBot;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// The court's gravity in pixels per second squared, and the air's slowing per second (as the
// perfect bot expects the flight to go).
constexpr float kGravity = 50.0f * gbox2d::PTM_RATIO;
constexpr float kDragPerSecond = 1.6f;
}  // namespace

FyBotSkill::FyBotSkill(const Settings& settings)
    : m_settings(settings), m_random(settings.seed ^ 0x6a09e667f3bcc909ull) {
    m_delayFrames = settings.delay ? static_cast<int>(std::lround(settings.reactionMs * 60.0 / 1000.0)) : 0;
}

double FyBotSkill::gaussian() {
    // Box-Muller on the generator's own bits: the same numbers on every standard library.
    const double u1 = (static_cast<double>(m_random() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
    const double u2 = static_cast<double>(m_random() >> 11) * (1.0 / 9007199254740992.0);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

void FyBotSkill::stepFlight(BallView* ball) {
    ball->vy -= kGravity * kFrame;
    const float slow = 1.0f - kDragPerSecond * kFrame;
    ball->vx *= slow;
    ball->vy *= slow;
    ball->x += ball->vx * kFrame;
    ball->y += ball->vy * kFrame;
}

void FyBotSkill::observe(const BallView& truth, int hits, bool reversed) {
    ++m_frame;
    m_past.push_back({truth, hits, reversed});
    while (static_cast<int>(m_past.size()) > m_delayFrames + 1) m_past.pop_front();
    const Sight& old = m_past.front();
    // What it saw a reaction time ago, carried on for the frames since as a flight.
    m_seen = old.ball;
    if (m_seen.known) {
        for (size_t i = 1; i < m_past.size(); ++i) {
            if (!m_past[i].ball.known) break;
            stepFlight(&m_seen);
        }
    }
    if (old.hits != m_seenHits) {
        // A new shot noticed: where it comes down is judged once, with an error.
        m_seenHits = old.hits;
        m_landingError = m_settings.noise ? static_cast<float>(gaussian() * m_settings.landingErrorPx) : 0.0f;
    }
    if (m_settings.reversal) m_knowsReversed = old.reversed;
}

int FyBotSkill::steer(int wanted, int held) {
    int press = m_knowsReversed ? -wanted : wanted;
    if (m_settings.hold && press != held && m_frame - m_lastTurn < m_settings.turnFrames) return held;
    if (press != held) m_lastTurn = m_frame;
    return press;
}

int FyBotSkill::tapFrames() {
    if (!m_settings.hold) return 1;
    const int spread = m_settings.holdFramesMax - m_settings.holdFramesMin + 1;
    return m_settings.holdFramesMin + static_cast<int>(m_random() % static_cast<uint64_t>(spread));
}
