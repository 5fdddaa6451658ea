/*
 * Taps item cells of the dressing screen and checks what each lock state does to the cell, the
 * doll, the unlock record in memory and its saved copy. A test boots the game, opens a slot's tab,
 * picks an item by its unlock code and then looks up the cell for it. Cells live only as long as
 * the list that holds them, so the tab is opened before the lookup. Selecting an item, unlocking
 * it and wearing it are checked as three separate things.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/Utility.h"
#include "dressing/UIAttireShowItem.h"
#include "dressing/UIPromptJump.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/support/game_fixture.h"

namespace {

using testsupport::GameTest;
using M = ModelType;

class UIAttireShowItemTest : public GameTest {
protected:
    // The first ad-locked coat: unlock code 2, state "true" in a new record.
    std::string AdCoat() { return ItemsWithCode(M::Loosecoat, 2).at(0); }
    // Counts the calls that contain the text; a call that holds it twice still counts once.
    int Count(const std::vector<std::string>& calls, const std::string& part) {
        int n = 0;
        for (const std::string& c : calls) n += c.find(part) != std::string::npos;
        return n;
    }
    // Finds the toast by name among the canvas's children. One that is already being destroyed can
    // still be in that list, so it is passed over. The canvas has to exist, so this is for use
    // after Boot.
    eng::SceneObject* Toast() {
        eng::SceneObject* canvas = Find("CanvasUI");
        for (const auto& child : canvas->children())
            if (child->name() == "tips" && !child->IsDestroying()) return child.get();
        return nullptr;
    }
};

TEST_F(UIAttireShowItemTest, AnAdLockedItemUnlocksThroughTheStandIn) {
    struct Case {
        const char* name;
        eng::Json rewarded;
        bool isjl;
        bool unlocked;
        int shows;
        bool toast;
    };
    // A show alone does not unlock: the closed video counts one show and the coat stays locked.
    // With isjl set it is the other way round, as the coat unlocks with no show although no video
    // is ready.
    const Case cases[] = {
        {"video ready and watched", {{"ready", true}, {"outcome", "once"}}, false, true, 1, false},
        {"no video ready", {{"ready", false}}, false, false, 0, true},
        {"video closed without a reward", {{"ready", true}, {"outcome", "never"}}, false, false, 1, false},
        {"rewarded ads bought off", {{"ready", false}}, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure({{"rewarded", c.rewarded}});
        Boot();
        UIBase::playerData.isjl = c.isjl;
        ShowTab("Loosecoat");
        const std::string coat = AdCoat();
        UIAttireShowItem* cell = Cell(coat);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->BadgeShown());
        EXPECT_FALSE(cell->OverlayShown());
        // A free coat is worn and selected before the locked one is tapped.
        const std::string freeCoat = ItemsWithCode(M::Loosecoat, 1).at(0);
        TapItem(freeCoat);
        const std::string wornBefore = Wears(M::Loosecoat);
        ASSERT_EQ(wornBefore, freeCoat);
        // Drops what booting and the free coat recorded, so the counts below belong to the locked
        // tap alone.
        sdk_->ClearCalls();

        TapItem(coat);
        Settle();
        EXPECT_EQ(Count(Calls("Event"), "part" + coat + ", 1"), 1);
        EXPECT_EQ(Count(Calls("ShowRewardVideoAd"), "ad_unlockpart_play"), c.shows);
        // Readiness is asked once for the tap, and not at all when isjl is set.
        EXPECT_EQ(Count(Calls("RewardAdIsReady"), "ad_unlockpart_ready"), c.isjl ? 0 : 1);
        // The stored text says whether the lock still stands: the coat starts as "true" and reads
        // "false" once unlocked. Memory and the saved record must agree.
        EXPECT_EQ(*UIBase::playerData.UnLock.Find(coat), c.unlocked ? "false" : "true");
        EXPECT_EQ(*Saved().UnLock.Find(coat), c.unlocked ? "false" : "true");
        EXPECT_EQ(cell->BadgeShown(), !c.unlocked);
        EXPECT_TRUE(cell->self->isOn());
        EXPECT_FALSE(Cell(freeCoat)->self->isOn()) << "one selection frame per list";
        EXPECT_EQ(Wears(M::Loosecoat), wornBefore) << "an unlock does not put the item on";

        eng::SceneObject* toast = Toast();
        EXPECT_EQ(toast != nullptr, c.toast);
        if (toast) {
            EXPECT_EQ(toast->GetComponentInChildren<eng::Text>()->text, "No Ads");
            StepSeconds(1.1);
            EXPECT_EQ(Toast(), nullptr);
        }
        if (c.unlocked) {
            // Owned now: the next switch-on puts it on.
            cell->self->SetIsOn(false);
            // The first tap left the toggle on even though the coat was not worn. Without the
            // switch-off above, this tap would turn the toggle off instead of on.
            TapItem(coat);
            EXPECT_EQ(Wears(M::Loosecoat), coat);
        }
        // Wiping the saved data gives the next case a new record, in which the coat is locked
        // again.
        ShutdownAndWipe();
    }
}

TEST_F(UIAttireShowItemTest, AGrantThatArrivesLateStillUnlocksWithoutTouchingGoneButtons) {
    struct Case {
        const char* name;
        bool closeScreen;
    };
    for (const Case& c : {Case{"list rebuilt meanwhile", false}, Case{"screen closed meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        Configure({{"rewarded", {{"ready", true}, {"outcome", "once"}, {"delayMs", 400}}}});
        // On the manual clock the 400 ms delay passes only through AdvanceClock, so the grant
        // cannot arrive before the cell is gone.
        sdk_->UseManualClock(true);
        Boot();
        ShowTab("Loosecoat");
        const std::string coat = AdCoat();
        TapItem(coat);
        Settle();
        // A Ref reads as null once its object is destroyed, which a plain pointer could not show.
        eng::Ref<UIAttireShowItem> oldCell(Cell(coat));
        if (c.closeScreen) {
            UIBase::RemovePanel(UIPanelType::UIAttire);
        } else {
            ShowTab("Shoes");
        }
        Step(2);
        EXPECT_EQ(oldCell.Get(), nullptr);
        // Moves the clock by exactly delayMs, so the reward comes in when its cell no longer
        // exists. The unlock has to reach the record and the saved copy all the same.
        sdk_->AdvanceClock(std::chrono::milliseconds(400));
        Settle();
        EXPECT_EQ(*UIBase::playerData.UnLock.Find(coat), "false");
        EXPECT_EQ(*Saved().UnLock.Find(coat), "false");
        sdk_->UseManualClock(false);
        ShutdownAndWipe();
    }
}

TEST_F(UIAttireShowItemTest, LockedItemsOfOtherFeaturesOfferTheJumpPrompt) {
    Boot();
    struct Case {
        int code;
        int text;
        int kind;
        const char* target;
    };
    // The code decides the rest of the row: an item of code 3 shows text 19, sets countUI to 1 and
    // leads to UILuckdraw.
    const Case cases[] = {{3, 19, 1, "UILuckdraw"}, {4, 20, 2, "UIDesire"}, {5, 21, 3, "UISignIn"},
                          {6, 51, 4, "UIWardrobe"}, {7, 22, 5, "UIPK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The first listed item of that code, in any slot.
        M slot = M::Null;
        std::string id;
        for (int s = 1; s <= 18 && id.empty(); ++s) {
            std::vector<std::string> items = ItemsWithCode(static_cast<M>(s), c.code);
            for (const std::string& candidate : items) {
                const std::string* state = UIBase::playerData.UnLock.Find(candidate);
                // An item without an entry is free, "false" is owned and "true" waits for an ad.
                // Any other text marks a lock that belongs to another feature.
                if (state && *state != "false" && *state != "true") {
                    slot = static_cast<M>(s), id = candidate;
                    break;
                }
            }
        }
        ASSERT_FALSE(id.empty());
        ShowTab(SlotName(static_cast<int>(slot)));
        UIAttireShowItem* cell = Cell(id);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->OverlayShown());
        EXPECT_FALSE(cell->BadgeShown());

        // The toggle of a covered item switches straight back off; the doll stays as it was.
        const std::string worn = Wears(slot);
        cell->self->SetIsOn(true);
        EXPECT_FALSE(cell->self->isOn());
        EXPECT_EQ(Wears(slot), worn);

        // The tap lands at a place on the screen, so the cell has to be in the visible part of the
        // list.
        ScrollIntoView(cell->gameObject());
        Tap(cell->bg.Get());
        auto* prompt = UIBase::GetPanel<UIPromptJump>(UIPanelType::UIPromptJump);
        ASSERT_NE(prompt, nullptr) << id << " in " << SlotName(static_cast<int>(slot));
        EXPECT_EQ(prompt->introduce->text, Utility::GetLanguage(c.text, 1));
        EXPECT_EQ(prompt->title->text, "Notice");
        EXPECT_EQ(prompt->countUI, c.kind);
        log_.Clear();
        Tap(&prompt->go->gameObject());
        EXPECT_EQ(log_.Count("跳转到目标界面"), 1);
        // The target opens (or, where its screen is not packed, is asked for once).
        const std::optional<UIPanelType> target = UIPanelTypeFromName(c.target);
        ASSERT_TRUE(target.has_value());
        EXPECT_TRUE(log_.Count(std::string("no template UIPrefab/") + c.target) == 1 ||
                    UIBase::GetPanelObject(*target) != nullptr)
            << c.target;
        EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIPromptJump), nullptr);
        // Takes the target away if it did open, so it does not lie over the list in the next
        // round.
        UIBase::RemovePanel(*target);
        Step();
    }

    // Close leaves without going anywhere.
    ShowTab("Loosecoat");
    // Stops at the first covered coat of code 6. If there is none, nothing is tapped and the
    // prompt check below fails.
    for (const std::string& id : ItemsWithCode(M::Loosecoat, 6))
        if (UIAttireShowItem* cell = Cell(id); cell && cell->OverlayShown()) {
            ScrollIntoView(cell->gameObject());
            Tap(cell->bg.Get());
            break;
        }
    auto* prompt = UIBase::GetPanel<UIPromptJump>(UIPanelType::UIPromptJump);
    ASSERT_NE(prompt, nullptr);
    log_.Clear();
    Tap(&prompt->close->gameObject());
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIPromptJump), nullptr);
    // A jump to a screen without a template would have logged this line.
    EXPECT_EQ(log_.Count("no template"), 0);
}

TEST_F(UIAttireShowItemTest, AFreeItemHasNeitherOverlayNorBadgeAndSwitchingOffHidesItsSlot) {
    Boot();
    ShowTab("Socks");
    const std::vector<std::string> socks = ItemsWithCode(M::Socks, 1);
    ASSERT_GE(socks.size(), 2u);
    ASSERT_EQ(UIBase::playerData.UnLock.Find(socks[0]), nullptr);
    UIAttireShowItem* first = Cell(socks[0]);
    EXPECT_FALSE(first->OverlayShown());
    EXPECT_FALSE(first->BadgeShown());
    TapItem(socks[0]);
    TapItem(socks[1]);
    EXPECT_EQ(Wears(M::Socks), socks[1]);
    // Off through the first item's toggle: the layer hides whatever it shows, and keeps the
    // first item's picture on the hidden layer.
    first->self->SetIsOnWithoutNotify(true);
    // Tapping the second item switched this toggle off. Setting it on silently first makes this
    // call a real change, so the handler runs for an item that is not the one worn.
    first->self->SetIsOn(false);
    EXPECT_FALSE(Shown(M::Socks));
    EXPECT_EQ(Doll().Layer(M::Socks)->sprite->name, socks[0]);
}

}  // namespace
