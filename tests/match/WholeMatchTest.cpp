// A whole seeded match, the bot against the computer, checked against the rules of scoring,
// serving and recording; and the ends of a match with their records.
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

#include "MatchTestSupport.h"
#include "engine/base/Value.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "shell/FyLoadresScene.h"

namespace match_test {
namespace {

// Who won each point, as the shuttlecock's floor contact reports it.
class PointListener : public engine::Ref {
public:
    // Both names go to the same object, so the points land in one list in the order they are
    // decided. Create the listener after startMatch() and before the first frame, or early points
    // are missing from the list.
    PointListener() {
        auto* centre = engine::NotificationCenter::getInstance();
        centre->addObserver(this, callfuncO_selector(PointListener::onPlayer1), "PLAYER1WIN");
        centre->addObserver(this, callfuncO_selector(PointListener::onPlayer2), "PLAYER2WIN");
    }
    // Unregisters before the object goes, so that a point posted later cannot call into a
    // destroyed listener.
    ~PointListener() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    void onPlayer1(engine::Ref*) { winners.push_back(1); }
    void onPlayer2(engine::Ref*) { winners.push_back(2); }
    // One entry for each report, 1 or 2, running on across the rounds with no mark where a round
    // ends.
    std::vector<int> winners;
};

// What play() saw from the outside, frame by frame, for a test to compare with the match's own
// summary.
struct Observed {
    std::vector<int> serves;                     // 1 or 2 for every serve prepared
    std::vector<std::array<int, 4>> afterRound;  // the four counters after every round
};

class WholeMatchTest : public MatchTest {
protected:
    // Plays to the end, noting every serve prepared and the counters after every round.
    Observed play(int limit = 30000, const std::function<void()>& eachFrame = {}) {
        Observed seen;
        // Ball status 0 means player 1 holds the shuttlecock, 1 that player 2 does, and 2 that it
        // is in play. Starting from 2 makes the very first serve count as a change.
        int lastStatus = 2;
        size_t rounds = 0;
        for (int frame = 0; frame < limit && !m_match->isMatchOver(); ++frame) {
            // Runs before the step, so that keys or controls it presses are already down when the
            // frame is played.
            if (eachFrame) eachFrame();
            m_harness->step(1);
            const int status = m_match->getBallStatus();
            // A serve is noted once, on the frame the status turns from 2 to a holder while no
            // point is being settled. Status 0 is noted as player 1 and status 1 as player 2.
            if (status != 2 && lastStatus == 2 && !m_match->isPointOver()) seen.serves.push_back(status + 1);
            // While a point is being settled the status is remembered as 2. A holder set during
            // that pause is therefore still seen as new on the first frame after it, even if the
            // same side held the shuttlecock before.
            lastStatus = m_match->isPointOver() ? 2 : status;
            // The summary gains an entry when a round ends, so a change in its size marks the
            // frame on which to read the stored counters.
            if (m_match->getSummary().points.size() != rounds) {
                rounds = m_match->getSummary().points.size();
                seen.afterRound.push_back(
                    {readInt(FyPrefs::kJumpToHitCount), readInt(FyPrefs::kSkillToHitCount),
                     readInt(FyPrefs::kWinBallCount), readInt(FyPrefs::kLoseBallCount)});
            }
        }
        return seen;
    }
};

// Checks three views of one match against each other: the summary, the points reported by
// notification, and the serves and counters that play() noted.
TEST_F(WholeMatchTest, BotAgainstComputerFollowsTheRules) {
    srand48(3);
    startMatch(false);
    addBot();
    PointListener points;
    const Observed seen = play();
    ASSERT_TRUE(m_match->isMatchOver());
    const FyMatchSummary& result = m_match->getSummary();

    // Best of three, first to 5 without deuce.
    const int winner = result.winner;
    // Asserted, not expected, because winner is turned into an index below: for winner 1, winner -
    // 1 is 0 and 2 - winner is 1, and for winner 2 the other way round.
    ASSERT_TRUE(winner == 1 || winner == 2);
    EXPECT_EQ(result.rounds[winner - 1], 2);
    EXPECT_LT(result.rounds[2 - winner], 2);
    ASSERT_EQ(result.points.size(), static_cast<size_t>(result.rounds[0] + result.rounds[1]));
    int won1 = 0, won2 = 0, sum1 = 0, sum2 = 0;
    for (const auto& round : result.points) {
        // Exactly one side has five points: 5:4 passes, while 5:5 and 4:3 both fail.
        EXPECT_TRUE((round[0] == 5) != (round[1] == 5)) << round[0] << ":" << round[1];
        EXPECT_LE(round[0], 5);
        EXPECT_LE(round[1], 5);
        (round[0] == 5 ? won1 : won2) += 1;
        sum1 += round[0];
        sum2 += round[1];
    }
    EXPECT_EQ(won1, result.rounds[0]);
    EXPECT_EQ(won2, result.rounds[1]);
    // Every point in the summary was reported once and no report was lost or counted twice. The
    // serve check below relies on this to index winners by point.
    ASSERT_EQ(points.winners.size(), static_cast<size_t>(sum1 + sum2));
    // A point has one serve, so serves alone could never give player 1 more hits than there were
    // points.
    EXPECT_GT(result.hits[0], sum1 + sum2) << "the bot returns shots";
    EXPECT_GT(result.hits[1], 0);

    // Serves: round r opens with player 1 when r - 1 is even; then the point's winner serves.
    ASSERT_EQ(seen.serves.size(), points.winners.size());
    ASSERT_FALSE(seen.serves.empty());
    EXPECT_EQ(seen.serves[0], 1);
    // The first serve is checked above, so serve starts at 1. The index point runs over the whole
    // match, like the listener's list, and is not reset between rounds.
    size_t serve = 1, point = 0;
    for (size_t round = 0; round < result.points.size(); ++round) {
        const int roundPoints = result.points[round][0] + result.points[round][1];
        for (int i = 0; i < roundPoints; ++i, ++point) {
            // The last point of a round does not decide the next server, since the round's own
            // rule does. The loop still advances point here, which keeps it in step with the
            // winners.
            if (i == roundPoints - 1) continue;
            ASSERT_LT(serve, seen.serves.size());
            EXPECT_EQ(seen.serves[serve++], points.winners[point]) << "serve after point " << point;
        }
        if (round + 1 < result.points.size()) {
            ASSERT_LT(serve, seen.serves.size());
            // Here round counts from 0. After the first round, 1 % 2 + 1 gives player 2, and after
            // the second, 2 % 2 + 1 gives player 1.
            EXPECT_EQ(seen.serves[serve++], static_cast<int>((round + 1) % 2) + 1)
                << "first serve of round " << round + 2;
        }
    }

    // The counters grow after every round by that round's figures.
    ASSERT_EQ(seen.afterRound.size(), result.points.size());
    // Running totals over the rounds. They start at 0, so the check also needs the stored counters
    // to be 0 when the match starts.
    int p1 = 0, p2 = 0;
    for (size_t round = 0; round < result.points.size(); ++round) {
        p1 += result.points[round][0];
        p2 += result.points[round][1];
        EXPECT_EQ(seen.afterRound[round][2], p1) << "WinBallCount after round " << round + 1;
        EXPECT_EQ(seen.afterRound[round][3], p2) << "LoseBallCount after round " << round + 1;
    }
    EXPECT_EQ(readInt(FyPrefs::kJumpToHitCount), result.jumpHits);
    EXPECT_EQ(readInt(FyPrefs::kSkillToHitCount), result.superHits);

    // The score count takes the match score without the win bonus.
    const int bonus = winner == 1 ? 500 : 0;
    // Only a win by player 1 adds 500 to the match score, and it is added after the count is
    // stored. A final score of 2845 would thus be stored as 2345.
    EXPECT_EQ(readInt(FyPrefs::kScoreCount), result.score - bonus);
    EXPECT_EQ(result.score, m_match->getScore1().getCurrentValue());
    // A match can end on the result, on the request for a rating or on an unlock, depending on the
    // stored progress and streak, so any of the three will do.
    EXPECT_TRUE(m_log->contains("FyGameScene::showGameResultLayer") ||
                m_log->contains("showRateGuideLayer") || m_log->contains("unlock"));
}

// Player 1 has no bot here. The only input is the callback below, which makes the loss certain
// enough to check the records of a two-nil defeat.
TEST_F(WholeMatchTest, APlayerWhoOnlyServesLosesTwoNilAndTheLossIsRecorded) {
    srand48(2);
    startMatch(false);
    PointListener points;
    bool held = false;
    const Observed seen = play(30000, [&] {
        // Serve whenever the shuttlecock is in hand; never return it.
        if (held) m_match->releaseControl(FyMatchControl::Swing);
        // The press is tried only with the shuttlecock in hand and no point being settled. held is
        // true only if the match took the press, so each release on the next frame answers a press
        // that was accepted.
        held = m_match->getBallStatus() == 0 && !m_match->isPointOver() &&
               m_match->pressControl(FyMatchControl::Swing);
    });
    ASSERT_TRUE(m_match->isMatchOver());
    const FyMatchSummary& result = m_match->getSummary();
    EXPECT_EQ(result.winner, 2);
    EXPECT_EQ(result.rounds, (std::array<int, 2>{0, 2}));
    ASSERT_EQ(result.points.size(), 2u);
    for (const auto& round : result.points) EXPECT_EQ(round[1], 5);
    // After the first point the opponent keeps the serve; round 2 opens with it too.
    ASSERT_EQ(seen.serves.size(), points.winners.size());
    EXPECT_EQ(seen.serves[0], 1);
    // A point's winner serves next, so a 2 here for every later serve also shows that player 1 won
    // no point that would have given the serve back.
    for (size_t i = 1; i < seen.serves.size(); ++i) EXPECT_EQ(seen.serves[i], 2) << "serve " << i;
    EXPECT_EQ(readInt(FyPrefs::kLoseBallCount), result.points[0][1] + result.points[1][1]);
    EXPECT_EQ(readInt(FyPrefs::kWinBallCount), result.points[0][0] + result.points[1][0]);
    EXPECT_EQ(AdsManager::getInstance()->losingStreak, 1);
    EXPECT_EQ(readInt(FyPrefs::kUnlock2), 0) << "a loss climbs no ladder";
    // A loss earns no bonus, so the stored count and the final score are equal.
    EXPECT_EQ(readInt(FyPrefs::kScoreCount), result.score);
}

// Two runs in one process must give the same summary to the letter, so anything left over from the
// first run that alters play shows up as a difference.
TEST_F(WholeMatchTest, SameSeedPlaysTheSameMatch) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            // The fixture has already been set up for the first run. Tearing it down before
            // setting it up again keeps the calls paired, and the framework's own TearDown()
            // closes the second run.
            TearDown();
            SetUp();
        }
        // Seeded after SetUp(), so that random numbers drawn during set-up cannot shift those of
        // the match.
        srand48(11);
        startMatch(false);
        addBot();
        play();
        ASSERT_TRUE(m_match->isMatchOver());
        const std::string line = m_match->getSummary().toJson();
        if (run == 0) first = line;
        EXPECT_EQ(line, first);
    }
}

