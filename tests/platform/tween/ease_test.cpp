/*
 * Checks easing curves by value and by name: end points and clamping over the whole enum, then
 * hand-computed points, then the conversion between enum and text.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// Relies on the enumerators running from 0 without gaps and on InOutBounce being the last. A curve
// added after it would be skipped by both loops.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClamps) {
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(EaseValue(e, 0), 0);
        EXPECT_EQ(EaseValue(e, 1), 1);
        EXPECT_EQ(EaseValue(e, -2), 0);
        EXPECT_EQ(EaseValue(e, 3), 1);
        float v = EaseValue(e, 0.37f);
        // Back and elastic curves may leave the 0 to 1 range on the way, so between the ends a
        // finite value is all that holds for each curve.
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(EaseTest, KnownPoints) {
    struct Case { Ease ease; float t; float expected; };
    // Values follow from the curves' formulas: InOutQuad at 0.25 is 2 * 0.0625 = 0.125, and
    // InBounce at 0.5 mirrors OutBounce, 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InBack, 0.5f, -0.0876975f},   // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},   // overshoots the end
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, NamesRoundTripIgnoringCase) {
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
    EXPECT_EQ(EaseFromName("outback"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("INOUTSINE"), Ease::InOutSine);
    // Starts with a valid name, so this shows that the whole text has to match.
    EXPECT_EQ(EaseFromName("OutBackwards"), std::nullopt);
    EXPECT_EQ(EaseFromName(""), std::nullopt);
}

}  // namespace
}  // namespace eng
