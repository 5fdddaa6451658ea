#include "core/AdGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/UIBase.h"
#include "core_test_support.h"
#include "platform/android/desktop_sdk.h"
#include "tests/support/game_statics.h"

namespace {

// An empty component that serves as the gate's host; destroying its object ends the host's life.
class Holder final : public eng::Component {};

// AtOnce means inside the gate call itself, before any frame has run.
enum class When { AtOnce, NextFrame, AtFallback, Never };

const char* Name(When w) {
    switch (w) {
        case When::AtOnce: return "at once";
        case When::NextFrame: return "on the next frame";
        case When::AtFallback: return "at the fallback";
        case When::Never: return "never";
    }
    return "?";
}

class AdGateTest : public coretest::EngineTest {
protected:
    AdGateTest() {
        sdk_ = eng::android::DesktopSdk::Install(data().string());
        // With the manual clock, a "late" close cannot arrive while frames are being stepped.
        sdk_->UseManualClock(true);
        testsupport::ResetGameStatics();
    }
    ~AdGateTest() override {
        sdk_->Uninstall();
        testsupport::ResetGameStatics();
    }

    // Steps frames for `seconds`, draining the queue as GameManager does, and tells when
    // `ran` first became positive: the first frame counts as the next one.
    When StepUntilRun(const int& ran, float seconds = 1.0f) {
        const double start = eng::Time().time;
        while (eng::Time().time - start < seconds) {
            // Lets the SDK's worker finish first, so the frame in which a callback lands does not
            // depend on thread timing.
            sdk_->WaitIdle();
            engine_.Step(1.0f / 60);
            // One queued call per frame, run after the engine's step.
            GameManager::AdsCallBack.RunOne();
            if (ran == 0) continue;
            const double at = eng::Time().time - start;
            // The first frame ends at about 0.017 s, well inside this limit.
            if (at < 0.05) return When::NextFrame;
            if (at > AdGate::kInterstitialFallbackSeconds - 0.02 && at < AdGate::kInterstitialFallbackSeconds + 0.05)
                return When::AtFallback;
            // A run at any other moment is a failure of its own; the Never after the loop means
            // that nothing ran in the whole time.
            ADD_FAILURE() << "ran after " << at << " s";
            return When::Never;
        }
        return When::Never;
    }
    std::size_t Calls(const char* method) const { return sdk_->CallsTo(method).size(); }

    std::shared_ptr<eng::android::DesktopSdk> sdk_;
};

TEST_F(AdGateTest, InterstitialContinuesOnceByTheFirstOfCloseAndFallback) {
    struct Case {
        const char* name;
        bool iscp, ready;
        const char* outcome;  // of the shown ad: "once" closes at once, "late" after the fallback
        AdGate::InterstitialRules rules;
        When when;
        bool shown;
    };
    // Unlike the default rules, these show the ad even to a player who bought interstitials off.
    const AdGate::InterstitialRules tabs{.boughtOffSkips = false, .safe = true, .fallbackWhenNone = true};
    const Case cases[] = {
        {"bought off", true, true, "once", {}, When::NextFrame, false},
        {"closed at once", false, true, "once", {}, When::NextFrame, true},
        {"closed late", false, true, "late", {}, When::AtFallback, true},
        {"never closed", false, true, "never", {}, When::AtFallback, true},
        {"none ready", false, false, "once", {}, When::AtOnce, false},
        {"none ready, wait anyway", false, false, "once", {.fallbackWhenNone = true}, When::AtFallback, false},
        {"safe, bought off ignored", true, true, "never", tabs, When::AtFallback, true},
    };
    eng::SceneObject* o = engine_.CreateObject("Panel");
    Holder* host = o->AddComponent<Holder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ResetGameStatics();
        sdk_->ClearCalls();
        ASSERT_TRUE(sdk_->Configure({{"interstitial", {{"ready", c.ready}, {"outcome", c.outcome}, {"delayMs", 0}}}}));
        UIBase::playerData.iscp = c.iscp;
        int ran = 0, none = 0;
        AdGate::InterstitialRules rules = c.rules;
        // Hooked into a copy of the row's rules, because it has to reach this case's counters.
        rules.whenNone = [&] {
            EXPECT_EQ(ran, 0) << "before the continuation";
            ++none;
        };
        AdGate::Interstitial(host, "k_ready", "k_play", [&] { ++ran; }, rules);
        // StepUntilRun would report a run made inside the call as NextFrame, so that case is told
        // apart before any frame.
        const When when = ran ? When::AtOnce : StepUntilRun(ran);
        EXPECT_EQ(when, c.when) << Name(when);
        sdk_->AdvanceClock(std::chrono::milliseconds(5000));  // a late close comes now
        // With ran already at 1 this steps a single frame and one queued call, enough to show a
        // second continuation from the late close.
        StepUntilRun(ran);
        EXPECT_EQ(ran, 1);
        // Expected once when no ad was ready, even if the fallback is then waited for; a purchase
        // that skips the ad never gets as far as asking.
        EXPECT_EQ(none, c.ready || (c.iscp && c.rules.boughtOffSkips) ? 0 : 1);
        const auto shows = sdk_->CallsTo("ShowInterstitialAd");
        ASSERT_EQ(shows.size(), c.shown ? 1u : 0u);
        // The safe variant is the same Java call with a `true` before the listener.
        if (c.shown) {
            EXPECT_EQ(shows[0].args.size(), c.rules.safe ? 3u : 2u);
        }
    }
}