TEST_F(WholeMatchTest, BotBeatsTheWeakestOpponentOnSeveralSeeds) {
    for (long seed : {1L, 2L, 5L}) {
        // Each seed starts from a new fixture, so records and streaks from one match cannot affect
        // the next.
        TearDown();
        SetUp();
        srand48(seed);
        startMatch(false);
        addBot();
        play();
        ASSERT_TRUE(m_match->isMatchOver()) << "seed " << seed;
        EXPECT_EQ(m_match->getSummary().winner, 1) << m_match->getSummary().toJson();
    }
}

// The bot's decisions played on the keys through the real key path. An overlapping player
// presses the new direction while still holding the old one and lets go of the old one
// `overlap` frames later; the other lets go first.
class KeyboardPlayer {
public:
    // An overlap of 0 frames gives the player who lets go first, as no late release is ever
    // scheduled.
    KeyboardPlayer(engine::testing::Harness* harness, int overlap) : m_harness(harness), m_overlap(overlap) {}

    // Stands between the bot and the harness: the bot names a control and this presses or releases
    // its key. It always returns true.
    bool route(FyMatchControl control, bool pressed) {
        const engine::KeyCode key = keyFor(control);
        const bool direction = control == FyMatchControl::Left || control == FyMatchControl::Right;
        if (!pressed) {
            m_harness->releaseKey(key);
            // Remembered so that a press of the opposite direction in the same frame can be
            // recognised as a turn.
            if (direction) m_justReleased = key;
            return true;
        }
        // For controls other than Left and Right this value means nothing, and the test of
        // direction below keeps it from being used.
        const engine::KeyCode other =
            control == FyMatchControl::Left ? engine::KeyCode::Right : engine::KeyCode::Left;
        // The bot's release has already reached the harness, so the old key is pressed again
        // before the new one goes down. For a turn from Left to Right the harness gets Left up,
        // Left down, Right down, and Left up some frames later.
        if (direction && m_overlap > 0 && m_justReleased == other) {
            // Still holding the old direction as the new one goes down.
            m_harness->pressKey(other);
            m_pending = other;
            m_pendingFrames = m_overlap;
            ++rollovers;
        }
        // The key now pressed may still be waiting for its late release. Without this, a player
        // who turned from Left to Right, let go, and pressed Left again two frames later would
        // have Left released under its finger.
        if (direction && m_pending == key) m_pending = engine::KeyCode::Unknown;
        m_harness->pressKey(key);
        m_justReleased = engine::KeyCode::Unknown;
        return true;
    }

