/*
 * Tests the wishing panel: drawing a piece, the daily countdown, the extra wish from a video,
 * closing when nothing is left, and the carousel. The tests set the shared player record directly,
 * tap through the UI, then read back the record, the saved copy and the texts on screen. The pool
 * of pieces that can be won is made when the panel is created, so ownership has to be changed
 * before the panel is opened again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/PanelCalls.h"
#include "platform/ui/event_system.h"
#include "rewards/UIDesire.h"
#include "rewards/UIDesureShowItem.h"
#include "tables/wish.h"
#include "wish_settings_fixture.h"

namespace {

using rewardstest::WishSettingsTest;
constexpr UIPanelType kWish = UIPanelType::UIDesire;

// Stands in for the main screen, which belongs to another module.
class MainScreenStub final : public eng::Component, public IMainScreen {
public:
    void HD() override {}
    // Counts the calls, so a test can tell one notice from none or from a repeated one.
    void CloseWish() override { ++closeWish; }
    void CloseLuck() override {}
    int closeWish = 0;
};

class UIDesireTest : public WishSettingsTest {
protected:
    UIDesire* Wishing() { return UIBase::GetPanel<UIDesire>(kWish); }
    // Closes the panel the launch check made and opens it afresh, so its pool is made now.
    UIDesire* Reopen() {
        // Change the owned parts before calling this. The last-piece test first marks the parts as
        // owned, then reopens to get a pool of one.
        UIBase::RemovePanel(kWish);
        Step();
        Open(kWish);
        return Wishing();
    }
    static std::vector<std::string> Owned() {
        std::vector<std::string> out;
        // The stored words read backwards: "false" means no longer locked, so owned. Parts without
        // an entry are skipped.
        for (const auto& [id, row] : wish::list())
            if (const std::string* s = UIBase::playerData.UnLock.Find(row.part); s && *s == "false") out.push_back(row.part);
        return out;
    }
    static void OwnAllWishPartsBut(const std::vector<std::string>& keep) {
        for (const auto& [id, row] : wish::list()) {
            // Kept parts get "dressTrue", which leaves them to be won; the others get "false".
            // With keep = {"20.17.1"} the pool holds that one piece.
            const bool kept = std::find(keep.begin(), keep.end(), row.part) != keep.end();
            UIBase::playerData.UnLock.Insert(row.part, kept ? "dressTrue" : "false");
        }
    }
    std::string Counter() { return TextOf(kWish, "BG/timeBg/time"); }
    void TapWish() { TapIn(kWish, "BG/buttons/clickBtn"); }
    void ClaimReward() {
        // Does nothing when no reward panel is up, so it can follow a wish whether or not it won
        // something.
        if (Panel(UIPanelType::UIShowReward)) TapIn(UIPanelType::UIShowReward, "BG/btn");
    }
    bool VideoButtonShown() { return Shown(kWish, "BG/buttons/AdsBtn"); }
    std::vector<UIDesureShowItem*> Items() {
        std::vector<UIDesureShowItem*> out;
        // The index in the object name is also the index of the item's starting slot in the
        // panel's newList.
        for (int i = 0; i < 4; ++i)
            out.push_back(Widget(kWish, "BG/stage/item" + std::to_string(i))->GetComponent<UIDesureShowItem>());
        return out;
    }
};

TEST_F(UIDesireTest, AFreshRecordHasOneWishAndThenWaitsADay) {
    BootAll();
    ASSERT_NE(Panel(kWish), nullptr);  // made hidden by the launch check
    EXPECT_FALSE(Panel(kWish)->activeSelf());
    Open(kWish);
    EXPECT_EQ(TextOf(kWish, "BG/title/Text"), "Wishing");
    EXPECT_EQ(TextOf(kWish, "BG/buttons/clickBtn/Text"), "Draw");
    EXPECT_EQ(Counter(), "Remain: 1");
    EXPECT_FALSE(VideoButtonShown());

    TapWish();
    const std::vector<std::string> won = Owned();
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), won[0]);
    // The won piece leaves the pool at once, so a later wish cannot draw it again.
    EXPECT_EQ(Wishing()->currdic.size(), wish::list().size() - 1);
    const PlayerData saved = Saved();
    EXPECT_EQ(*saved.UnLock.Find(won[0]), "false");
    EXPECT_EQ(saved.WishCount, 0);
    EXPECT_EQ(saved.wishallCount, 1);
    // One day in seconds, 24 * 3600. The saved end time is the test clock in whole seconds plus
    // that day.
    EXPECT_EQ(saved.WishPauseTime, 86400);
    EXPECT_EQ(saved.WishSaveTime, nowMs_ / 1000 + 86400);
    EXPECT_TRUE(VideoButtonShown());
    EXPECT_EQ(Counter(), "Remain: 0");

    // The next tick shows the countdown.
    ClaimReward();
    // The limit of 1.5 seconds leaves room for one tick of a second but not for two, so the value
    // has to be exactly 86399, shown as 23:59:59.
    ASSERT_TRUE(StepUntil([] { return UIBase::playerData.WishPauseTime < 86400; }, 1.5));
    EXPECT_EQ(UIBase::playerData.WishPauseTime, 86399);
    EXPECT_EQ(Counter(), "23:59:59");

    // No wish left: the wish button does nothing.
    TapWish();
    EXPECT_EQ(Owned().size(), 1u);
    EXPECT_EQ(UIBase::playerData.wishallCount, 1);
    EXPECT_EQ(Panel(UIPanelType::UIShowReward), nullptr);
}

TEST_F(UIDesireTest, AVideoWishPausesTheCountdownUntilItIsUsed) {
    BootAll();
    Open(kWish);
    TapWish();
    ClaimReward();
    struct Case {
        const char* name;
        bool isjl;
        bool videoReady;
        std::size_t videosShown;
        int wishes;
    };
    // `videosShown` and `wishes` differ in the last row on purpose: with rewarded ads bought off,
    // the wish is given without showing a video.
    const Case cases[] = {
        {"no video ready", false, false, 0, 0},
        {"video watched", false, true, 1, 1},
        {"rewarded ads bought off", true, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIBase::playerData.isjl = c.isjl;
        // Puts back the state of a player who has run out, as the round before has changed it.
        // Clearing the calls and the log as well lets the checks compare whole counts instead of
        // differences.
        UIBase::playerData.WishCount = 0;
        UIBase::playerData.WishPauseTime = 5000;
        Configure({{"rewarded", {{"ready", c.videoReady}}}});
        sdk_->ClearCalls();
        log_.Clear();
        TapIn(kWish, "BG/buttons/AdsBtn");
        Settle();
        // The event is logged for the tap itself, so it is expected even when no video is ready.
        EXPECT_EQ(Events("Wishingfree"), std::vector<std::string>{"Wishingfree=1"});
        EXPECT_EQ(Calls("ShowRewardVideoAd").size(), c.videosShown);
        EXPECT_EQ(UIBase::playerData.WishCount, c.wishes);
        EXPECT_EQ(VideoButtonShown(), c.wishes == 0);
        const bool toast = eng::engine().Find("CanvasUI/tips") != nullptr;
        // The toast is the answer to one case: no video ready and the ads not bought off.
        EXPECT_EQ(toast, !c.videoReady && !c.isjl);
        if (c.wishes == 0) {
            // The next round expects no toast, so this one has to be gone before it starts.
            StepSeconds(1.1);  // the toast goes
            continue;
        }
        EXPECT_EQ(Counter(), "Remain: 1");
        // The countdown holds while the wish is kept, and resumes from where it was.
        StepSeconds(2);
        EXPECT_EQ(UIBase::playerData.WishPauseTime, 5000);
        TapWish();
        ClaimReward();
        // Using the wish neither restarts the day nor takes a second off; the countdown goes on
        // with the next tick. That gives 4999 = 1 * 3600 + 23 * 60 + 19, shown as 1:23:19 without
        // a leading zero on the hours.
        EXPECT_EQ(UIBase::playerData.WishPauseTime, 5000);
        ASSERT_TRUE(StepUntil([] { return UIBase::playerData.WishPauseTime < 5000; }, 1.5));
        EXPECT_EQ(Counter(), "1:23:19");
    }
}

TEST_F(UIDesireTest, TheLastLockedPieceClosesThePanelAndTheMainScreensWishButton) {
    BootAll();
    eng::SceneObject* main = eng::engine().CreateObject("UIMain", UIBase::CanvasMian());
    auto* stub = main->AddComponent<MainScreenStub>();
    // Replaces the registered main screen, so the panel's closing call reaches the stub.
    UIBase::PanelList.Insert(UIPanelType::UIMain, eng::Ref<eng::SceneObject>(main));
    OwnAllWishPartsBut({"20.17.1"});
    UIDesire* panel = Reopen();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currdic, std::vector<std::string>{"20.17.1"});

    TapWish();
    EXPECT_EQ(Panel(kWish), nullptr);
    EXPECT_EQ(*UIBase::playerData.UnLock.Find("20.17.1"), "false");
    EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), "20.17.1");
    EXPECT_EQ(stub->closeWish, 1);

    // Opened again with nothing left to win: a wish only closes it and costs nothing.
    ClaimReward();
    UIBase::playerData.WishCount = 1;
    Open(kWish);
    TapWish();
    EXPECT_EQ(Panel(kWish), nullptr);
    // The wish put in above is still there, and the total stays at the 1 from the winning draw.
    EXPECT_EQ(UIBase::playerData.WishCount, 1);
    EXPECT_EQ(UIBase::playerData.wishallCount, 1);
}

TEST_F(UIDesireTest, EveryFourthDragEventTurnsTheCarouselOneSlot) {
    BootAll();
    Open(kWish);
    std::vector<UIDesureShowItem*> items = Items();
    const std::vector<eng::Vec3> start = Wishing()->newList;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->selfPos, start[i]);

    eng::SceneObject* stage = Widget(kWish, "BG/stage");
    eng::Vec2 corners[4];
    stage->transform().GetWorldCorners(corners);
    // World corners are turned into screen points through the canvas's camera, because the event
    // system takes screen positions.
    const eng::Vec2 c = eng::RectTransformUtility::WorldToScreenPoint(
        stage->GetComponentInParent<eng::Canvas>()->RenderCamera(), eng::Vec3((corners[0] + corners[2]) * 0.5f));
    auto moving = [&] {
        return std::count_if(items.begin(), items.end(), [](UIDesureShowItem* i) { return i->IsMoving(); });
    };
    // Dragging by `dx` per event, `events` times, then letting go.
    auto drag = [&](float dx, int events, bool release) {
        float x = c.x;
        eng::EventSystem::PointerDown(x, c.y);
        Step();
        for (int e = 0; e < events; ++e) {
            x += dx;
            eng::EventSystem::PointerMove(x, c.y);
            Step();
            // Index 2 is the third event, one short of a turn. Gestures with fewer events never
            // reach this check.
            if (e == 2) {
                EXPECT_EQ(moving(), 0) << "three drag events move nothing";
            }
        }
        if (release) {
            eng::EventSystem::PointerUp(x, c.y);
            Step();
        }
    };

    // Events of separate gestures do not add up.
    drag(40, 3, true);
    // Three events and then one make four in all, but the release in between starts the count
    // again, so nothing moves.
    drag(40, 1, true);
    EXPECT_EQ(moving(), 0);
    drag(40, 4, false);
    EXPECT_EQ(moving(), 4);
    // Four more events while the items glide: ignored by the moving items.
    for (int e = 0; e < 4; ++e) {
        // Continues from the held drag, which ended at c.x + 160, with 200, 240, 280 and 320. The
        // positions have to keep changing for each move to count as a drag.
        eng::EventSystem::PointerMove(c.x + 200 + 40.0f * e, c.y);
        Step();
    }
    eng::EventSystem::PointerUp(c.x + 400, c.y);
    StepSeconds(1.5);
    EXPECT_EQ(moving(), 0);
    // To the right: front to left, left to back, back to right, right to front.
    const eng::Vec3 expected[] = {start[1], start[3], start[0], start[2]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->selfPos, expected[i]) << i;
        EXPECT_EQ(items[i]->transform().localPosition(), expected[i]) << i;
    }
    // The item in front is drawn over the others.
    eng::SceneObject* front = &items[2]->gameObject();
    // Less or equal, because the front item is also compared with itself.
    for (UIDesureShowItem* i : items) EXPECT_LE(i->gameObject().SiblingIndex(), front->SiblingIndex());

    // One turn the other way undoes the first, so each item has to be back in its own starting
    // slot.
    drag(-40, 4, true);
    StepSeconds(1.5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->selfPos, start[i]) << i;
}

}  // namespace
