/*
 * Checks the TweenKit helpers for clock texts, delays, curved moves, removal of children and
 * random points on an arc. The clock texts need no engine and run as a plain table. The tests of
 * tweens and removal advance the engine with Step and look at the state between frames, so their
 * expectations are tied to frame counts and lengths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "core/TweenKit.h"
#include "core_test_support.h"
#include "platform/tween/tweens.h"

namespace {

using coretest::EngineTest;

TEST(TweenKitClock, TextsOfSecondCounts) {
    struct Case {
        std::int64_t seconds;
        const char* second;
        const char* minute;
        const char* hour;
    };
    // The leading unit does not wrap: 3600 s is 60:00 in minutes, and 360000 s is 100:00:00 in
    // hours. A negative count reads like its absolute value, so -75 gives 1:15.
    const Case cases[] = {
        {0, "00", "0:00", "00:00:00"},
        {7, "07", "0:07", "00:00:07"},
        {59, "59", "0:59", "00:00:59"},
        {60, "00", "1:00", "00:01:00"},
        {125, "05", "2:05", "00:02:05"},
        {-75, "15", "1:15", "00:01:15"},
        {3600, "00", "60:00", "01:00:00"},
        {3661, "01", "61:01", "01:01:01"},
        {86399, "59", "1439:59", "23:59:59"},
        {360000, "00", "6000:00", "100:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TweenKit::ToSecond(c.seconds), c.second) << c.seconds;
        EXPECT_EQ(TweenKit::ToMinute(c.seconds), c.minute) << c.seconds;
        EXPECT_EQ(TweenKit::ToHour(c.seconds), c.hour) << c.seconds;
    }
    // The magnitude is 2^63, which leaves 8 when divided by 60. Clamping to INT64_MAX would give
    // 07, and plain negation overflows.
    EXPECT_EQ(TweenKit::ToSecond(INT64_MIN), "08");  // no overflow on the most negative count
}

class TweenKitTest : public EngineTest {};

TEST_F(TweenKitTest, DoDelayCompletesOnceAfterItsDurationWithoutMovingTheTransform) {
    eng::SceneObject* o = engine_.CreateObject("Holder");
    // Values other than zero, so a tween that wrote a default position would be noticed.
    o->transform().anchoredPosition = {12, 34};
    o->transform().localZ = 5;
    int done = 0;
    double doneAt = -1;
    TweenKit::DoDelay(o->transform(), 0.3f).OnComplete([&] {
        ++done;
        doneAt = eng::Time().time;
    });
    Step(17, 0.017f);  // 0.289 s
    EXPECT_EQ(done, 0);
    // The 18th frame ends at 0.306 s, the first one past 0.3, so completion may come up to one
    // frame late.
    Step(2, 0.017f);
    EXPECT_EQ(done, 1);
    EXPECT_GE(doneAt, 0.3 - 1e-5);
    EXPECT_LT(doneAt, 0.3 + 0.017 + 1e-5);
    // Another 60 frames show that the callback does not repeat.
    Step(60, 0.017f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->transform().anchoredPosition, eng::Vec2(12, 34));
    EXPECT_EQ(o->transform().localZ, 5);
}

TEST_F(TweenKitTest, DoDelayOfADestroyedObjectNeverCompletes) {
    eng::SceneObject* o = engine_.CreateObject("Panel");
    int done = 0;
    TweenKit::DoDelay(o->transform(), 0.3f).OnComplete([&] { ++done; });
    Step(5);
    engine_.Destroy(o);
    // Gives a tween that outlived its object time to run its callback. The callback touches only a
    // local, so a late call shows up as a count.
    Step(60);
    EXPECT_EQ(done, 0);
}

// The curve is bent about the axis from the origin to the mover: with the mover on the z axis
// it bends within its plane, to -y for a negative angle and +y for a positive one.
TEST_F(TweenKitTest, DoBezierMoveBendsToTheSideOfItsAngleAndEndsOnTheTarget) {
    struct Case {
        const char* name;
        std::function<eng::Tween(eng::Transform&)> move;
        int side;  // sign of y halfway
    };
    const eng::Vec3 start{0, 0, 100}, end{200, 0, 100};
    // The first row passes dir true with +90 and bends to +y, while dir true alone bends to -y, so
    // a given angle decides over dir.
    const Case cases[] = {
        {"angle +90", [&](eng::Transform& tf) { return TweenKit::DoBezierMove(tf, end, 1, true, 90); }, +1},
        {"angle -90", [&](eng::Transform& tf) { return TweenKit::DoBezierMove(tf, end, 1, false, -90); }, -1},
        {"dir true: -60..-10", [&](eng::Transform& tf) { return TweenKit::DoBezierMove(tf, end, 1, true); }, -1},
        {"dir false: 10..60", [&](eng::Transform& tf) { return TweenKit::DoBezierMove(tf, end, 1, false); }, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::SceneObject* o = engine_.CreateObject("Mover");
        o->transform().SetPosition(start);
        c.move(o->transform());
        // 25 frames of 0.02 s make 0.5 s, half of the one-second move. The 30 frames further down
        // bring it to 1.1 s, past the end.
        Step(25, 0.02f);
        const eng::Vec3 half = o->transform().position();
        // Multiplying by side makes one check serve both directions, and the margin of 1 keeps
        // rounding from passing as a bend.
        EXPECT_GT(half.y * c.side, 1) << "bent to its side";
        Step(30, 0.02f);
        const eng::Vec3 p = o->transform().position();
        EXPECT_NEAR(p.x, end.x, 1e-3f);
        EXPECT_NEAR(p.y, end.y, 1e-3f);
        EXPECT_NEAR(p.z, end.z, 1e-3f);
        engine_.Destroy(o);
        Step();
    }
    // Without a side, both sides come up.
    int left = 0, right = 0;
    // If both sides are equally likely, 40 moves miss one of them with a chance of 2 in 2^40.
    for (int i = 0; i < 40; ++i) {
        eng::SceneObject* o = engine_.CreateObject("Mover");
        o->transform().SetPosition(start);
        TweenKit::DoBezierMove(o->transform(), end, 1);
        Step(25, 0.02f);
        (o->transform().position().y < 0 ? left : right) += 1;
        engine_.Destroy(o);
        Step();
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST_F(TweenKitTest, RemoveAllChildAtOnceAtFrameEndOrLater) {
    struct Case {
        float delay;
        std::size_t leftAtCall;     // right after the call
        std::size_t leftAfterFrame; // after one frame
        std::size_t leftAfterTwoSeconds;
    };
    // A negative delay removes the children within the call, and zero keeps all five until the
    // frame has run. A delay of 1.5 outlasts the first frame and is over within the next 120.
    const Case cases[] = {{-1, 0, 0, 0}, {0, 5, 0, 0}, {1.5f, 5, 5, 0}};
    for (const Case& c : cases) {
        eng::SceneObject* parent = engine_.CreateObject("Parent");
        for (int i = 0; i < 5; ++i) engine_.CreateObject("c" + std::to_string(i), parent);
        eng::Ref<eng::SceneObject> ref(parent);
        TweenKit::RemoveAllChild(*parent, c.delay);
        EXPECT_EQ(parent->ChildCount(), c.leftAtCall) << c.delay;
        Step();
        // Only the children go. The parent must still be there, and it is read through the Ref
        // once frames have run.
        EXPECT_EQ(ref->ChildCount(), c.leftAfterFrame) << c.delay;
        Step(120);
        EXPECT_EQ(ref->ChildCount(), c.leftAfterTwoSeconds) << c.delay;
        engine_.Destroy(parent);
        Step();
    }
}

TEST_F(TweenKitTest, RandomCircleLiesOnTheArc) {
    for (int i = 0; i < 50; ++i) {
        eng::Vec3 p = TweenKit::RandomCircle({10, 20, 3}, 5, 0, 90);
        // The distance alone would accept the whole circle, so the two bounds below narrow it to
        // the quarter. The tolerance covers rounding where the arc meets an axis.
        EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 5, 1e-4);
        EXPECT_GE(p.x, 10 - 1e-4);  // 0..89 degrees: the upper right quarter
        EXPECT_GE(p.y, 20 - 1e-4);
        EXPECT_EQ(p.z, 3);
    }
}

}  // namespace