    // Before every frame: the late releases.
    void frame() {
        // Forgets the releases of the last frame, so that letting go in one frame and pressing the
        // opposite key in a later one is not taken for a rollover.
        m_justReleased = engine::KeyCode::Unknown;
        // Counts down from the overlap set at the turn. With 6 frames the old key is released by
        // the sixth call after the turn, before that frame is stepped.
        if (m_pending != engine::KeyCode::Unknown && --m_pendingFrames <= 0) {
            m_harness->releaseKey(m_pending);
            m_pending = engine::KeyCode::Unknown;
        }
    }

    // Turns on which both direction keys were down, counted so that the test can prove the overlap
    // took place.
    int rollovers = 0;

private:
    static engine::KeyCode keyFor(FyMatchControl control) {
        switch (control) {
            case FyMatchControl::Left:
                return engine::KeyCode::Left;
            case FyMatchControl::Right:
                return engine::KeyCode::Right;
            case FyMatchControl::Jump:
                return engine::KeyCode::Space;
            case FyMatchControl::Swing:
                return engine::KeyCode::J;
            case FyMatchControl::Skill:
                return engine::KeyCode::K;
            case FyMatchControl::Pause:
                return engine::KeyCode::P;
            case FyMatchControl::Back:
                break;
        }
        // Reached by Back, which leaves the switch by its break.
        return engine::KeyCode::Escape;
    }

