// The replay's state check: reading the random source leaves its sequence alone, and the
// check follows what decides the match (a body moved, a power meter changed).
#include "MatchTestSupport.h"
#include "match/FyStateChecksum.h"

namespace match_test {
namespace {

TEST(StateChecksumRandomTest, ReadingTheRandomStateLeavesTheSequenceAlone) {
    srand48(77);
    std::vector<long> plain;
    for (int i = 0; i < 6; ++i) plain.push_back(lrand48());
    srand48(77);
    std::vector<long> read;
    std::vector<uint64_t> states;
    for (int i = 0; i < 6; ++i) {
        states.push_back(FyStateChecksum::randomState());
        read.push_back(lrand48());
    }
    EXPECT_EQ(read, plain);
    // The state moves with every draw and is the 48-bit seed srand48 set at first.
    EXPECT_EQ(states[0], (77ull << 16) | 0x330E);
    for (size_t i = 1; i < states.size(); ++i) EXPECT_NE(states[i], states[i - 1]);
}

class StateChecksumTest : public MatchTest {};

TEST_F(StateChecksumTest, TheCheckFollowsBodiesAndPowerAndNothingElseChangesIt) {
    startMatch();
    serveByPlayer1();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const uint64_t now = FyStateChecksum::of(scene);
    EXPECT_EQ(FyStateChecksum::of(scene), now) << "reading twice gives the same";
    const b2Vec2 at = ball()->getHeadBody()->GetPosition();
    ball()->getHeadBody()->SetTransform(b2Vec2(at.x + 0.001f, at.y), 0.0f);
    const uint64_t moved = FyStateChecksum::of(scene);
    EXPECT_NE(moved, now);
    player2()->m_fPowerValue += 0.1f;
    EXPECT_NE(FyStateChecksum::of(scene), moved);
}

}  // namespace
}  // namespace match_test
