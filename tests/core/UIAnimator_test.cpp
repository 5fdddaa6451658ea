/*
 * Drives a UIAnimator through step lists and reads the outcome back from the target's position,
 * alpha, scale and angle. The fixture keeps its panel hidden so that a test can fill actionList
 * first; showing the panel then puts the targets in their starting pose and, with autoPlay on,
 * runs the steps. Tests that leave autoPlay alone call StartEffect after showing the panel.
 * Simulated time moves only through Step and Run, so a check made straight after SetActive(true)
 * sees the state before a frame has passed. Two fakes record what the animator asks of particle
 * systems and clip players.
 */
#include "core/UIAnimator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/CoreComponents.h"
#include "platform/engine/templates.h"
#include "platform/json/json.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "tests/core/widget_test_support.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using T = UIAnimatorType;

// Being a Component lets the fake sit on a scene object, while IParticleSystem is the side the
// animator's HookRef points at. The seed and autoSeed fields are open so that a test can set up a
// seed clash and read back who was reseeded.
class FakeParticles final : public eng::Component, public IParticleSystem {
public:
    bool autoSeed = false;
    std::uint32_t seed = 0;
    int plays = 0;
    bool useAutoRandomSeed() const override { return autoSeed; }
    std::uint32_t randomSeed() const override { return seed; }
    void SetRandomSeed(std::uint32_t s) override { seed = s; }
    // Counts a call only when children are included, so plays == 1 also shows that the animator
    // passed withChildren as true.
    void Play(bool withChildren) override { plays += withChildren ? 1 : 0; }
};

class FakeAnimation final : public eng::Component, public IAnimation {
public:
    std::vector<std::string> played;
    // The view may point at storage that ends with the call, so the name is copied into an owned
    // string.
    void Play(std::string_view clip) override { played.emplace_back(clip); }
};

// A hidden panel holding one target image at (100, 50), 200 x 100, and the animator. The
// main camera sits 100 px right of the screen centre, so the screen's edges in the panel's
// space are x -440 and 640, y -960 and 960: placements read from it, not from the screen.
class UIAnimatorTest : public widgettest::WidgetTest {
protected:
    UIAnimatorTest() {
        eng::SceneObject* cam = engine().CreateObject("Main Camera");
        cam->AddComponent<eng::Camera>();
        // The screen's centre is (540, 960), so a camera at x 640 moves both side edges by 100:
        // -540 becomes -440 and 540 becomes 640. Code that took the plain screen width would miss
        // the expected places by 100 px.
        cam->transform().anchoredPosition = {640, 960};
        panel = Box(canvasObject, "Panel", {0, 0}, {100, 100});
        // Hidden before the animator is added, so that a test's first SetActive(true) is the first
        // show and finds the finished step list.
        panel->SetActive(false);
        target = Box(panel, "T", {100, 50}, {200, 100});
        image = target->AddComponent<eng::Image>();
        animator = panel->AddComponent<UIAnimator>();
    }

    // The linear ease keeps progress proportional to time: 0.25 s into a 0.5 s fade the alpha is
    // 0.5. dur is how long the step moves, completeTime is when it counts as complete and lets the
    // next one start, and the two are independent. A null `to` means the fixture's target. Callers
    // finish with the returned reference before adding another step, so a list that moves its
    // elements as it grows does no harm.
    UIEffect& AddStep(T action, float dur, float completeTime, eng::SceneObject* to = nullptr) {
        UIEffect& e = animator->actionList.emplace_back();
        e.target = to ? to : target;
        e.action = action;
        e.ease = eng::Ease::Linear;
        e.dur = dur;
        e.completeTime = completeTime;
        return e;
    }
    Vec2 Pos() const { return target->transform().localPosition().xy(); }

    eng::SceneObject* panel = nullptr;
    eng::SceneObject* target = nullptr;
    eng::Image* image = nullptr;
    UIAnimator* animator = nullptr;
};

// Half a pixel of slack per axis; `what` names the case, since a failure inside a loop would
// otherwise not tell which row it came from.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

// The pose right after the panel is shown, then the pose once the step has run out. Both scales
// are the x scale, and the angle is the local z angle in degrees.
struct PoseCase {
    T action;
    Vec2 startPos;
    float startAlpha, startScale;
    Vec2 endPos;
    float endAlpha, endScale, endAngle;
};