    engine::testing::Harness* m_harness;
    int m_overlap;
    // Unknown stands for no key, both here and in m_pending.
    engine::KeyCode m_justReleased = engine::KeyCode::Unknown;
    engine::KeyCode m_pending = engine::KeyCode::Unknown;
    int m_pendingFrames = 0;
};

TEST_F(WholeMatchTest, AKeyboardPlayerWhoOverlapsItsKeysPlaysAsWellAsOneWhoDoesNot) {
    // Sums over the five seeds for one style of play, with points and pointsLost seen from player
    // 1's side.
    struct Figures {
        int matches = 0, rounds = 0, points = 0, pointsLost = 0, rollovers = 0;
    };
    Figures figures[2];
    for (int overlapping = 0; overlapping < 2; ++overlapping) {
        for (long seed : {1L, 2L, 3L, 4L, 5L}) {
            TearDown();
            SetUp();
            srand48(seed);
            startMatch(false);
            // The press route below refers to this object, so the match may only be stepped while
            // it is in scope. play() is the last thing here to step it.
            KeyboardPlayer player(m_harness.get(), overlapping ? 6 : 0);
            FyAutoplayBot* bot = FyAutoplayBot::create(m_match);
            ASSERT_NE(bot, nullptr);
            FyBotSkill::Settings skill;
            // The bot gets the same seed in both styles, so the late release of keys is the only
            // difference between the two sets of matches.
            skill.seed = static_cast<uint64_t>(seed);
            bot->setSkill(std::make_unique<FyBotSkill>(skill));
            bot->setPressRoute([&](FyMatchControl c, bool pressed) { return player.route(c, pressed); });
            m_match->addChild(bot);
            play(30000, [&] { player.frame(); });
            ASSERT_TRUE(m_match->isMatchOver()) << "seed " << seed;
            const FyMatchSummary& result = m_match->getSummary();
            Figures& f = figures[overlapping];
            f.matches += result.winner == 1 ? 1 : 0;
            f.rounds += result.rounds[0];
            for (const auto& round : result.points) {
                f.points += round[0];
                f.pointsLost += round[1];
            }
            f.rollovers += player.rollovers;
            std::printf("%s seed %ld: %s\n", overlapping ? "overlapping" : "releasing first", seed,
                        result.toJson().c_str());
        }
    }
    for (int overlapping = 0; overlapping < 2; ++overlapping) {
        const Figures& f = figures[overlapping];
        std::printf("%s: %d of 5 matches won, %d rounds, points %d-%d, %d rollovers\n",
                    overlapping ? "overlapping" : "releasing first", f.matches, f.rounds, f.points,
                    f.pointsLost, f.rollovers);
    }
    EXPECT_EQ(figures[0].rollovers, 0);
    // Guards the comparison below, which would hold trivially if the second player had never
    // overlapped its keys.
    EXPECT_GT(figures[1].rollovers, 20) << "the overlapping player did overlap";
    // Overlapping keys must play exactly as well: the late release changes nothing.
    EXPECT_EQ(figures[1].matches, figures[0].matches);
    EXPECT_EQ(figures[1].points, figures[0].points);
    EXPECT_EQ(figures[1].pointsLost, figures[0].pointsLost);
}

