/*
 * Drives tweens through an engine in fixed frame steps and compares the values they write and the
 * callbacks they fire with hand-computed results. The fixture supplies the engine, the mover
 * object and its transform tf; a test creates tweens, calls Run with a frame count and frame
 * length, then checks. Frame lengths are powers of two, so elapsed times add up exactly and a run
 * can stop right on an end time. The later tests cover lifetime: destroyed targets, kills by
 * target and engines that come and go.
 */
#include "platform/tween/tweens.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/platform/tween/tween_fixture.h"

namespace eng {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Stands in for a UI graphic.
struct FakeGraphic final : Component, Fadeable {
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

using TransformTweenTest = TweenFixture;

// The blocks share one transform, and the relative move at the end starts from what the world move
// left, so their order matters. Five frames of 0.25 s overrun each one-second tween by a frame.
TEST_F(TransformTweenTest, EachKindReachesItsEndValue) {
    SceneObject* parent = engine.CreateObject("Parent");
    parent->transform().SetLocalPosition({10, 20, 0});
    mover->SetParent(parent);
    tf.SetLocalPosition({0, 0, 0});

    Tweens::LocalMove(tf, {5, 6, 7}, 1);
    Run(5, 0.25f);
    EXPECT_EQ(tf.localPosition(), Vec3(5, 6, 7));

    Tweens::Move(tf, {100, 100, 0}, 1);  // world space
    Run(5, 0.25f);
    ExpectNear(tf.position(), {100, 100, 0});
    ExpectNear(tf.localPosition(), {90, 80, 0});

    Tweens::Scale(tf, 0.5f, 1);
    Run(5, 0.25f);
    EXPECT_EQ(tf.localScale, Vec3(0.5f, 0.5f, 0.5f));

    // Relative makes 30 an offset from the local x of 90 left by the world move: 90 + 30 = 120.
    Tweens::LocalMoveX(tf, 30, 1).SetRelative();
    Run(5, 0.25f);
    EXPECT_FLOAT_EQ(tf.localPosition().x, 120);
}

// The end angle is taken as written, not reduced modulo 360: 10 to 370 is a full turn, and half of
// it gives 10 + 180 = 190. Treating 370 as 10 would leave the object still.
TEST_F(TransformTweenTest, RotationTurnsTheFullAmountPast360) {
    tf.localEulerZ = 10;
    Tweens::LocalRotateZ(tf, 370, 1).SetEase(Ease::Linear);
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(tf.localEulerZ, 190);
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(tf.localEulerZ, 370);
}

// The hop count splits the duration into equal arcs while x advances linearly. With two hops over
// 100 units, a quarter of the time is the top of the first arc, (25, 40), and half is the ground
// between them, (50, 0).
TEST_F(TransformTweenTest, JumpHopsAndLandsOnItsEnd) {
    struct Case { int count; float at; Vec3 expected; };
    const Case cases[] = {
        {1, 0.5f, {50, 40, 0}},   // top of the one hop
        {1, 1.0f, {100, 0, 0}},
        {2, 0.25f, {25, 40, 0}},  // top of the first of two
        {2, 0.5f, {50, 0, 0}},    // landing between them
        {0, 0.5f, {50, 0, 0}},    // no hop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " at " + std::to_string(c.at));
        tf.SetLocalPosition({0, 0, 0});
        Tween t = Tweens::LocalJump(tf, {100, 0, 0}, 40, c.count, 1).SetEase(Ease::Linear);
        Run(static_cast<int>(c.at / 0.125f), 0.125f);
        ExpectNear(tf.localPosition(), c.expected);
        // Cases that stop before 1 s leave the jump running; without the kill it would go on
        // writing the same transform during the next case.
        t.Kill();
    }
}

TEST_F(TransformTweenTest, PathsMoveAtEvenSpeedThroughTheirPoints) {
    // An L of two equal legs: halfway in time is the corner.
    tf.SetLocalPosition({0, 0, 0});
    // The current position is the implied first point, so the path is 200 units long. After 1.5 of
    // 2 s, 150 units are covered: the whole first leg and half of the second.
    Tweens::Path(tf, {{100, 0, 0}, {100, 100, 0}}, 2).SetEase(Ease::Linear);
    Run(2, 0.5f);
    ExpectNear(tf.position(), {100, 0, 0});
    Run(1, 0.5f);
    ExpectNear(tf.position(), {100, 50, 0});
    Run(2, 0.5f);
    EXPECT_EQ(tf.position(), Vec3(100, 100, 0));

    // A symmetric curve passes its middle point at half time and ends exactly on the last.
    tf.SetLocalPosition({0, 0, 0});
    Tweens::LocalPath(tf, {{100, 100, 0}, {200, 0, 0}}, 1, PathType::CatmullRom).SetEase(Ease::Linear);
    Run(1, 0.25f);
    Vec3 early = tf.localPosition();
    EXPECT_GT(early.y, 0);  // bends upwards, not along the chord
    Run(1, 0.25f);
    ExpectNear(tf.localPosition(), {100, 100, 0}, 0.05f);
    Run(2, 0.25f);
    EXPECT_EQ(tf.localPosition(), Vec3(200, 0, 0));

    // No waypoints: it only waits, and still completes.
    bool done = false;
    Tweens::Path(tf, {}, 0.5f).OnComplete([&] { done = true; });
    Run(2, 0.25f);
    EXPECT_TRUE(done);
    EXPECT_EQ(tf.localPosition(), Vec3(200, 0, 0));
}

using ValueTweenTest = TweenFixture;

// The tweens last 2 s, eight frames of 0.25 s; the ninth frame shows that updates stop at the end.
// The start value itself is not reported.
TEST_F(ValueTweenTest, UpdatesRunFromStartToExactEndThenComplete) {
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> order;
    Tweens::Int(0, 37, 2, [&](int v) { ints.push_back(v); })
        .SetEase(Ease::Linear)
        .OnComplete([&] { order.push_back("int done after " + std::to_string(ints.back())); });
    Tweens::Float(1, -1, 2, [&](float v) { floats.push_back(v); });
    Run(9, 0.25f);

    ASSERT_EQ(ints.size(), 8u);  // one per frame until the end
    EXPECT_EQ(ints.front(), 5);  // 4.625
    EXPECT_EQ(ints[3], 19);      // 18.5 rounds away from zero
    EXPECT_EQ(ints.back(), 37);
    for (std::size_t i = 1; i < ints.size(); ++i) EXPECT_LE(ints[i - 1], ints[i]);
    // The text was built inside the completion callback from the last recorded int, so 37 proves
    // that the final update came first.
    EXPECT_EQ(order, (std::vector<std::string>{"int done after 37"}));
    ASSERT_EQ(floats.size(), 8u);
    EXPECT_FLOAT_EQ(floats.back(), -1);

    // A property through getter and setter, read when it starts.
    float level = 3;
    // The getter is read when the delay ends, not at creation. By then level is 4, and 1.5 s of
    // frames leave 0.5 s of tweening: 4 + (5 - 4) * 0.5 = 4.5. Reading it at creation would give
    // 4.
    Tweens::To([&] { return level; }, [&](float v) { level = v; }, 5, 1).SetEase(Ease::Linear).SetDelay(1);
    level = 4;
    Run(6, 0.25f);
    EXPECT_FLOAT_EQ(level, 4.5f);
}

TEST_F(ValueTweenTest, FadeDrivesAFadeableComponent) {
    auto* graphic = mover->AddComponent<FakeGraphic>();
    Tweens::Fade(*graphic, 0, 1).SetEase(Ease::Linear);
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(graphic->alpha, 0.5f);
    EXPECT_TRUE(Tweens::IsTweening(*graphic));
    EXPECT_FALSE(Tweens::IsTweening(tf));  // bound to the graphic, not the object
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(graphic->alpha, 0);
}

using TargetRuleTest = TweenFixture;

// A target destroyed before the end kills the tween: its completion never runs.
TEST_F(TargetRuleTest, DestroyedTargetKillsWithoutCompletion) {
    struct Case {
        const char* name;
        std::function<Tween(SceneObject& victim, int& completions)> make;
        std::function<void(SceneObject& victim)> destroy;
    };
    auto destroyObject = [this](SceneObject& v) { engine.Destroy(&v); };
    const Case cases[] = {
        {"transform tween", [](SceneObject& v, int& n) {
             return Tweens::LocalMoveX(v.transform(), 50, 1).OnComplete([&n] { ++n; });
         }, destroyObject},
        {"delay bound to a component", [](SceneObject& v, int& n) {
             // A delay drives no object, so SetTarget ties it to the component; destroying that
             // component alone, with its object still alive, must end it.
             return Tweens::Delay(1).SetTarget(v.AddComponent<FakeGraphic>()).OnComplete([&n] { ++n; });
         }, [this](SceneObject& v) { engine.Destroy(v.GetComponent<FakeGraphic>()); }},
        {"fade of a graphic", [](SceneObject& v, int& n) {
             return Tweens::Fade(*v.AddComponent<FakeGraphic>(), 0, 1).OnComplete([&n] { ++n; });
         }, destroyObject},
        {"parent destroyed", [](SceneObject& v, int& n) {
             return Tweens::Scale(v.transform(), 2, 1).OnComplete([&n] { ++n; });
         }, [this](SceneObject& v) { engine.Destroy(v.parent()); }},
        {"immediate destroy", [](SceneObject& v, int& n) {
             return Tweens::LocalMoveY(v.transform(), 50, 1).OnComplete([&n] { ++n; });
         }, [this](SceneObject& v) { engine.DestroyImmediate(&v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* parent = engine.CreateObject("Parent");
        // The cleanup below needs a reference that reads as null once the object is gone: in the
        // "parent destroyed" row the parent no longer exists by then.
        Ref<SceneObject> parentRef(parent);
        SceneObject* victim = engine.CreateObject("Victim", parent);
        int completions = 0;
        Tween t = c.make(*victim, completions);
        Run(1, 0.25f);
        c.destroy(*victim);
        // With the frame before the destruction this makes 2.25 s, so a surviving one-second tween
        // would have completed.
        Run(8, 0.25f);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(t.IsComplete());
        t.Kill(true);  // too late: still no completion
        EXPECT_EQ(completions, 0);
        if (SceneObject* p = parentRef.Get()) engine.DestroyImmediate(p);
    }
}

// A step whose target is gone takes the whole sequence down, including the later callback and the
// sequence's own completion. Its zero length makes the check strict, as it leaves no later frame
// in which to notice the loss.
TEST_F(TargetRuleTest, ASequenceWithADeadStepDropsEverythingLeft) {
    SceneObject* other = engine.CreateObject("Other");
    std::vector<std::string> events;
    Tweens::NewSequence()
        .Append(Tweens::LocalMoveX(tf, 10, 0.5f).OnComplete([&] { events.push_back("first"); }))
        .AppendCallback([&] {
            events.push_back("destroying");
            engine.Destroy(other);
        })
        .Append(Tweens::LocalMoveX(other->transform(), 10, 0))  // would end in the same frame
        .AppendCallback([&] { events.push_back("after"); })
        .OnComplete([&] { events.push_back("sequence done"); });
    Run(8, 0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "destroying"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TargetRuleTest, TargetDestroyedByItsOwnLastUpdateGetsNoCompletion) {
    int completions = 0;
    Tweens::LocalMoveX(tf, 10, 0.5f)
        .OnUpdate([&] {
            // The end value is written exactly, so == holds on the frame that reaches 0.5 s. This
            // callback runs after that write but before completion, so destroying the target here
            // still cancels the completion.
            if (tf.localPosition().x == 10) engine.Destroy(mover);
        })
        .OnComplete([&] { ++completions; });
    Run(3, 0.25f);
    EXPECT_EQ(completions, 0);
}

TEST_F(TargetRuleTest, KillByTargetStopsItsTweensAndSequencesHoldingThem) {
    SceneObject* other = engine.CreateObject("Other");
    int completions = 0;
    Tweens::LocalMoveX(tf, 10, 1).OnComplete([&] { ++completions; });
    Tweens::Scale(tf, 2, 1).OnComplete([&] { ++completions; });
    // Counts as one tween on tf, although the step that moves tf is not due until 0.5 s. With the
    // two plain tweens above it makes the 3 that Kill returns.
    Sequence seq = Tweens::NewSequence().Append(Tweens::Delay(0.5f)).Append(Tweens::LocalMoveY(tf, 5, 1));
    Tween untouched = Tweens::LocalMoveX(other->transform(), 10, 1);
    Run(1, 0.25f);

    EXPECT_EQ(Tweens::Kill(tf), 3);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(untouched.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(tf));
    Run(8, 0.25f);
    EXPECT_EQ(completions, 0);

    Tweens::LocalMoveX(tf, 10, 1).OnComplete([&] { ++completions; });
    // Kill finds the transform's tween through its object too. Passing true finishes the tween
    // first: x jumps to 10 and the completion runs.
    EXPECT_EQ(Tweens::Kill(*mover, true), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(tf.localPosition().x, 10);
}

// The first engine goes while its tween has 0.5 s left. Were that tween carried over, the count
// would be 2 and the second engine's step would fire the old completion.
TEST(TweenEngineTest, ANewEngineStartsWithNoTweensOfTheOldOne) {
    SetLogEchoLevel(LogKind::Error);
    int oldCompletions = 0;
    {
        Engine first;
        Tweens::Delay(1).OnComplete([&] { ++oldCompletions; });
        first.Step(0.5f);
    }
    Engine second;
    bool done = false;
    Tweens::Delay(0.5f).OnComplete([&] { done = true; });
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    second.Step(0.5f);
    EXPECT_TRUE(done);
    EXPECT_EQ(oldCompletions, 0);
}

// With no engine alive the factory returns an empty handle that converts to false, and chaining
// OnComplete on it must still work.
TEST(TweenEngineTest, WithoutAnEngineNoTweenIsMade) {
    SetLogEchoLevel(LogKind::Assert);
    Tween t = Tweens::Delay(1).OnComplete([] {});
    EXPECT_FALSE(t);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace eng