TEST_F(UIAnimatorTest, EachActionStartsWhereItEntersAndEndsAtItsGoal) {
    const Vec2 rest{100, 50};
    // An off-screen place lies one full target size beyond the edge, with the other axis
    // unchanged. For the 200 x 100 target, left is -440 - 200 = -640, right is 640 + 200 = 840,
    // top is 960 + 100 = 1060 and bottom is -960 - 100 = -1060.
    const PoseCase cases[] = {
        {T::None, rest, 1, 1, rest, 1, 1, 0},
        {T::FadeIn, rest, 0, 1, rest, 1, 1, 0},
        {T::FadeOut, rest, 1, 1, rest, 0, 1, 0},
        {T::Grow, rest, 0, 0, rest, 1, 1, 0},
        {T::Shrink, rest, 1, 1, rest, 0, 0, 0},
        {T::RotateLeft, rest, 1, 1, rest, 1, 1, 360},
        {T::RotateRight, rest, 1, 1, rest, 1, 1, -360},
        {T::Bounce, rest, 1, 1, rest, 1, 1, 0},
        {T::FadeInFromLeft, {-640, 50}, 0, 1, rest, 1, 1, 0},
        {T::MoveInFromLeft, {-640, 50}, 1, 1, rest, 1, 1, 0},
        {T::FadeInFromRight, {840, 50}, 0, 1, rest, 1, 1, 0},
        {T::MoveInFromRight, {840, 50}, 1, 1, rest, 1, 1, 0},
        {T::FadeInFromTop, {100, 1060}, 0, 1, rest, 1, 1, 0},
        {T::MoveInFromTop, {100, 1060}, 1, 1, rest, 1, 1, 0},
        {T::FadeInFromBottom, {100, -1060}, 0, 1, rest, 1, 1, 0},
        {T::MoveInFromBottom, {100, -1060}, 1, 1, rest, 1, 1, 0},
        {T::FadeOutToLeft, rest, 1, 1, {-640, 50}, 0, 1, 0},
        {T::MoveOutToLeft, rest, 1, 1, {-640, 50}, 1, 1, 0},
        {T::FadeOutToRight, rest, 1, 1, {840, 50}, 0, 1, 0},
        {T::MoveOutToRight, rest, 1, 1, {840, 50}, 1, 1, 0},
        {T::FadeOutToTop, rest, 1, 1, {100, 1060}, 0, 1, 0},
        {T::MoveOutToTop, rest, 1, 1, {100, 1060}, 1, 1, 0},
        {T::FadeOutToBottom, rest, 1, 1, {100, -1060}, 0, 1, 0},
        {T::MoveOutToBottom, rest, 1, 1, {100, -1060}, 1, 1, 0},
    };
    for (const PoseCase& c : cases) {
        const std::string what = "action " + std::to_string(static_cast<int>(c.action));
        // The row before may have left the target off screen, see-through or scaled to 0, so the
        // pose is put back while the panel is hidden.
        panel->SetActive(false);
        target->transform().anchoredPosition = rest;
        target->transform().localScale = {1, 1, 1};
        target->transform().localEulerZ = 0;
        image->color.a = 1;
        animator->actionList.clear();
        // Clearing isInit makes the next show capture the resting place afresh instead of keeping
        // the one from the row before.
        animator->isInit = false;
        animator->autoPlay = true;
        UIEffect& e = AddStep(c.action, 0.5f, 0);
        // Bounce takes its height from data1 and its number of hops from data2, where 2.9 counts
        // as two whole hops. The other actions get the same values and must still reach their own
        // poses.
        e.data1 = 80;
        e.data2 = 2.9f;

        panel->SetActive(true);
        // No frame has run yet: the starting pose must be in place as soon as the panel is shown,
        // or the target would flash at its resting place.
        ExpectNear(Pos(), c.startPos, what + " start");
        EXPECT_FLOAT_EQ(image->color.a, c.startAlpha) << what;
        EXPECT_FLOAT_EQ(target->transform().localScale.x, c.startScale) << what;

        float highest = Pos().y;
        // Forty frames outlast the 0.5 s step, so the checks below see the finished pose.
        for (int i = 0; i < 40; ++i) {
            Step();
            highest = std::max(highest, Pos().y);
        }
        ExpectNear(Pos(), c.endPos, what + " end");
        EXPECT_NEAR(image->color.a, c.endAlpha, 1e-4) << what;
        EXPECT_NEAR(target->transform().localScale.x, c.endScale, 1e-4) << what;
        EXPECT_NEAR(target->transform().localEulerZ, c.endAngle, 1e-3) << what;
        if (c.action == T::Bounce) {
            // The height is sampled once a frame and the top of a hop can fall between two
            // samples, hence the slack: 122 to 138 passes.
            EXPECT_NEAR(highest, 50 + 80, 8) << "two hops of height 80";
        }
        if (c.action == T::Shrink) {
            // Shrink takes the x scale to 0 but must leave z at 1.
            EXPECT_FLOAT_EQ(target->transform().localScale.z, 1);
        }
    }
}