// --- the match's end -------------------------------------------------------------------------

struct LadderCase {
    const char* name;
    // The two stored unlock values before the win, and the character that player 2 plays.
    int unlock1, unlock2, opponent;
    int expectUnlock1, expectUnlock2;
    bool expectUnlockShown;
    int expectHero1, expectHero2;  // -1: unchanged
};

void PrintTo(const LadderCase& c, std::ostream* os) {
    *os << c.name;
}

class UnlockLadderTest : public MatchTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(UnlockLadderTest, WinningMovesTheLadder) {
    const LadderCase& c = GetParam();
    FyPublicData* data = FyPublicData::getInstance();
    // The first argument picks the side: true for player 1's character, false for the opponent's.
    data->setCheckedEquip(false, FyEquipTypeHero, c.opponent);
    // Read before the match, as the value to expect where the case says -1.
    const int hero1 = data->getCheckedEquip(true, FyEquipTypeHero);
    FyPrefs::write(FyPrefs::kUnlock1, c.unlock1);
    FyPrefs::write(FyPrefs::kUnlock2, c.unlock2);
    startMatch();
    // Drops what starting the match logged, so that the checks below see only what its end logged.
    m_log->clear();
    m_match->setGameOver(engine::Bool::create(true));

    EXPECT_EQ(readInt(FyPrefs::kUnlock1), c.expectUnlock1);
    EXPECT_EQ(readInt(FyPrefs::kUnlock2), c.expectUnlock2);
    EXPECT_EQ(m_log->contains("unlock"), c.expectUnlockShown);
    // The unlock takes the place of the result, so exactly one of the two is logged.
    EXPECT_EQ(m_log->contains("FyGameScene::showGameResultLayer"), !c.expectUnlockShown);
    EXPECT_EQ(data->getCheckedEquip(true, FyEquipTypeHero), c.expectHero1 < 0 ? hero1 : c.expectHero1);
    EXPECT_EQ(data->getCheckedEquip(false, FyEquipTypeHero), c.expectHero2 < 0 ? c.opponent : c.expectHero2);
}

