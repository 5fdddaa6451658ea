/*
 * Checks the list of wish suits: which rows and pieces it shows, which are veiled, and what
 * closing it leads to. The expected state comes from the `UnLock` map, where "false" marks a piece
 * as owned, "dressTrue" as locked, and a missing entry also counts as owned. `ShownRows` and
 * `Cells` turn the widget tree into plain lists that can be compared whole. Closing passes through
 * an interstitial ad step and ends in a newly made wishing panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewards/UIDesire.h"
#include "rewards/UIDesireSuit.h"
#include "wish_settings_fixture.h"

namespace {

using rewardstest::WishSettingsTest;
constexpr UIPanelType kList = UIPanelType::UIDesireSuit;
constexpr UIPanelType kWish = UIPanelType::UIDesire;

class UIDesireSuitTest : public WishSettingsTest {
protected:
    eng::SceneObject* Content() { return Widget(kList, "bg/Scroll View/Viewport/Content"); }
    // The shown children of the list, as "suit 5" rows and "line" separators.
    std::vector<std::string> ShownRows() {
        std::vector<std::string> out;
        for (const auto& child : Content()->children())
            if (child->activeSelf()) out.push_back(child->name());
        return out;
    }
    // The piece cells of one suit row, in order, each with its veil state.
    std::vector<std::pair<std::string, bool>> Cells(int suit) {
        std::vector<std::pair<std::string, bool>> out;
        eng::SceneObject* row = Content()->FindChild("suit " + std::to_string(suit));
        // A missing row gives an empty list, so the caller's size check fails instead of a null
        // row being read.
        if (!row) return out;
        for (const auto& cell : row->children()) {
            if (!cell->activeSelf()) continue;
            auto* icon = cell->FindChild("Image")->GetComponent<eng::Image>();
            // Icon and cell must name the same piece; the sprite is tested first because its name
            // is read through it.
            EXPECT_TRUE(icon->sprite && icon->sprite->name == cell->name()) << cell->name();
            out.emplace_back(cell->name(), cell->FindChild("bg")->activeSelf());
        }
        return out;
    }
};

TEST_F(UIDesireSuitTest, EachWishSuitIsARowOfItsPiecesWithTheLockedOnesVeiled) {
    BootAll();
    UIBase::playerData.UnLock.Insert("17.1.1", "false");
    UIBase::playerData.UnLock.Erase("17.2.1");  // absent from the lock map: owned
    Open(kList);
    EXPECT_EQ(TextOf(kList, "bg/title/Text"), "Wishing List");
    // Separators stand between suits and not after the last: four suits, three lines.
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"suit 5", "line", "suit 17", "line", "suit 19", "line", "suit 20"}));

    const std::vector<std::pair<std::string, bool>> suit17 = Cells(17);
    ASSERT_EQ(suit17.size(), 13u);
    EXPECT_EQ(suit17[0], std::make_pair(std::string("17.1.1"), false));
    EXPECT_EQ(suit17[1], std::make_pair(std::string("17.2.1"), false));
    // Still locked in the booted record, so its veil is on, unlike the two pieces changed above.
    EXPECT_EQ(suit17[2], std::make_pair(std::string("17.4.1"), true));
    // Suit 5's back hair is filed under suit 17 and listed there, not with suit 5.
    EXPECT_NE(std::find(suit17.begin(), suit17.end(), std::make_pair(std::string("5.17.1"), true)), suit17.end());
    EXPECT_EQ(Cells(5).size(), 11u);
    EXPECT_EQ(Cells(19).size(), 12u);
    EXPECT_EQ(Cells(20).size(), 10u);
}

TEST_F(UIDesireSuitTest, ClosingGoesThroughTheInterstitialGateBackToAFreshWishingPanel) {
    BootAll();
    struct Case {
        const char* name;
        bool iscp;
        bool adReady;
        const char* outcome;  // of the interstitial
        std::size_t adsShown;
    };
    const Case cases[] = {
        {"ad closed", false, true, "once", 1},
        {"ad never closes: the short wait goes on", false, true, "never", 1},
        {"no ad ready", false, false, "once", 0},
        {"interstitials bought off", true, true, "once", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIBase::playerData.iscp = c.iscp;
        Configure({{"interstitial", {{"ready", c.adReady}, {"outcome", c.outcome}}}});
        // Clears the wishing panel, so the one found after closing must have been made by the
        // close.
        UIBase::RemovePanel(kWish);
        Open(kList);
        ASSERT_NE(Panel(kList), nullptr);
        // A piece won meanwhile is not offered by the reopened wishing panel.
        UIBase::playerData.UnLock.Insert("19.7.1", "false");
        // Opening the list is over, so the ads counted below come from closing it.
        sdk_->ClearCalls();
        TapIn(kList, "bg/close");
        // Without an ad the list may already be gone after the first tap, hence the check.
        if (Panel(kList)) TapIn(kList, "bg/close");  // a second tap while the ad shows changes nothing
        Settle();
        // Long enough for the wait that takes over when the ad does not report its closing.
        StepSeconds(0.4);
        EXPECT_EQ(Calls("ShowInterstitialAd").size(), c.adsShown);
        if (c.adsShown) {
            // Read only when an ad is expected, as there is no first call otherwise.
            EXPECT_EQ(sdk_->CallsTo("ShowInterstitialAd")[0].args.at(0), "int_wishingwuit_play");
        }
        EXPECT_EQ(Panel(kList), nullptr);
        auto* wishing = UIBase::GetPanel<UIDesire>(kWish);
        ASSERT_NE(wishing, nullptr);
        EXPECT_TRUE(wishing->gameObject().activeSelf());
        EXPECT_EQ(wishing->currdic, UIDesire::LockedWishParts());
        // Checked apart from the comparison above, which would also hold if both lists wrongly
        // kept the piece.
        EXPECT_EQ(std::count(wishing->currdic.begin(), wishing->currdic.end(), "19.7.1"), 0);
        // Locks the piece again, so the next round starts from the same state.
        UIBase::playerData.UnLock.Insert("19.7.1", "dressTrue");
    }
}

}  // namespace
