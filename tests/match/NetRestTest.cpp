// A shuttlecock that comes to rest on the net tape: the rally must still end.
#include "MatchTestSupport.h"

namespace match_test {
namespace {

struct NetRestCase {
    const char* name;
    float x;  // where the head rests, pixels (the net's middle is at 568)
    int pointsTo;
};

void PrintTo(const NetRestCase& c, std::ostream* os) {
    *os << c.name;
}

class NetRestTest : public MatchTest, public ::testing::WithParamInterface<NetRestCase> {};

// Seed 134 with characters 3 against 3 left the shuttlecock lying still on the net at
// (569.3, 266.2) in the soak, and the match never made another point.
TEST_P(NetRestTest, LyingStillOnTheNetIsALandingOnTheHalfItRestsOver) {
    const NetRestCase& c = GetParam();
    startMatch();
    serveByPlayer1();
    placeBall(c.x, 266.2f);
    const int frames = framesUntil([&] { return m_match->getPoints1() + m_match->getPoints2() > 0; }, 600);
    ASSERT_LT(frames, 600) << "the shuttlecock at (" << ball()->getLocationX() << ", "
                           << ball()->getLocationY() << ") never ended the rally";
    EXPECT_EQ(c.pointsTo == 1 ? m_match->getPoints1() : m_match->getPoints2(), 1);
    EXPECT_NEAR(ball()->getLocationY(), 266.0f, 20.0f) << "it stayed on the net";
}

INSTANTIATE_TEST_SUITE_P(Net, NetRestTest,
                         ::testing::Values(NetRestCase{"OverPlayerTwosHalf", 569.3f, 1},
                                           NetRestCase{"OverPlayerOnesHalf", 566.7f, 2}),
                         [](const ::testing::TestParamInfo<NetRestCase>& info) { return info.param.name; });

}  // namespace
}  // namespace match_test