// The first case wins at 9 against opponent 9: the first value goes from 0 to 1, the second
// returns to 0, and both sides' characters follow. With the first value already 9 it stays there.
// Opponent 3 does not match a stored 0, so nothing moves, while opponent 4 matches 4, which
// becomes 5.
INSTANTIATE_TEST_SUITE_P(
    Ladder, UnlockLadderTest,
    ::testing::Values(LadderCase{"LastRungUnlocksTheNextCharacter", 0, 9, 9, 1, 0, true, 1, 0},
                      LadderCase{"EveryCharacterPlayableUnlocksNothingMore", 9, 9, 9, 9, 0, false, 9, 0},
                      LadderCase{"OtherOpponentChangesNothing", 0, 0, 3, 0, 0, false, -1, -1},
                      LadderCase{"BeatingTheNextOpponentClimbsOneRung", 2, 4, 4, 2, 5, false, -1, -1}),
    [](const ::testing::TestParamInfo<LadderCase>& info) { return info.param.name; });

// The stored count takes the score before the bonus, 1000 + 2345 = 3345, and only then does the
// score grow to 2345 + 500 = 2845. Swapping the two steps would store 3845.
TEST_F(MatchTest, WinAddsTheBonusAfterTheScoreCountAndCountsTheStreak) {
    FyPrefs::write(FyPrefs::kScoreCount, 1000);
    startMatch();
    m_match->getScore1().reset(2345);
    AdsManager::getInstance()->losingStreak = 4;
    m_match->setGameOver(engine::Bool::create(true));
    EXPECT_EQ(readInt(FyPrefs::kScoreCount), 3345);
    EXPECT_EQ(m_match->getScore1().getCurrentValue(), 2845);
    EXPECT_EQ(AdsManager::getInstance()->winningStreak, 1);
    EXPECT_EQ(AdsManager::getInstance()->losingStreak, 0);
    EXPECT_EQ(m_match->getSummary().winner, 1);
    EXPECT_EQ(m_match->getSummary().score, 2845);
}

TEST_F(MatchTest, LossKeepsTheScoreAndCountsTheLosingStreak) {
    startMatch();
    m_match->getScore1().reset(700);
    AdsManager::getInstance()->winningStreak = 2;
    m_match->setGameOver(engine::Bool::create(false));
    EXPECT_EQ(readInt(FyPrefs::kScoreCount), 700);
    EXPECT_EQ(m_match->getScore1().getCurrentValue(), 700);
    EXPECT_EQ(AdsManager::getInstance()->winningStreak, 0);
    EXPECT_EQ(AdsManager::getInstance()->losingStreak, 1);
    EXPECT_TRUE(m_log->contains("FyGameScene::showGameResultLayer"));
}

TEST_F(MatchTest, TheThirdWinInARowAsksForARatingUntilRated) {
    for (bool rated : {false, true}) {
        if (rated) {
            TearDown();
            SetUp();
            FyPrefs::write(FyPrefs::kClickRateButton, true);
        }
        startMatch();
        // Two wins in a row already, so the win below is the third.
        AdsManager::getInstance()->winningStreak = 2;
        m_log->clear();
        m_match->setGameOver(engine::Bool::create(true));
        // One screen replaces the other: the request appears until the rate button has been
        // clicked, and after that the plain result does.
        EXPECT_EQ(m_log->contains("FyGameScene::showRateGuideLayer"), !rated);
        EXPECT_EQ(m_log->contains("FyGameScene::showGameResultLayer"), rated);
    }
}

