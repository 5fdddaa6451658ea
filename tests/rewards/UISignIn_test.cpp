/*
 * Drives the seven-day sign-in panel through the booted game with a clock that moves only when a
 * test sets it. A test opens the panel, taps the claim button, then checks the saved or live
 * player data, the analytics events and the reward pop-up that a granted claim opens. SignIn
 * counts the days claimed and currSignInTime holds the last claim in seconds; between them they
 * decide what the next claim may grant. The last test covers the panel's entry animation instead.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/toggle.h"
#include "rewards/UISignIn.h"
#include "rewards_fixture.h"

namespace {

using rewardstest::kDayMs;
using rewardstest::kToday;
using rewardstest::RewardsTest;

class UISignInTest : public RewardsTest {
protected:
    UISignIn* Open() {
        UIBase::LoadPanel(UIPanelType::UISignIn);
        Step();
        return UIBase::GetPanel<UISignIn>(UIPanelType::UISignIn);
    }
    void Claim() { TapIn(UIPanelType::UISignIn, "bg/signInbtn"); }
    int PopupFrames() {
        int n = 0;
        // Looks at each frame's own active flag and skips a missing one, so the count is 0 when
        // the pop-up is not open.
        for (const char* f : {"BG/items/first", "BG/items/item2", "BG/items/item3"})
            if (eng::SceneObject* o = Widget(UIPanelType::UIShowReward, f)) n += o->activeSelf();
        return n;
    }
};

TEST_F(UISignInTest, TheSecondLaunchOffersSignInAndTheFirstClaimGrantsDayOne) {
    BootGame();
    EXPECT_EQ(Panel(UIPanelType::UISignIn), nullptr);  // first launch: only the free spin
    Shutdown();
    // Half an hour after the first launch, which the fixture puts two hours past UTC midnight, so
    // the day number is unchanged.
    SetNow(std::int64_t(kToday) * kDayMs + 9'000'000);
    BootGame();
    UISignIn* panel = UIBase::GetPanel<UISignIn>(UIPanelType::UISignIn);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Timeindex, kToday);
    EXPECT_EQ(TextOf(UIPanelType::UISignIn, "bg/title/Text"), "Sign in");
    auto* day1 = Widget(UIPanelType::UISignIn, "bg/days/1")->GetComponent<eng::Toggle>();
    // The outer toggle is off until day 1 is claimed, as the reopened panel shows further down.
    // The inner one is already on before the claim.
    EXPECT_FALSE(day1->isOn());
    EXPECT_TRUE(Widget(UIPanelType::UISignIn, "bg/days/1/Toggle")->GetComponent<eng::Toggle>()->isOn());

    Claim();
    const PlayerData saved = Saved();
    EXPECT_EQ(saved.SignIn, 1);
    EXPECT_EQ(*saved.UnLock.Find("18.1.1"), "false");
    EXPECT_EQ(saved.currDay, kToday);
    // Exact equality works because the clock returns nowMs_, which stepping the game does not
    // advance.
    EXPECT_EQ(saved.currSignInTime, nowMs_ / 1000);
    EXPECT_EQ(Events("singin"), std::vector<std::string>{"singin=1"});
    EXPECT_EQ(Panel(UIPanelType::UISignIn), nullptr);
    EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), "18.1.1");
    EXPECT_EQ(PopupFrames(), 1);

    // Reopened from another screen the same day: the claim only closes.
    TapIn(UIPanelType::UIShowReward, "BG/btn");
    Open();
    EXPECT_TRUE(Widget(UIPanelType::UISignIn, "bg/days/1")->GetComponent<eng::Toggle>()->isOn());
    EXPECT_TRUE(Widget(UIPanelType::UISignIn, "bg/days/1/Image")->GetComponent<eng::Image>()->enabled());
    Claim();
    EXPECT_EQ(Panel(UIPanelType::UISignIn), nullptr);
    EXPECT_EQ(Panel(UIPanelType::UIShowReward), nullptr);
    EXPECT_EQ(UIBase::playerData.SignIn, 1);
    // Still one event, so the second claim was not counted either.
    EXPECT_EQ(Events("singin").size(), 1u);
}

TEST_F(UISignInTest, TheDayTurnsAtUtcMidnightNotLocalMidnight) {
    eng::Device::SetTimeZoneOffset(10 * 3600);  // local midnight comes ten hours before UTC's
    BootGame();
    const std::int64_t lastSecondOfToday = (std::int64_t(kToday) + 1) * kDayMs - 1000;
    // 22:59:59 UTC is 08:59:59 of the next day at +10 hours. All three claims of this test
    // therefore fall on one local day, and a rule based on local days would refuse the third.
    SetNow(lastSecondOfToday - 3600'000);
    Open();
    Claim();
    ASSERT_EQ(UIBase::playerData.SignIn, 1);
    TapIn(UIPanelType::UIShowReward, "BG/btn");

    SetNow(lastSecondOfToday);  // already tomorrow on the local clock
    Open();
    Claim();
    EXPECT_EQ(UIBase::playerData.SignIn, 1);

    // 00:00:01 UTC, two seconds after the refused claim: a new day starts at midnight, not 24
    // hours after the last claim.
    SetNow(lastSecondOfToday + 2000);  // UTC's next day
    UISignIn* panel = Open();
    EXPECT_EQ(panel->Timeindex, kToday + 1);
    Claim();
    EXPECT_EQ(UIBase::playerData.SignIn, 2);
    EXPECT_EQ(UIBase::playerData.currDay, kToday + 1);
    EXPECT_EQ(*UIBase::playerData.UnLock.Find("18.15.1"), "false");
    // The offset belongs to the device layer, not to this fixture, so it is cleared for the tests
    // that follow.
    eng::Device::SetTimeZoneOffset(std::nullopt);
}

TEST_F(UISignInTest, EachDayGrantsItsRowAndTheSeventhEndsSignIn) {
    BootGame();
    struct Case {
        int claimedBefore;
        std::vector<std::string> granted;
    };
    const Case cases[] = {
        {4, {"18.4.1", "18.5.1", "18.6.1"}},  // day 5: three items
        {5, {"18.2.1", "18.17.1"}},           // day 6: the third frame stays hidden
        {6, {"18.10.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimedBefore + 1);
        PlayerData& data = UIBase::playerData;
        data.SignIn = c.claimedBefore;
        // Puts the last claim 86400 seconds back, on the previous UTC day. Without it the second
        // and third cases would be refused, as the clock stands still through the loop.
        data.currSignInTime = nowMs_ / 1000 - 86400;
        Open();
        Claim();
        EXPECT_EQ(data.SignIn, c.claimedBefore + 1);
        for (const std::string& id : c.granted) EXPECT_EQ(*data.UnLock.Find(id), "false") << id;
        // The pop-up shows as many frames as the day has items: 3, 2 and 1 for these cases.
        EXPECT_EQ(PopupFrames(), static_cast<int>(c.granted.size()));
        EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), c.granted[0]);
        TapIn(UIPanelType::UIShowReward, "BG/btn");
    }
    EXPECT_FALSE(UIBase::playerData.IsSignIn);
    EXPECT_EQ(UIBase::playerData.suitList[18], 3);
    EXPECT_EQ(Saved().IsSignIn, false);

    // All seven claimed: a later day's claim grants nothing, counts nothing and closes.
    SetNow(nowMs_ + kDayMs);
    Open();
    Claim();
    EXPECT_EQ(UIBase::playerData.SignIn, 7);
    EXPECT_EQ(Panel(UIPanelType::UISignIn), nullptr);
    // One event for each of the three claims in the loop and none for the refused one.
    EXPECT_EQ(Events("singin").size(), 3u);
}

// A pop-up enters quickly (its box fades in and hops) and comes to rest where its template
// puts it; a tap right after it opens still lands.
TEST_F(UISignInTest, APopUpEntersQuicklyAndRestsWhereItsTemplatePutsIt) {
    BootGame();
    UIBase::LoadPanel(UIPanelType::UISignIn);
    Step();
    eng::SceneObject* box = Widget(UIPanelType::UISignIn, "bg");
    ASSERT_NE(box, nullptr);
    // One step after loading, the fade must still be in its first half.
    EXPECT_LT(box->GetComponent<eng::CanvasGroup>()->alpha, 0.5f) << "it fades in";
    StepSeconds(0.35);
    // Compared exactly, so the animation has to finish on its end values within 0.35 seconds and
    // not merely come near them.
    EXPECT_EQ(box->GetComponent<eng::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(box->transform().anchoredPosition, eng::Vec2(0, 0));
    EXPECT_EQ(box->transform().localScale, eng::Vec3(1, 1, 1));

    UIBase::RemovePanel(UIPanelType::UISignIn);
    UIBase::LoadPanel(UIPanelType::UISignIn);
    // No Step comes between loading and tapping, so a panel that ignored input until its fade had
    // ended would fail here.
    TapIn(UIPanelType::UISignIn, "bg/closeBtn");
    EXPECT_EQ(Panel(UIPanelType::UISignIn), nullptr) << "closed by a tap in its first frames";
}

}  // namespace
