/*
 * Tests the prize wheel: how a roll picks a sector, what a spin costs and grants, the counter,
 * extra spins from videos, and what happens when the wheel closes. A spin works in two stages: the
 * cost is taken and saved at the press, and the prize is granted when the wheel stops about three
 * seconds later. Many checks therefore sit on one side or the other of that moment. The tests
 * share the static player record with the panel and set it directly to reach a state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/PanelCalls.h"
#include "rewards/UILuckDram.h"
#include "rewards_fixture.h"

namespace {

using rewardstest::RewardsTest;

// The main screen belongs to another module; this stands in for it.
class MainScreenStandIn final : public eng::Component, public IMainScreen {
public:
    void HD() override {}
    void CloseWish() override {}
    // Counts the calls, so a test can see that each closing for lack of prizes sends one notice.
    void CloseLuck() override { ++calls; }
    int calls = 0;
};

class UILuckDramTest : public RewardsTest {
protected:
    UILuckDram* Wheel() { return UIBase::GetPanel<UILuckDram>(UIPanelType::UILuckdraw); }
    eng::Button* SpinButton() { return Widget(UIPanelType::UILuckdraw, "Button (2)")->GetComponent<eng::Button>(); }
    void Spin() { TapIn(UIPanelType::UILuckdraw, "Button (2)"); }

    // The registered panel of `type`, or a hidden stand-in registered for it.
    eng::SceneObject* Registered(UIPanelType type) {
        if (eng::SceneObject* o = Panel(type)) return o;
        eng::SceneObject* o = engine_->CreateObject(std::string(UIPanelTypeName(type)), Find("CanvasUI"));
        UIBase::PanelList.Insert(type, eng::Ref<eng::SceneObject>(o));
        o->SetActive(false);
        return o;
    }
    // The booted game has a main screen of its own: the stand-in takes its place.
    MainScreenStandIn& MainScreenCloseLuck() {
        eng::SceneObject* o = engine_->CreateObject("UIMain", Find("CanvasUI"));
        // Registered after boot, so it replaces the real main screen's entry in the list.
        UIBase::PanelList.Insert(UIPanelType::UIMain, eng::Ref<eng::SceneObject>(o));
        o->SetActive(false);
        return *o->AddComponent<MainScreenStandIn>();
    }
    static std::vector<std::string> PrizesLeft() {
        std::vector<std::string> out;
        // "luckTrue" marks a prize still to be won and "false" one already owned. Every prize in
        // the table needs an entry in the record, since the result of Find is used directly.
        for (const auto& [id, row] : spin::list())
            if (*UIBase::playerData.UnLock.Find(row.resourceid) == "luckTrue") out.push_back(row.resourceid);
        return out;
    }
    static int TypeOf(const std::string& prize) {
        for (const auto& [id, row] : spin::list())
            if (row.resourceid == prize) return static_cast<int>(row.type);
        // Differs from 0, which the roll table uses for no sector, so an unknown prize cannot pass
        // as a miss.
        return -1;
    }
};

TEST_F(UILuckDramTest, RollsShareTheSectorsEvenlyAndEmptySectorsDrop) {
    BootGame();
    UILuckDram* wheel = Wheel();
    ASSERT_NE(wheel, nullptr);
    struct Roll {
        int roll;
        int type;  // 0: falls in no sector
        int angle;
    };
    auto check = [&](std::initializer_list<Roll> rolls) {
        for (const Roll& r : rolls) {
            SCOPED_TRACE(r.roll);
            const std::string prize = wheel->GetDayReward(r.roll);
            EXPECT_EQ(prize.empty() ? 0 : TypeOf(prize), r.type);
            // A roll that hits no sector has no angle to compare.
            if (r.type) {
                EXPECT_EQ(wheel->GetEulr(r.roll), r.angle);
            }
        }
    };
    // Seven sectors share 360 in whole numbers: 360 / 7 = 51. Rolls 1 to 51 hit the first sector,
    // 52 starts the second, and 357 = 7 * 51 is the last roll of the seventh. Rolls 358 to 360 are
    // left over and win nothing.
    check({{1, 5, 0}, {51, 5, 0}, {52, 4, 51}, {357, 3, 306}, {358, 0, 0}, {360, 0, 0}});
    EXPECT_EQ(wheel->arrIndex.size(), 7u);

    OwnPrizesExcept({"S.19.1", "S.19.2", "S.3.1", "S.1.1", "S.6.1", "S.7.1"});
    // A call drops at most the sector it lands on, and the next one then moves up to first place.
    // Roll 1 is therefore asked twice to take out two empty sectors, from 7 down to 5.
    EXPECT_EQ(wheel->GetDayReward(1), "");  // type 5 found empty, dropped
    EXPECT_EQ(wheel->GetDayReward(1), "");  // then type 4
    EXPECT_EQ(wheel->arrIndex.size(), 5u);
    // Five sectors get 360 / 5 = 72 each, so 73 starts the second, 289 = 4 * 72 + 1 starts the
    // fifth, and no roll is left over. The angles belong to the painted sectors and do not move:
    // type 3 stays at 306 although its rolls have changed.
    check({{1, 19, 105}, {72, 19, 105}, {73, 7, 154}, {289, 3, 306}, {360, 3, 306}});
}

TEST_F(UILuckDramTest, ASpinTurnsTheWheelOntoItsPrizeAndGrantsIt) {
    BootGame();
    ASSERT_EQ(UIBase::playerData.SpinCount, 1);
    StepSeconds(1);  // the wheel opened before the free spin was granted; the ticker catches up
    EXPECT_EQ(TextOf(UIPanelType::UILuckdraw, "coutortime"), "Remain：1");
    EXPECT_EQ(TextOf(UIPanelType::UILuckdraw, "BG/title/Text"), "Spin");
    EXPECT_EQ(TextOf(UIPanelType::UILuckdraw, "Button (2)/Text"), "Start");
    const std::size_t before = PrizesLeft().size();
    Spin();
    EXPECT_FALSE(SpinButton()->interactable);
    // Read before the wheel has stopped: the spin is already taken off and the time of the next
    // free one is stored, so quitting during the turn does not give the spin back.
    PlayerData saved = Saved();  // paid for at once
    EXPECT_EQ(saved.SpinCount, 0);
    EXPECT_EQ(saved.luukDrawCount, 1);
    EXPECT_EQ(saved.SpinSeconds, UILuckDram::kFreeSpinSeconds);
    EXPECT_EQ(saved.SpinSaveTime, nowMs_ / 1000 + UILuckDram::kFreeSpinSeconds);
    EXPECT_TRUE(Widget(UIPanelType::UILuckdraw, "Button (2)/ads")->activeSelf());

    // Just longer than the turn. Another test finds the button still blocked after 2.4 seconds and
    // free after 3.2.
    StepSeconds(3.1);
    ASSERT_EQ(PrizesLeft().size(), before - 1);
    std::string won;
    // Looks in the saved record, not the one in memory, so the prize is shown to be stored. The
    // fresh record had no owned prize, so the entry reading "false" is the one just won.
    for (const auto& [id, row] : spin::list())
        if (*Saved().UnLock.Find(row.resourceid) == "false") won = row.resourceid;
    ASSERT_FALSE(won.empty());
    EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), won);
    EXPECT_TRUE(SpinButton()->interactable);
    // The spin was paid from the counter, so no ad event belongs to it.
    EXPECT_EQ(Events("SpinAd").size(), 0u);

    // The won sector's picture rests under the fixed frame at the top of the wheel.
    eng::SceneObject* tile = Widget(UIPanelType::UILuckdraw, "wheel/disc/" + std::to_string(TypeOf(won)));
    eng::SceneObject* frame = Widget(UIPanelType::UILuckdraw, "wheel/frame");
    ASSERT_TRUE(tile && frame);
    const eng::Vec3 a = tile->transform().position(), b = frame->transform().position();
    // Compares the distance in the plane, with a tolerance of 2 units for the stopping angle.
    EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 2.0f);
}

TEST_F(UILuckDramTest, TheCounterShowsSpinsOrTheTimeToTheNextFreeSpin) {
    BootGame();
    struct Case {
        int spins, seconds;
        const char* text;
        bool badge;
    };
    // The parts of the time are not padded: 18309 = 5 * 3600 + 5 * 60 + 9 gives "5:5:9". With
    // spins left the seconds are ignored, and with neither spins nor time the text is empty.
    const Case cases[] = {
        {3, 500, "Remain：3", false}, {0, 18309, "5:5:9", true}, {0, 86399, "23:59:59", true}, {0, 0, "", true}};
    for (const Case& c : cases) {
        UIBase::playerData.SpinCount = c.spins;
        UIBase::playerData.SpinSeconds = c.seconds;
        // The record was changed behind the panel's back, so it has to be told to draw itself
        // again.
        Wheel()->SetInit();
        EXPECT_EQ(TextOf(UIPanelType::UILuckdraw, "coutortime"), c.text);
        EXPECT_EQ(Widget(UIPanelType::UILuckdraw, "Button (2)/ads")->activeSelf(), c.badge);
        EXPECT_EQ(Widget(UIPanelType::UILuckdraw, "Button (2)/Image")->activeSelf(), c.badge);
    }
}

TEST_F(UILuckDramTest, WithNoSpinLeftAVideoOrThePurchaseAddsOne) {
    struct Case {
        const char* name;
        bool isjl, videoReady;
        int spinsAfter;
        bool videoShown, toast;
    };
    const Case cases[] = {
        {"rewarded videos bought off", true, true, 1, false, false},
        {"video watched", false, true, 1, true, false},
        {"no video", false, false, 0, false, true},
    };
    BootGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure({{"rewarded", {{"keys", {{"ad_spin_ready", {{"ready", c.videoReady}}}}}}}});
        // Calls and events add up over the rounds, so the checks below use the growth since this
        // point.
        const std::size_t shows = sdk_->CallsTo("ShowRewardVideoAd").size();
        const std::size_t adEvents = Events("SpinAd").size();
        UIBase::playerData.SpinCount = 0;
        UIBase::playerData.isjl = c.isjl;
        log_.Clear();
        Spin();
        Settle();
        EXPECT_EQ(UIBase::playerData.SpinCount, c.spinsAfter);
        EXPECT_EQ(sdk_->CallsTo("ShowRewardVideoAd").size() - shows, c.videoShown ? 1u : 0u);
        // The event is logged for the press, also when no video is ready or none is needed.
        EXPECT_EQ(Events("SpinAd").size() - adEvents, 1u);
        eng::SceneObject* toast = Find("CanvasUI/tips");
        EXPECT_EQ(toast != nullptr, c.toast);
        if (toast) {
            EXPECT_EQ(toast->GetComponentInChildren<eng::Text>()->text, "No Ads");
        }
        // The missing video blocks the button for a while; after the 2.1 seconds below the button
        // is free and the toast is gone.
        EXPECT_EQ(SpinButton()->interactable, !c.toast);
        StepSeconds(2.1);
        EXPECT_TRUE(SpinButton()->interactable);
        EXPECT_EQ(Find("CanvasUI/tips"), nullptr);
        // The press with no spin left only adds one; the player has to press again to use it.
        EXPECT_EQ(UIBase::playerData.luukDrawCount, 0);  // nothing was spun
    }
}

TEST_F(UILuckDramTest, TheButtonWaitsForTheWheelSoOneSpinWinsOnePrize) {
    BootGame();
    // Two spins, so the second press is turned down because the wheel is moving and not because
    // the counter is empty. One spin has to be left afterwards.
    UIBase::playerData.SpinCount = 2;
    Spin();
    StepSeconds(2.4);
    EXPECT_FALSE(SpinButton()->interactable);
    Spin();  // pressed while the wheel still turns: nothing happens
    EXPECT_EQ(UIBase::playerData.SpinCount, 1);
    // Makes 3.2 seconds in all, past the end of the turn.
    StepSeconds(0.8);
    EXPECT_TRUE(SpinButton()->interactable);
    EXPECT_EQ(UIBase::playerData.luukDrawCount, 1);
}

TEST_F(UILuckDramTest, TheLastPrizeClosesTheWheelForGood) {
    BootGame();
    // Has to be in place before the spin, as the wheel tells the main screen when the last prize
    // is won.
    MainScreenStandIn& main = MainScreenCloseLuck();
    OwnPrizesExcept({"S.3.2"});
    Spin();
    StepSeconds(3.1);
    EXPECT_EQ(*UIBase::playerData.UnLock.Find("S.3.2"), "false");
    EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), "S.3.2");
    EXPECT_EQ(Panel(UIPanelType::UILuckdraw), nullptr);
    EXPECT_EQ(main.calls, 1);

    // Opened again with nothing left, the spin button closes it at once.
    UIBase::LoadPanel(UIPanelType::UILuckdraw);
    Step();
    Spin();
    EXPECT_EQ(Panel(UIPanelType::UILuckdraw), nullptr);
    EXPECT_EQ(main.calls, 2);
    // Still 1 from the winning spin: closing an empty wheel is not counted as a draw.
    EXPECT_EQ(UIBase::playerData.luukDrawCount, 1);
}

TEST_F(UILuckDramTest, ClosingLeadsToTheHiddenWishingPanelThenTheClosetAndKeepsASpinsPrize) {
    BootGame();
    eng::SceneObject* closet = Registered(UIPanelType::UIWardrobe);
    eng::SceneObject* wishing = Registered(UIPanelType::UIDesire);
    // Hides both even if the boot had already made and shown them; otherwise the checks on which
    // one opens would prove nothing.
    closet->SetActive(false);
    wishing->SetActive(false);
    const std::size_t before = PrizesLeft().size();
    Spin();
    StepSeconds(1);
    TapIn(UIPanelType::UILuckdraw, "BG/close");  // mid-spin
    EXPECT_EQ(Panel(UIPanelType::UILuckdraw), nullptr);
    EXPECT_TRUE(wishing->activeSelf());
    EXPECT_FALSE(closet->activeSelf());
    // With the second before closing this makes 3.2 seconds, so the turn would have ended by now.
    // The grant has to come although the panel is gone.
    StepSeconds(2.2);
    EXPECT_EQ(PrizesLeft().size(), before - 1);  // the spin was paid for: its prize is granted
    EXPECT_NE(Panel(UIPanelType::UIShowReward), nullptr);

    // With the wishing panel out of the list, closing the wheel has to fall back to the closet.
    UIBase::RemovePanel(UIPanelType::UIDesire);
    UIBase::LoadPanel(UIPanelType::UILuckdraw);
    Step();
    TapIn(UIPanelType::UILuckdraw, "BG/close");
    EXPECT_TRUE(closet->activeSelf());
}

// The wheel's lights are flip-books driven by the scene's FrameController: neighbours blink in
// turns between the two star pictures.
TEST_F(UILuckDramTest, TheWheelsLightsBlinkInTurns) {
    BootGame();
    ASSERT_NE(Panel(UIPanelType::UILuckdraw), nullptr);
    std::set<std::string> seen;
    int turns = 0;
    std::string last;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        const std::string a = SpriteOf(UIPanelType::UILuckdraw, "wheel/rim/light0");
        const std::string b = SpriteOf(UIPanelType::UILuckdraw, "wheel/rim/light1");
        // Both lights show the same picture until their flip-books start, and such frames say
        // nothing about taking turns.
        if (a == b) continue;  // before the first frame of the flip-books
        seen.insert(a);
        EXPECT_TRUE((a == "star" && b == "star_dim") || (a == "star_dim" && b == "star")) << a << " " << b;
        // Adds one for each change of the first light. The first picture seen is not a change,
        // which is why an empty `last` is left out.
        turns += !last.empty() && a != last;
        last = a;
    }
    // Guards against a loop that skipped every frame, or a light that never changed, since the
    // check inside it would then have passed without proving anything.
    EXPECT_EQ(seen, (std::set<std::string>{"star", "star_dim"}));
    EXPECT_GE(turns, 3) << "two seconds hold several blinks";
}

}  // namespace
