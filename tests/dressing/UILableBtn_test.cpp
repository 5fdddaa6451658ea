/*
 * Checks that tapping a clothes tab shows that slot's list exactly once, whether an interstitial
 * comes first or not. The ad depends on the install kind and on a cool-down, and the list must
 * arrive even if the ad never closes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UIManager.h"
#include "dressing/UIAttireShowItem.h"
#include "tests/support/game_fixture.h"

namespace {

using testsupport::GameTest;

class UILableBtnTest : public GameTest {
protected:
    int Shows() {
        int n = 0;
        // Each comparison yields 0 or 1, so the sum counts only the interstitials of this
        // placement and ignores others.
        for (const std::string& c : Calls("ShowInterstitialAd")) n += c.find("int_changeparts_play") != std::string::npos;
        return n;
    }
    bool Lists(ModelType slot) {
        UIAttireShowItem* first = nullptr;
        // Cells of the previous list may still be waiting for destruction, so the first live one
        // decides. An empty list gives false.
        for (const auto& child : UIAttire::content->children())
            if (!child->IsDestroying()) {
                first = child->GetComponent<UIAttireShowItem>();
                break;
            }
        return first && first->selfType == slot;
    }
};

TEST_F(UILableBtnTest, TabInterstitialsWaitForTheCoolDownOnNonOrganicInstalls) {
    struct Case {
        const char* name;
        bool organic;
        int timeCp;
        eng::Json interstitial;
        int shows;
        double listedAfter;  // seconds from the tap by which the list is there
        int timeCpAfter;     // -1: left as it was (the ticker may have taken a second off)
    };
    const Case cases[] = {
        {"organic install: never an ad", true, 0, {{"ready", true}}, 0, 0.25, -1},
        {"cool-down running", false, 5, {{"ready", true}}, 0, 0.25, -1},
        {"cool-down over, ad closes", false, 0, {{"ready", true}, {"outcome", "once"}}, 1, 0.3, 120},
        {"cool-down over, no ad ready", false, 0, {{"ready", false}}, 0, 0.55, 120},
        {"cool-down over, ad never closes", false, 0, {{"ready", true}, {"outcome", "never"}}, 1, 0.55, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure({{"init", {{"isOrganic", c.organic}, {"network", c.organic ? "Organic" : "Google Ads"}}},
                   {"interstitial", c.interstitial}});
        Boot();
        ASSERT_EQ(GameManager::isbool, c.organic);
        // Set after Boot and just before the tap, so that start-up cannot replace the value; the
        // calls are cleared here for the same reason.
        UIManager::TimeCp = c.timeCp;
        sdk_->ClearCalls();
        TapPath("BG/tabs/Shoes");
        sdk_->WaitIdle();
        StepSeconds(c.listedAfter);
        EXPECT_TRUE(Lists(ModelType::Shoes));
        EXPECT_EQ(Shows(), c.shows);
        if (c.timeCpAfter >= 0) {
            // The cool-down restarts at 120 even when no ad was ready or the ad never closed.
            EXPECT_EQ(UIManager::TimeCp, c.timeCpAfter);
        } else {
            EXPECT_LE(UIManager::TimeCp, c.timeCp);
            EXPECT_GE(UIManager::TimeCp, c.timeCp - 1);
        }
        // The list is built once, however the continuation was reached.
        StepSeconds(1);
        // If both the ad's close and the timeout built the list, it would hold twice the slot's
        // items.
        EXPECT_EQ(ListSize(), SlotItems(static_cast<int>(ModelType::Shoes)).size());
        ShutdownAndWipe();
    }
}

TEST_F(UILableBtnTest, TwoQuickTabsLeaveTheLaterList) {
    Boot();
    TapPath("BG/tabs/Wing");
    TapPath("BG/tabs/Socks");
    StepSeconds(0.5);
    EXPECT_TRUE(Lists(ModelType::Socks));
    // The exact count also rules out wings left among the socks by the first tap.
    EXPECT_EQ(ListSize(), SlotItems(static_cast<int>(ModelType::Socks)).size());
    EXPECT_FALSE(UIAttire::colorbg->activeSelf());
}

}  // namespace