TEST_F(AdGateTest, AFallbackDiesWithItsHostAndNoHostArmsNone) {
    ASSERT_TRUE(sdk_->Configure({{"interstitial", {{"ready", true}, {"outcome", "never"}}}}));
    eng::SceneObject* o = engine_.CreateObject("Panel");
    int ran = 0;
    AdGate::Interstitial(o->AddComponent<Holder>(), "k_ready", "k_play", [&] { ++ran; });
    // The host dies before a single frame, and its pending fallback must go with it.
    engine_.Destroy(o);
    AdGate::Interstitial(nullptr, "k_ready", "k_play", [&] { ++ran; });
    EXPECT_EQ(StepUntilRun(ran), When::Never);
    // Both ads were still shown; only the fallback depends on a host.
    EXPECT_EQ(Calls("ShowInterstitialAd"), 2u);
}

TEST_F(AdGateTest, RewardedQueuesTheGrantOnceOrSaysNoneWasReady) {
    struct Case {
        const char* name;
        bool isjl, ready;
        const char* outcome;
        // asked is what Rewarded returns; granted is whether the reward follows. An ad closed
        // without a reward gives true and false.
        bool asked, granted;
    };
    const Case cases[] = {
        {"bought off", true, false, "never", true, true},
        {"rewarded", false, true, "once", true, true},
        {"never rewarded", false, true, "never", true, false},
        {"none ready", false, false, "once", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ResetGameStatics();
        sdk_->ClearCalls();
        ASSERT_TRUE(sdk_->Configure({{"rewarded", {{"ready", c.ready}, {"outcome", c.outcome}, {"delayMs", 0}}}}));
        UIBase::playerData.isjl = c.isjl;
        int granted = 0, before = 0;
        EXPECT_EQ(AdGate::Rewarded("v_ready", "v_play", [&] { ++granted; }, [&] { ++before; }), c.asked);
        EXPECT_EQ(granted, 0) << "a grant always waits for the queue";
        // The bought-off grant also goes through the queue, so it comes on the next frame like a
        // real reward.
        EXPECT_EQ(StepUntilRun(granted), c.granted ? When::NextFrame : When::Never);
        EXPECT_EQ(granted, c.granted ? 1 : 0);
        // The last callback runs even when no ad turns out to be ready; only a purchase skips it.
        EXPECT_EQ(before, c.isjl ? 0 : 1);
        EXPECT_EQ(Calls("RewardAdIsReady"), c.isjl ? 0u : 1u);
        EXPECT_EQ(Calls("ShowRewardVideoAd"), c.ready && !c.isjl ? 1u : 0u);
    }
}

}  // namespace
