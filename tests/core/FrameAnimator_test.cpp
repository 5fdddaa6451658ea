/*
 * Plays flip-books on fixed steps of 0.02 s and records at which step the shown sprite changes. A
 * FrameController in the scene ticks the animators, and Tick advances one step at a time and logs
 * each new sprite name with its step number. Tests then compare that log with the callbacks, or
 * check the last sprite after stopping, pausing or hiding. The controller has to exist before an
 * animator is made, or nothing ticks it.
 */
#include "core/FrameAnimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FrameController.h"
#include "platform/ui/image.h"
#include "tests/core/widget_test_support.h"

namespace {

constexpr float kFixed = 0.02f;  // the engine's fixed step; frames below are one step each

// A controller in the scene and a flip-book of four frames "f0".."f3" with playDuration 1
// on an image, recording on which fixed step each frame appeared.
class FrameAnimatorTest : public widgettest::WidgetTest {
protected:
    // The base for all tests but the last, which destroys this controller to see an animator
    // without one.
    FrameAnimatorTest() {
        engine().CreateObject("FrameController")->AddComponent<FrameController>();
        Step();
    }

    FrameAnimator* MakeAnimator(bool loop, int frames = 4) {
        eng::SceneObject* o = Box(canvasObject, "Star", {0, 0}, {64, 64});
        // Kept inactive while it is put together, so that autoPlay can't start a flip-book that
        // has no frames yet.
        o->SetActive(false);
        image = o->AddComponent<eng::Image>();
        auto* a = o->AddComponent<FrameAnimator>();
        for (int i = 0; i < frames; ++i) {
            auto s = std::make_shared<eng::Sprite>();
            s->name = "f" + std::to_string(i);
            a->frameSprites.push_back(s);
        }
        a->loop = loop;
        a->autoPlay = true;
        a->Awake();  // the image joined after the animator's creation
        o->SetActive(true);
        return a;
    }

    // Steps `steps` fixed steps, noting each change of the shown sprite.
    void Tick(int steps) {
        for (int i = 0; i < steps; ++i) {
            Step(1, kFixed);
            ++tick;
            const std::string now = image->sprite ? image->sprite->name : "";
            // `last` survives between calls to Tick, so a sprite that is still showing is not
            // logged again by the next call.
            if (now != last) shown.push_back({tick, now});
            last = now;
        }
    }

    // A sprite change and the counted step after which it was first seen.
    struct Shown {
        int tick;
        std::string name;
    };
    eng::Image* image = nullptr;
    std::vector<Shown> shown;
    std::string last;
    int tick = 0;
};

TEST_F(FrameAnimatorTest, LoopingFlipBookHoldsEachFrameAQuarterSecondAndCompletesEveryFourth) {
    FrameAnimator* a = MakeAnimator(true);
    std::vector<int> completes, frameTwo;
    // Callbacks run inside a step, before Tick raises its counter, so tick + 1 is the number that
    // `shown` will record for the same step.
    a->OnComplete([&] { completes.push_back(tick + 1); });
    a->SetFrameEvent(2, [&] { frameTwo.push_back(tick + 1); });
    // Stepped outside Tick, so this start-up step is not counted and counting begins with the
    // first frame's wait.
    Step(1, kFixed);  // first frame: autoPlay starts it
    Tick(120);

    ASSERT_GE(shown.size(), 9u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].name, "f" + std::to_string(i % 4));
        // The surplus half step is dropped at each change; carrying it over would make frames
        // alternate between 13 and 12 steps. Changes thus come at 13, 26, 39 and so on, with "f2"
        // at 39 and 91 and completion at 52 and 104. The first sprite also appears only after a
        // full wait.
        const int held = shown[i].tick - (i ? shown[i - 1].tick : 0);
        EXPECT_EQ(held, 13) << "0.25 s is 12.5 steps; a frame lasts whole steps";
    }
    EXPECT_EQ(completes, (std::vector<int>{shown[3].tick, shown[7].tick}));
    EXPECT_EQ(frameTwo, (std::vector<int>{shown[2].tick, shown[6].tick}));
}

// The four frames are over at step 52, so the rest of the 120 steps shows that nothing more
// changes and completion is not repeated.
TEST_F(FrameAnimatorTest, OneShotFlipBookStopsAfterTheLastFrameUntilPlay) {
    FrameAnimator* a = MakeAnimator(false);
    int completes = 0;
    a->OnComplete([&] { ++completes; });
    Step(1, kFixed);
    Tick(120);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.back().name, "f3");
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(a->isStop);

    a->Play();
    // Play starts a full new wait: twelve steps change nothing, the thirteenth shows the first
    // frame.
    Tick(12);
    EXPECT_EQ(last, "f3");
    Tick(1);
    EXPECT_EQ(last, "f0") << "Play restarts from the first frame";
}

TEST_F(FrameAnimatorTest, HiddenFlipBookIsNotTicked) {
    FrameAnimator* a = MakeAnimator(true);
    Step(1, kFixed);
    // Two frame lengths, ending exactly on the change to "f1", so no part of the next wait has run
    // when the object is hidden.
    Tick(13 * 2);
    ASSERT_EQ(last, "f1");
    a->gameObject().SetActive(false);
    Tick(100);
    EXPECT_EQ(last, "f1");
    // A hidden animator leaves the controller's list, and showing it again must bring it back for
    // the ticks below to work.
    EXPECT_TRUE(FrameController::This->listAni.empty());
    a->gameObject().SetActive(true);
    Tick(13);
    EXPECT_EQ(last, "f2") << "it goes on where it was";
}

TEST_F(FrameAnimatorTest, PauseKeepsThePlaceAndStopRewinds) {
    FrameAnimator* a = MakeAnimator(true);
    Step(1, kFixed);
    Tick(13 * 2);
    a->Pause();
    Tick(50);
    EXPECT_EQ(last, "f1");
    a->Play();
    Tick(13);
    EXPECT_EQ(last, "f2");
    // Without the rewind the next frame would be "f3".
    a->Stop();
    a->Play();
    Tick(13);
    EXPECT_EQ(last, "f0");
}

TEST_F(FrameAnimatorTest, FlipBookWithoutFramesOrControllerShowsNothing) {
    MakeAnimator(true, 0);
    Step(1, kFixed);
    Tick(100);
    EXPECT_TRUE(shown.empty());

    engine().Destroy(&FrameController::This->gameObject());
    // Lets the destruction take effect before the next animator looks for a controller.
    Step();
    // MakeAnimator also points `image` at the new object, so Tick now watches the orphan.
    FrameAnimator* orphan = MakeAnimator(true);
    EXPECT_EQ(LogCount("FrameAnimator: no FrameController in the scene"), 1);
    Tick(100);
    // It counts as playing, since autoPlay started it, yet its sprite never changes.
    EXPECT_FALSE(orphan->isStop);
    EXPECT_TRUE(last.empty()) << "nothing ticks it";
}

// Frames of 0.25 s reach the 0.5 s interval on the second and fourth question, and the count
// starts over after each yes. Both numbers are exact in binary, so rounding can't delay an answer
// by a frame.
TEST_F(FrameAnimatorTest, IsDeltaTimeAnswersOncePerInterval) {
    FrameController* c = FrameController::This.Get();
    std::vector<bool> answers;
    for (int i = 0; i < 5; ++i) {
        Step(1, 0.25f);
        answers.push_back(c->IsDeltaTime(0.5f));
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false, true, false}));
}

}  // namespace