TEST_F(MatchTest, MatchOverHandlerHearsTheSummaryOnce) {
    startMatch();
    int calls = 0;
    std::string line;
    m_match->setMatchOverHandler([&](const FyMatchSummary& s) {
        ++calls;
        line = s.toJson();
    });
    m_match->setGameOver(engine::Bool::create(false));
    EXPECT_EQ(calls, 1);
    // rfind with position 0 only tests the start of the line. The match ends before any round is
    // finished, so rounds are 0:0 and the list of points is empty, while the score is left open.
    EXPECT_EQ(line.rfind("{\"winner\":2,\"rounds\":[0,0],\"points\":[],\"score\":", 0), 0u) << line;
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

// The scene must still be created when its set-up fails. It then has to accept every control
// listed here and leave by itself.
TEST_F(MatchTest, WithoutItsResourcesTheMatchTakesInputWithoutCrashingAndGoesBackToTheMenu) {
    fs::create_directories(m_root + "/empty");
    engine::FileUtils::getInstance()->setSearchPaths({m_root + "/empty"});
    // Nothing left over from an earlier match in this process either.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::Scene* scene = FyGameScene::createScene();
    ASSERT_NE(scene, nullptr);
    m_match = FyGameScene::fromScene(scene);
    engine::Director::getInstance()->runWithScene(scene);
    EXPECT_FALSE(m_match->getSetUpFailure().empty());
    for (FyMatchControl control : {FyMatchControl::Left, FyMatchControl::Swing, FyMatchControl::Jump,
                                   FyMatchControl::Skill, FyMatchControl::Pause, FyMatchControl::Back}) {
        m_match->pressControl(control);
        m_match->releaseControl(control);
    }
    // The steps below replace the match scene, so the fixture's pointer is cleared before it can
    // dangle.
    m_match = nullptr;
    m_harness->step(3);
    EXPECT_NE(m_harness->findByType<FyLoadresScene>(), nullptr) << "back towards the menu";
    m_harness->step(300);
    EXPECT_EQ(FyGameScene::fromScene(engine::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_TRUE(m_log->contains("Shape \"player1\" was never loaded")) << "the missing shapes are reported";
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

// The second match is created while the first is still running with its shuttlecock in flight, so
// anything shared between them would show here.
TEST_F(MatchTest, TheNextMatchPlaysInAFreshWorld) {
    startMatch();
    serveByPlayer1();
    engine::Scene* next = FyGameScene::createScene();
    FyGameScene* second = FyGameScene::fromScene(next);
    engine::Director::getInstance()->replaceScene(next);
    m_harness->step(1);
    m_match = second;
    ASSERT_TRUE(gbox2d::GB2Engine::hasInstance());
    b2World* world = gbox2d::GB2Engine::sharedInstance()->getworld();
    EXPECT_EQ(world->GetGravity(), FyCourt::gravity());
    ASSERT_NE(ball()->getBody(), nullptr);
    // The new shuttlecock must live in the shared world that is current now, not in the one the
    // first match used.
    EXPECT_EQ(ball()->getBody()->GetWorld(), world);
    // The first match was left in play, at status 2. The new one starts with player 1 holding the
    // shuttlecock.
    EXPECT_EQ(m_match->getBallStatus(), 0);
    // And it plays: the banner, then a serve that flies.
    m_harness->step(kBannerFrames);
    serveByPlayer1();
    const float y = ball()->getLocationY();
    m_harness->step(10);
    EXPECT_NE(ball()->getLocationY(), y);
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

TEST_F(MatchTest, AFreshScreenDropsBothPlayersTauntsAndHoldsTheShuttlecockBack) {
    startMatch(false);
    m_harness->step(1);
    EXPECT_NEAR(x1(), kWidth / 2 - FyCourt::kStartDistance, 0.5f);
    EXPECT_NEAR(x2(), kWidth / 2 + FyCourt::kStartDistance, 0.5f);
    const float startY = player1()->getVisualNode()->getPositionY();
    EXPECT_GT(startY, 300.0f);
    // Searches the scene anew on each call, so the same lambda can show that the taunts are there
    // and later that they are gone.
    auto taunts = [&] {
        return m_harness->findAll([](engine::Node* n) {
            auto* label = dynamic_cast<engine::LabelTTF*>(n);
            if (!label) return false;
            for (const std::string& taunt : FyGameScene::s_taunts) {
                // An empty taunt is skipped, as it would match any label without text.
                if (!taunt.empty() && label->getString() == taunt) return true;
            }
            return false;
        });
    };
    EXPECT_EQ(taunts().size(), 2u);
    EXPECT_EQ(FyGameScene::s_taunts[0], FyInterNational::getLocalizedString("t_starttips1"));
    EXPECT_FALSE(FyGameScene::s_taunts[0].empty());
    m_harness->stepSeconds(1.0f);
    EXPECT_LT(player1()->getVisualNode()->getPositionY(), startY) << "dropping to the floor";
    // With the second above this makes 2.6 s, just past the 2.5 s for which the taunts stay.
    m_harness->stepSeconds(1.6f);
    EXPECT_TRUE(taunts().empty()) << "gone after 2.5 s";
    EXPECT_FALSE(ball()->getVisualNode()->isVisible());
    m_harness->stepSeconds(1.0f);
    EXPECT_EQ(m_match->getBallStatus(), 0);
    EXPECT_FALSE(ball()->getVisualNode()->isVisible()) << "held by player 1 until the serve";
    EXPECT_TRUE(player1()->m_pKickoffBall->isVisible());
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

// Drives the score by posting the floor reports directly, so a round can be brought to an exact
// score without playing rallies.
class RoundsTest : public MatchTest {
protected:
    // A point as the shuttlecock's floor contact reports it, then the time to the next serve.
    void point(int winner) {
        decide(winner);
        m_harness->stepSeconds(2.1f);
    }
    // As the floor contact does: the rally is decided, then the point is reported.
    void decide(int winner) {
        // Set before the report is posted, in the same order as a real landing, so that the match
        // finds the rally already decided when it hears of the point.
        FyPublicData::getInstance()->ballLanded = true;
        engine::NotificationCenter::getInstance()->postNotification(winner == 1 ? "PLAYER1WIN"
                                                                                : "PLAYER2WIN");
    }
    std::string bannerText() {
        engine::Node* label =
            m_harness->find([](engine::Node* n) { return dynamic_cast<engine::LabelBMFont*>(n) != nullptr; });
        // The cast is sound because the search accepts only labels of that type. With none on
        // screen the text is empty, which the tests read as no banner.
        return label ? static_cast<engine::LabelBMFont*>(label)->getString() : std::string();
    }
};

TEST_F(RoundsTest, FiveFourEndsTheRoundAndRoundServersFollowTheRoundsPlayed) {
    startMatch();
    // The points alternate, so the score climbs to 4:4 without either side reaching five first.
    for (int i = 0; i < 4; ++i) {
        point(1);
        point(2);
    }
    ASSERT_EQ(m_match->getPoints1(), 4);
    ASSERT_EQ(m_match->getPoints2(), 4);
    // Uses decide() and not point(), because the checks below look at the state right after the
    // fifth point, before any time has passed.
    decide(1);
    EXPECT_EQ(m_match->getRoundsWon1(), 1) << "5:4 ends the round, no deuce";
    EXPECT_EQ(m_match->getPoints1(), 0);
    EXPECT_EQ(m_match->getBallStatus(), 1) << "after 1:0 the opponent serves";
    EXPECT_FALSE(pad()->getEnabled());
    // Marker, a second, the banner of round 2.
    const int toBanner = framesUntil([&] { return !bannerText().empty(); }, 600);
    EXPECT_GE(toBanner, 150);
    EXPECT_EQ(bannerText(), FyInterNational::getLocalizedString("t_round") + "2");
    framesUntil([&] { return pad()->getEnabled(); }, 300);
    m_harness->stepSeconds(0.4f);
    EXPECT_EQ(m_match->getBallStatus(), 2) << "the opponent served by itself";

    // Player 2 takes the round 5:0 from a fresh score, which makes it one round each.
    for (int i = 0; i < 5; ++i) point(2);
    EXPECT_EQ(m_match->getRoundsWon2(), 1);
    framesUntil([&] { return pad()->getEnabled(); }, 900);
    EXPECT_EQ(m_match->getBallStatus(), 0) << "1:1: player 1 serves the third round";
    EXPECT_EQ(m_match->getSummary().points.size(), 2u);
    EXPECT_EQ(m_match->getSummary().points[0], (std::array<int, 2>{5, 4}));
    EXPECT_EQ(m_match->getSummary().points[1], (std::array<int, 2>{0, 5}));
}

// All three reports come from one rally with no frame between them. Only the first may count, even
// when a later one names the other player.
TEST_F(RoundsTest, ASecondFloorReportForADecidedPointIsIgnored) {
    startMatch();
    serveByPlayer1();
    engine::NotificationCenter::getInstance()->postNotification("PLAYER1WIN");
    engine::NotificationCenter::getInstance()->postNotification("PLAYER1WIN");
    engine::NotificationCenter::getInstance()->postNotification("PLAYER2WIN");
    EXPECT_EQ(m_match->getPoints1(), 1);
    EXPECT_EQ(m_match->getPoints2(), 0);
}

}  // namespace
}  // namespace match_test
