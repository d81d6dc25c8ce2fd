// The marker on the top edge while the shuttlecock flies above the screen.
#include "MatchTestSupport.h"
#include "engine/scene/LabelAtlas.h"
#include "match/FyShuttleMarker.h"

namespace match_test {
namespace {

class ShuttleMarkerTest : public MatchTest {
protected:
    FyShuttleMarker* marker() const { return m_harness->findByType<FyShuttleMarker>(); }
    // The tag's box on the screen.
    engine::Rect tagBox() const {
        engine::Node* tag = marker()->getChildren().front();
        const engine::Rect box = tag->getBoundingBox();
        return engine::Rect(marker()->convertToWorldSpace(box.origin), box.size);
    }
};

TEST_F(ShuttleMarkerTest, ShowsWhereAndHowHighTheShuttlecockIsOnlyWhileItIsAboveTheScreen) {
    startMatch();
    serveByPlayer1();
    ASSERT_NE(marker(), nullptr);
    EXPECT_FALSE(marker()->isVisible()) << "the served shuttlecock is on the screen";
    const struct {
        const char* where;
        float x;
        float metres;  // above the top edge
    } cases[] = {
        {"over the middle, just above", kWidth * 0.4f, 1.0f},
        {"over the left corner, high", 3.0f, 12.0f},
        {"over the right corner", kWidth - 3.0f, 4.0f},
    };
    float smallest = 1e9f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        placeBall(c.x, kHeight + c.metres * kPtm);
        m_harness->step(2);
        ASSERT_TRUE(marker()->isVisible());
        // Two frames of gravity move it by far less than a tenth of a metre.
        EXPECT_NEAR(marker()->getShownHeight(), c.metres, 0.15f);
        const std::string shown = marker()->getHeightLabel()->getString();
        EXPECT_NEAR(std::stof(shown), c.metres, 0.15f) << shown;
        const engine::Rect box = tagBox();
        // On the top edge, under the shuttlecock or as near as the screen allows.
        EXPECT_NEAR(box.getMaxY(), kHeight, 0.5f);
        EXPECT_GE(box.getMinX(), 0.0f);
        EXPECT_LE(box.getMaxX(), kWidth);
        EXPECT_NEAR(box.getMidX(), std::clamp(c.x, box.size.width / 2, kWidth - box.size.width / 2), 5.0f);
        if (c.metres > 10.0f) {
            EXPECT_LT(box.size.width, smallest) << "higher is smaller";
        }
        smallest = std::min(smallest, box.size.width);
    }
    placeBall(kWidth / 2, kHeight - 40.0f);
    m_harness->step(1);
    EXPECT_FALSE(marker()->isVisible()) << "back on the screen";
}

}  // namespace
}  // namespace match_test
