/*
 * Drives one object's transform with tweens and sequences on hand-stepped time, then compares its
 * position, the callback counts and the captured log with worked-out values. A test builds its
 * tweens on the fixture's mover, advances the engine through Run or Step, and reads the results
 * between frames. Table rows share that engine and mover, so a row's tween has to be over before
 * the next row begins, the more so where its callback writes to locals of the row by reference.
 * Steps of 0.125 and 0.25 s add up exactly in binary, which keeps rounding out of those deadlines.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/platform/tween/tween_fixture.h"

namespace eng {
namespace {

using TweenTimingTest = TweenFixture;

TEST_F(TweenTimingTest, ProgressFollowsVirtualTimeAndEase) {
    // expectedX is 100 times the eased progress. Four frames are 0.5 s of 1 s: InQuad gives 0.5 *
    // 0.5 = 0.25, so 25, and OutQuad gives 1 - 0.25 = 0.75, so 75.
    struct Case { Ease ease; int frames; float expectedX; };
    const Case cases[] = {
        {Ease::Linear, 2, 25},   // 0.25 s of 1 s
        {Ease::Linear, 4, 50},
        {Ease::InQuad, 4, 25},
        {kDefaultEase, 4, 75},   // OutQuad
        {Ease::Linear, 8, 100},
        {Ease::OutBack, 12, 100},  // past the end it stays on the end value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " frames " + std::to_string(c.frames));
        // The move runs from the current x to 100, so x goes back to 0 for each row. A y of 7
        // would show a tween that wrote the whole vector.
        tf.SetLocalPosition({0, 7, 0});
        int completions = 0;
        Tween t = Tweens::LocalMoveX(tf, 100, 1).SetEase(c.ease).OnComplete([&] { ++completions; });
        Run(c.frames, 0.125f);
        EXPECT_FLOAT_EQ(tf.localPosition().x, c.expectedX);
        EXPECT_FLOAT_EQ(tf.localPosition().y, 7);  // x alone
        // The OutBack row runs four frames past its end, so a count of 1 there also rules out a
        // repeated completion.
        EXPECT_EQ(completions, c.frames >= 8 ? 1 : 0);
        EXPECT_EQ(t.IsComplete(), c.frames >= 8);
        t.Kill();
    }
}

// The game's one-shot timer: a zero-length local z move with a start delay.
TEST_F(TweenTimingTest, DelayCompletesOnceOnTheFrameItIsDue) {
    // dueFrame is the first frame whose summed time reaches 0.3 s: with 0.2 s steps that is frame
    // 2, at 0.4 s. Summed exactly, three steps of 0.1f fall a hair short of 0.3f, so that row also
    // checks that rounding does not cost a frame.
    struct Case { float dt; int dueFrame; };
    const Case cases[] = {{0.1f, 3}, {0.05f, 6}, {0.3f, 1}, {0.2f, 2}, {1.0f / 60, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        tf.SetLocalPosition({4, 5, 6});
        int completions = 0;
        // Declared outside the loop because the callback reads it while Step runs; -1 tells "did
        // not fire" from any real frame.
        int frame = 0, completedAt = -1;
        Tweens::LocalMoveZ(tf, tf.localPosition().z, 0).SetDelay(0.3f).OnComplete([&] {
            ++completions;
            completedAt = frame;
        });
        // Three frames beyond the due one give a second completion the chance to show.
        for (frame = 1; frame <= c.dueFrame + 3; ++frame) engine.Step(c.dt);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(completedAt, c.dueFrame);
        EXPECT_EQ(tf.localPosition(), Vec3(4, 5, 6));
    }
}

// A tween made inside a frame counts from that frame's time, not from the frame before.
TEST_F(TweenTimingTest, TweenMadeInUpdateCountsFromItsFrame) {
    // Frame 2 is at 0.5 s, so a 0.5 s delay made there is due at 1.0 s, frame 4. Counted from
    // frame 1, at 0.25 s, it would be due at 0.75 s, frame 3.
    struct Maker final : Component {
        int frame = 0, madeAt = 0, completedAt = 0;
        void Update() override {
            if (++frame != 2) return;
            madeAt = frame;
            Tweens::Delay(0.5f).OnComplete([this] { completedAt = frame; });
        }
    };
    auto* maker = mover->AddComponent<Maker>();
    Run(6, 0.25f);
    EXPECT_EQ(maker->madeAt, 2);
    EXPECT_EQ(maker->completedAt, 4);
}

TEST_F(TweenTimingTest, LoopsRestartAndYoyo) {
    // Loops last 1 s. Yoyo at 1.25 s is a quarter of the way back, so 75; two yoyo loops end on
    // the start value and three on the end value. A count of -1 has no end: 10.25 s is a quarter
    // into the eleventh loop, so 25.
    struct Case { int loops; LoopType type; float at; float expectedX; bool done; };
    const Case cases[] = {
        {2, LoopType::Restart, 1.5f, 50, false},
        {2, LoopType::Restart, 2.0f, 100, true},
        {2, LoopType::Yoyo, 1.25f, 75, false},
        {2, LoopType::Yoyo, 2.0f, 0, true},
        {3, LoopType::Yoyo, 3.0f, 100, true},
        {-1, LoopType::Restart, 10.25f, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("loops " + std::to_string(c.loops) + " at " + std::to_string(c.at));
        tf.SetLocalPosition({0, 0, 0});
        int completions = 0;
        Tween t = Tweens::LocalMoveX(tf, 100, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        // The times are multiples of 0.25, so the cast cuts nothing off: 10.25 s is 41 frames.
        Run(static_cast<int>(c.at / 0.25f), 0.25f);
        EXPECT_NEAR(tf.localPosition().x, c.expectedX, 1e-3);
        EXPECT_EQ(completions, c.done ? 1 : 0);
        // The endless row would otherwise go on moving x and hold a reference to a counter that
        // has left scope.
        t.Kill();
    }
}

TEST_F(TweenTimingTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
    int completions = 0;
    Tween plain = Tweens::LocalMoveX(tf, 100, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Run(2, 0.25f);
    plain.Kill();
    // Another full second, enough to reach 100 if the kill had not held.
    Run(4, 0.25f);
    EXPECT_FLOAT_EQ(tf.localPosition().x, 50);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(plain.IsActive());

    // Endless: completes at the end of the loop it is in.
    Tween endless = Tweens::LocalMoveY(tf, 10, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });
    Run(6, 0.25f);  // 1.5 s: halfway back in the second loop
    endless.Kill(true);
    // The second yoyo loop runs back towards 0, so its end is the start value and not 10.
    EXPECT_FLOAT_EQ(tf.localPosition().y, 0);
    EXPECT_EQ(completions, 1);
    // The tween is already over, so a second completing kill must not call back again.
    endless.Kill(true);
    EXPECT_EQ(completions, 1);

    // A delayed tween killed with completion reads its start and lands on its end at once.
    Tween delayed = Tweens::LocalMoveX(tf, -20, 1).SetDelay(5).OnComplete([&] { ++completions; });
    delayed.Kill(true);
    EXPECT_FLOAT_EQ(tf.localPosition().x, -20);
    EXPECT_EQ(completions, 2);

    Tween empty;
    empty.Kill(true);  // an empty handle takes the call
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTimingTest, CallbackExceptionsAreLoggedAndTheTweenGoesOn) {
    int completions = 0;
    Tweens::Float(0, 1, 0.5f, [](float) {})
        .OnUpdate([] { throw std::runtime_error("boom"); })
        .OnComplete([&] { ++completions; });
    // The third frame lies past the 0.5 s end, so the tween has to outlive the throws of OnUpdate
    // to complete.
    Run(3, 0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Logged("Tweens: OnUpdate threw: boom"));
}

using SequenceTest = TweenFixture;

TEST_F(SequenceTest, AStepEndingMidFrameHandsTheRestToTheNext) {
    std::vector<std::string> events;
    Sequence seq = Tweens::NewSequence()
                       .Append(Tweens::LocalMoveX(tf, 100, 0.3f).SetEase(Ease::Linear).OnComplete([&] {
                           events.push_back("x done");
                       }))
                       .AppendCallback([&] { events.push_back("callback"); })
                       .Append(Tweens::LocalMoveY(tf, 100, 0.5f).SetEase(Ease::Linear))
                       .OnComplete([&] { events.push_back("sequence done"); });
    // 0.3 + 0 + 0.5: a callback step takes no time.
    EXPECT_NEAR(seq.Duration(), 0.8, 1e-6);
    engine.Step(0.4f);
    EXPECT_FLOAT_EQ(tf.localPosition().x, 100);
    EXPECT_NEAR(tf.localPosition().y, 20, 1e-3);  // 0.1 s of 0.5 s
    EXPECT_EQ(events, (std::vector<std::string>{"x done", "callback"}));
    engine.Step(0.4f);
    EXPECT_FLOAT_EQ(tf.localPosition().y, 100);
    EXPECT_EQ(events, (std::vector<std::string>{"x done", "callback", "sequence done"}));
}

TEST_F(SequenceTest, StepsArePlacedByAppendJoinInsertAndIntervals) {
    auto quick = [&](float d) { return Tweens::Delay(d); };
    // Join starts with the step appended last, so 0.3 beside 0.5 ends at 0.5 and the next 0.2
    // makes 0.7. Insert at 1.0 leaves a gap and ends at 1.1; intervals add up to 0.25 + 0.3 + 0.5.
    // A step counts its delay and its loops, 0.1 + 0.2 + 2 * 0.25 = 0.8, and a parallel lasts as
    // long as its longest step.
    struct Case { const char* name; Sequence seq; double duration; };
    Case cases[] = {
        {"append, join, append", Tweens::NewSequence().Append(quick(0.3f)).Join(quick(0.5f)).Append(quick(0.2f)), 0.7},
        {"insert past the end", Tweens::NewSequence().Append(quick(0.3f)).Insert(1.0f, quick(0.1f)), 1.1},
        {"intervals", Tweens::NewSequence().Append(quick(0.3f)).AppendInterval(0.5f).PrependInterval(0.25f), 1.05},
        {"step delay and loops count", Tweens::NewSequence().Append(quick(0.2f).SetDelay(0.1f)).Append(
             Tweens::LocalMoveX(tf, 1, 0.25f).SetLoops(2)), 0.8},
        {"parallel", Tweens::NewParallel({quick(0.4f), quick(0.9f), quick(0.1f)}), 0.9},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.seq.Duration(), c.duration, 1e-6);
        c.seq.Kill();
    }
}

TEST_F(SequenceTest, JoinedStepsRunTogether) {
    // Up over 1.5 s while x goes out and back in 0.5 s steps.
    Tweens::NewSequence()
        .Append(Tweens::LocalMoveY(tf, 150, 1.5f).SetEase(Ease::Linear))
        .Join(Tweens::LocalMoveX(tf, 90, 0.5f).SetEase(Ease::Linear))
        .Insert(0.5f, Tweens::LocalMoveX(tf, -10, 0.5f).SetEase(Ease::Linear))
        .Insert(1.0f, Tweens::LocalMoveX(tf, 90, 0.5f).SetEase(Ease::Linear));
    struct Check { float x, y; };
    // The row at 0.75 s shows that an inserted move takes its start when its turn comes: from 90
    // to -10, halfway is 40. Had it read x when it was built, at 0, it would be at -5.
    const Check checks[] = {{45, 25}, {90, 50}, {40, 75}, {-10, 100}, {40, 125}, {90, 150}};
    for (const Check& c : checks) {
        engine.Step(0.25f);
        EXPECT_NEAR(tf.localPosition().x, c.x, 1e-3);
        EXPECT_NEAR(tf.localPosition().y, c.y, 1e-3);
    }
}

TEST_F(SequenceTest, RestartLoopsReplayStepsAndCallbacks) {
    int calls = 0, completions = 0;
    Sequence seq = Tweens::NewSequence()
                       .AppendCallback([&] { ++calls; })
                       .Append(Tweens::LocalMoveX(tf, 100, 0.5f).SetEase(Ease::Linear))
                       .SetLoops(3)
                       .OnComplete([&] { ++completions; });
    Run(3, 0.25f);  // 0.75 s: second loop, halfway
    EXPECT_EQ(calls, 2);
    // Halfway is 50 because the second loop starts again from 0; from where the first one ended, x
    // would stay at 100.
    EXPECT_NEAR(tf.localPosition().x, 50, 1e-3);
    Run(3, 0.25f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(tf.localPosition().x, 100);
}

TEST_F(SequenceTest, RefusesStepsThatCannotJoin) {
    Tween running = Tweens::LocalMoveX(tf, 100, 1);
    Run(1, 0.25f);
    Sequence seq = Tweens::NewSequence().Append(running);
    EXPECT_TRUE(Logged("a sequence step must be a tween just made"));
    // The refused step adds no time.
    EXPECT_DOUBLE_EQ(seq.Duration(), 0);

    // The log is emptied between the parts, or an earlier message could satisfy a later check.
    log.Clear();
    Tween step = Tweens::Delay(1);
    Sequence other = Tweens::NewSequence().Append(step);
    Tweens::NewSequence().Append(step);  // already in `other`
    EXPECT_TRUE(Logged("a sequence step must be a tween just made"));

    log.Clear();
    step.Kill();  // nested: only the sequence can be killed
    EXPECT_TRUE(Logged("kill the sequence"));
    EXPECT_TRUE(other.IsActive());

    log.Clear();
    Run(1, 0.25f);
    other.Append(Tweens::Delay(1));  // started
    EXPECT_TRUE(Logged("a sequence takes steps only before it starts"));
    EXPECT_DOUBLE_EQ(other.Duration(), 1);
}

TEST_F(SequenceTest, KillCompleteRunsEveryRemainingStepInOrder) {
    std::vector<int> order;
    Sequence seq = Tweens::NewSequence()
                       .Append(Tweens::LocalMoveX(tf, 10, 1).OnComplete([&] { order.push_back(1); }))
                       .AppendCallback([&] { order.push_back(2); })
                       .Append(Tweens::LocalMoveY(tf, 20, 1).OnComplete([&] { order.push_back(3); }))
                       .OnComplete([&] { order.push_back(4); });
    // A quarter into the first move; the callback and the y move have not begun, and the
    // completing kill still has to run them in order.
    engine.Step(0.25f);
    seq.Kill(true);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tf.localPosition(), Vec3(10, 20, 0));
}

}  // namespace
}  // namespace eng