TEST_F(UIAnimatorTest, NextStepStartsAtTheCompletionTimeWhileTheFirstStillMoves) {
    eng::SceneObject* second = Box(panel, "U", {0, 0}, {50, 50});
    eng::Image* secondImage = second->AddComponent<eng::Image>();
    animator->autoPlay = true;
    std::vector<double> completed;
    // The first fade lasts 0.5 s but completes at 0.2 s. The second step starts there, completes
    // at once because its completeTime is 0, and fades on until about 0.7 s.
    AddStep(T::FadeIn, 0.5f, 0.2f).eventComplete.AddListener([&](UIAnimator* a) {
        EXPECT_EQ(a, animator);
        completed.push_back(Now());
    });
    AddStep(T::FadeIn, 0.5f, 0, second).eventComplete.AddListener([&](UIAnimator*) { completed.push_back(Now()); });

    const double shown = Now();
    panel->SetActive(true);
    Run(0.18);
    // At 0.18 s the fade stands near 0.36, while the second image already holds its starting alpha
    // of 0.
    EXPECT_GT(image->color.a, 0.2f);
    EXPECT_FLOAT_EQ(secondImage->color.a, 0) << "the second step waits for the first's completion";
    Run(0.07);
    EXPECT_GT(secondImage->color.a, 0);
    EXPECT_LT(image->color.a, 1) << "the first step's fade goes on";
    ASSERT_EQ(completed.size(), 2u) << "a step completing at once follows right after";
    // A completion is noticed on a frame, so it may come up to one frame of 1/60 s late.
    EXPECT_NEAR(completed[0] - shown, 0.2, 1.0 / 60 + 1e-6);
    // The same time stamp to the last bit: both completions fall in one frame.
    EXPECT_DOUBLE_EQ(completed[1], completed[0]);
    Run(0.6);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_FLOAT_EQ(secondImage->color.a, 1);
}

TEST_F(UIAnimatorTest, CompletionActionsRunInStepOrder) {
    eng::SceneObject* shown = Box(canvasObject, "Shown", {0, 0}, {10, 10});
    shown->SetActive(false);
    animator->showHideTarget = shown;
    std::vector<std::string> seen;
    const struct {
        UIAnimatorCallbackType type;
        const char* name;
    } steps[] = {{UIAnimatorCallbackType::ShowTarget, "show"},
                 {UIAnimatorCallbackType::HideTarget, "hide"},
                 {UIAnimatorCallbackType::Callback, "callback"}};
    for (const auto& s : steps) {
        // With no movement and a completeTime of 0.1 s, the steps complete at about 0.1, 0.2 and
        // 0.3 s. The checks at 0.15 and 0.25 s fall between them.
        UIEffect& e = AddStep(T::None, 0, 0.1f);
        e.onComplete = s.type;
        e.eventComplete.AddListener([&seen, &s, shown](UIAnimator*) {
            // Reads the object's state at the moment of the event, which is how the test tells
            // whether the step's own action has run yet.
            seen.push_back(std::string(s.name) + (shown->activeSelf() ? " on" : " off"));
        });
    }
    panel->SetActive(true);
    // The callback handed over here runs for the step whose onComplete is Callback, and is
    // expected to get a null transform.
    animator->StartEffect([&](eng::Transform* t) { seen.push_back(t ? "callback with a transform" : "callback"); });

    Run(0.15);
    EXPECT_TRUE(shown->activeSelf());
    Run(0.1);
    EXPECT_FALSE(shown->activeSelf());
    Run(0.2);
    const std::vector<std::string> expected = {"show off", "hide on", "callback off", "callback"};
    EXPECT_EQ(seen, expected) << "the event comes before the step's own action";
}

