// The on-screen counter that runs towards its value.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "FyNumber.h"

namespace {

// One run of the counter. firstTicks may be just the beginning of the run, as in "big rise", which
// lists 5 values on the way to 1000.
struct TickCase {
    const char* name;
    int from;
    int to;
    std::vector<int> firstTicks;
};

// Ticks until the display settles, with a bound so that a counter that never arrives fails.
std::vector<int> ticksUntilSettled(FyNumber& number, int limit = 10000) {
    std::vector<int> ticks;
    while (static_cast<int>(ticks.size()) < limit) {
        // Reading the value also moves the display one step, so it is read once per round and
        // kept. At the limit the list ends short of the target, and the callers' check of the last
        // value fails.
        const int shown = number.getTickValue();
        ticks.push_back(shown);
        if (shown == number.getCurrentValue()) break;
    }
    return ticks;
}

TEST(FyNumber, TicksTakeATenthOfTheGapThenSingleSteps) {
    // The step is a tenth of the gap, cut to a whole number, but at least 1. From 25 to 0 the gaps
    // 25, 23 and 21 give steps of 2, then 19 gives 1: 23, 21, 19, 18. From 0 to 1000 the steps are
    // 100, 90, 81, 72 and 65.
    const TickCase cases[] = {
        {"small rise", 0, 25, {2,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                               15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
        {"big rise", 0, 1000, {100, 190, 271, 343, 408}},
        {"fall", 25, 0, {23, 21, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"gap of exactly ten", 0, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"gap of eleven", 0, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"negative fall", 0, -100, {-10, -19, -27}},
        {"no gap", 7, 7, {7}},
    };
    for (const TickCase& c : cases) {
        FyNumber number(c.from);
        number.setCureentValue(c.to);
        const std::vector<int> ticks = ticksUntilSettled(number);
        // Must stop the test here if the run is too short, because the next line would build a
        // range past its end.
        ASSERT_GE(ticks.size(), c.firstTicks.size()) << c.name;
        EXPECT_EQ(std::vector<int>(ticks.begin(), ticks.begin() + static_cast<long>(c.firstTicks.size())),
                  c.firstTicks)
            << c.name;
        EXPECT_EQ(ticks.back(), c.to) << c.name;
        // Never past the target, and settled for good.
        for (int shown : ticks) EXPECT_TRUE(c.to >= c.from ? shown <= c.to : shown >= c.to) << c.name;
        EXPECT_EQ(number.getTickValue(), c.to) << c.name;
    }
}

TEST(FyNumber, BigJumpEndsInSingleSteps) {
    FyNumber number(0);
    number.add(1000);
    const std::vector<int> ticks = ticksUntilSettled(number);
    ASSERT_GE(ticks.size(), 11u);
    // The first round reads ticks[size - 11], hence the demand for at least 11 ticks.
    for (size_t i = ticks.size() - 10; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 1);
}

TEST(FyNumber, AddMinusAndSettersMoveTheRightValue) {
    FyNumber number(100);
    EXPECT_EQ(number.getCurrentValue(), 100);
    number.add(30);
    number.minus(10);
    EXPECT_EQ(number.getCurrentValue(), 120);
    // The gap is 120 - 100 = 20, so the first step is 2.
    EXPECT_EQ(number.getTickValue(), 102);  // the display starts from where it was

    // Moves the display but not the target, which leaves a gap of 1 for the next read.
    number.setTickValue(119);
    EXPECT_EQ(number.getTickValue(), 120);

    number.reset(5);
    EXPECT_EQ(number.getCurrentValue(), 5);
    EXPECT_EQ(number.getTickValue(), 5);
}

TEST(FyNumber, GapWiderThanAnIntStillConverges) {
    // The gap is 2^32 - 1, which an int cannot hold. A difference that wrapped would send the
    // display the wrong way, and the sorted check would catch it.
    FyNumber number(INT_MIN);
    number.setCureentValue(INT_MAX);
    const std::vector<int> ticks = ticksUntilSettled(number);
    EXPECT_EQ(ticks.back(), INT_MAX);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
}

}  // namespace