TEST_F(UIAnimatorTest, ShowingAgainReplaysFromTheCapturedRestingPlace) {
    animator->autoPlay = true;
    // The entry ends at 0.3 s, the exit starts at 0.6 s and ends at 0.9 s. So 0.45 s finds the
    // target at rest and 1.45 s finds it gone.
    AddStep(T::FadeInFromLeft, 0.3f, 0.6f);
    AddStep(T::FadeOutToLeft, 0.3f, 0.6f);
    panel->SetActive(true);
    Run(0.45);
    ExpectNear(Pos(), {100, 50}, "first entry");
    Run(1.0);
    ExpectNear(Pos(), {-640, 50}, "left to the left");
    EXPECT_FLOAT_EQ(image->color.a, 0);

    panel->SetActive(false);
    // The target now lies at x -640. Were the resting place captured again here, the entry would
    // slide to -640 instead of 100.
    panel->SetActive(true);
    ExpectNear(Pos(), {-640, 50}, "back off-screen before the replay");
    Run(0.45);
    ExpectNear(Pos(), {100, 50}, "slides in to where it rested at the first show");
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

// A panel hidden mid-hop and shown again hops from its resting place, not from where the
// cut-short jump had carried it.
TEST_F(UIAnimatorTest, AHopCutShortByHidingLeavesTheRestingPlaceAsItWas) {
    animator->autoPlay = true;
    UIEffect& hop = AddStep(T::Bounce, 0.4f, 0);
    hop.data1 = 40;
    hop.data2 = 1;
    panel->SetActive(true);
    Run(0.2);
    // Halfway through the single hop the target is near its top, 50 + 40 = 90. A resting place
    // captured on the next show would be up there.
    EXPECT_GT(Pos().y, 70.0f) << "in the air";
    panel->SetActive(false);
    panel->SetActive(true);
    Run(0.5);
    ExpectNear(Pos(), {100, 50}, "back at rest after the replay");
}

TEST_F(UIAnimatorTest, HidingDropsThePendingCompletion) {
    animator->autoPlay = true;
    int completions = 0;
    AddStep(T::None, 0, 0.5f).eventComplete.AddListener([&](UIAnimator*) { ++completions; });
    panel->SetActive(true);
    Run(0.2);
    panel->SetActive(false);
    // Runs far past the 0.5 s mark, so a completion still pending after the hide would have fired
    // by now.
    Run(1.0);
    EXPECT_EQ(completions, 0);
    panel->SetActive(true);
    Run(0.6);
    EXPECT_EQ(completions, 1) << "the replay starts the step afresh";
}

TEST_F(UIAnimatorTest, StepWithoutTargetPlaysParticlesAndClipAndCompletes) {
    auto* clip = panel->AddComponent<FakeAnimation>();
    eng::SceneObject* fx = Box(panel, "fx", {0, 0}, {10, 10});
    fx->SetActive(false);
    auto* burst = fx->AddComponent<FakeParticles>();
    burst->autoSeed = true;
    // Added directly, because AddStep would turn a null target into the fixture's own.
    UIEffect& e = animator->actionList.emplace_back();
    e.ps = HookRef<IParticleSystem>(burst);
    e.aniClipName = "pop";
    e.completeTime = 0.1f;
    animator->Awake();  // as at creation: steps without a clip player take the own object's
    int completions = 0;
    e.eventComplete.AddListener([&](UIAnimator*) { ++completions; });

    panel->SetActive(true);
    animator->StartEffect(nullptr);
    EXPECT_TRUE(fx->activeSelf()) << "the particle object is switched on";
    EXPECT_EQ(burst->plays, 1);
    EXPECT_EQ(clip->played, std::vector<std::string>{"pop"});
    Run(0.15);
    EXPECT_EQ(completions, 1);
}

TEST_F(UIAnimatorTest, BurstReseedsTheSystemsThatShareItsSeed) {
    struct Case {
        std::uint32_t sibling1, sibling2;
        bool sibling2Auto;
        bool expectNewSeed;
    };
    const Case cases[] = {
        {7, 9, false, true},   // one sibling shares 7: both move to a fresh seed
        {8, 7, true, false},   // the only 7 picks its own seed: nothing changes
    };
    for (const Case& c : cases) {
        animator->actionList.clear();
        animator->pslist.clear();
        // Objects from the earlier row stay under the panel, but clearing pslist above takes them
        // out of the animator's view.
        eng::SceneObject* fx = Box(panel, "fx", {0, 0}, {10, 10});
        auto* burst = fx->AddComponent<FakeParticles>();
        auto* one = fx->AddComponent<FakeParticles>();
        auto* two = fx->AddComponent<FakeParticles>();
        burst->seed = 7, one->seed = c.sibling1, two->seed = c.sibling2, two->autoSeed = c.sibling2Auto;
        for (FakeParticles* p : {burst, one, two}) animator->pslist.emplace_back(p);
        animator->actionList.emplace_back().ps = HookRef<IParticleSystem>(burst);
        panel->SetActive(true);
        animator->StartEffect(nullptr);
        if (c.expectNewSeed) {
            // The old seed, 7, lies outside this range, so the lower bound also proves that the
            // seed changed. The upper bound is exclusive.
            EXPECT_GE(burst->seed, 120752680u);
            EXPECT_LT(burst->seed, 520752680u);
            EXPECT_EQ(one->seed, burst->seed);
        } else {
            EXPECT_EQ(burst->seed, 7u);
            EXPECT_EQ(one->seed, c.sibling1);
        }
        EXPECT_EQ(two->seed, c.sibling2) << "a system with another or its own seed keeps it";
        panel->SetActive(false);
    }
}

TEST_F(UIAnimatorTest, DestroysItsObjectAfterDestoryTime) {
    animator->destoryTime = 0.5f;
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle. There are
    // no steps here, so destruction does not hang on one completing.
    const eng::Ref<eng::SceneObject> self = panel;
    panel->SetActive(true);
    animator->StartEffect(nullptr);
    Run(0.4);
    EXPECT_TRUE(self);
    Run(0.2);
    EXPECT_FALSE(self);
}

TEST_F(UIAnimatorTest, TemplateConfiguresStepsAndTargets) {
    RegisterCoreComponents();
    // Actions may be given by name or by number: 51 reads as Shrink. An unknown name falls back to
    // None and logs the step's index, counted from 0. The "target" list pairs with the steps by
    // position, so its first entry serves step 0.
    const eng::Json tree = eng::Json::parse(R"({
        "name": "Pop", "active": true,
        "components": [{ "type": "UIAnimator", "autoPlay": true,
            "actionList": [
                { "action": "MoveInFromBottom", "ease": "OutBack", "dur": 0.4, "completeTime": 0.4 },
                { "action": 51, "onComplete": "HideTarget", "dur": 0.2 },
                { "action": "Wobble" }],
            "target": [ {"ref": "Title"}, {"ref": "Title"} ],
            "showHideTarget": {"ref": "Title"} }],
        "children": [ { "name": "Title", "rect": { "pos": [0, 300], "size": [400, 80] },
                        "components": [ { "type": "Image" } ] } ] })");
    eng::SceneObject* pop = eng::Templates::InstantiateJson(tree, canvasObject, "Pop");
    ASSERT_NE(pop, nullptr);
    auto* a = pop->GetComponent<UIAnimator>();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->actionList.size(), 3u);
    EXPECT_EQ(a->actionList[0].ease, eng::Ease::OutBack);
    EXPECT_EQ(a->actionList[1].action, T::Shrink);
    EXPECT_EQ(a->actionList[1].onComplete, UIAnimatorCallbackType::HideTarget);
    EXPECT_EQ(a->actionList[2].action, T::None);
    EXPECT_EQ(LogCount("UIAnimator: step 2 has an unknown action"), 1);
    eng::SceneObject* title = pop->FindChild("Title");
    EXPECT_EQ(a->actionList[0].target.Get(), title);
    EXPECT_EQ(a->showHideTarget.Get(), title);
    // The bottom edge less the title's height of 80 gives -1040. Reaching it at creation needs the
    // references resolved before the animator places its targets.
    EXPECT_NEAR(title->transform().localPosition().y, -960 - 80, 0.5f) << "placed below the screen at creation";
}

}  // namespace
