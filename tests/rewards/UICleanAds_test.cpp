/*
 * Buys the two ad removal products in the store panel against a simulated SDK and checks the
 * button states, the order sent and the flags set. The SDK's clock is under manual control, so a
 * purchase stays pending after the tap until `Answer()` advances it. That gap lets a test tap
 * again or close the panel before the result arrives. The rewarded product sets `isjl` and the
 * interstitial one `iscp`, in the live record and in the save.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/GetSDKinfo.h"
#include "wish_settings_fixture.h"

namespace {

using rewardstest::WishSettingsTest;
using namespace std::chrono_literals;
constexpr UIPanelType kStore = UIPanelType::UICleanAds;
constexpr const char* kBuyRewarded = "bg/jlRow/buyJlAds";
constexpr const char* kBuyInterstitial = "bg/cpRow/buycpAds";

class UICleanAdsTest : public WishSettingsTest {
protected:
    void SetUp() override {
        WishSettingsTest::SetUp();
        // Booting and settling come before the switch to the manual clock, so start-up does not
        // depend on a test advancing it.
        BootAll();
        Settle();
        // Store answers wait for the test to let them through.
        sdk_->UseManualClock(true);
        // Forgets the calls made while booting, so tests count their own.
        sdk_->ClearCalls();
    }
    void Answer() {
        sdk_->AdvanceClock(1000ms);
        Settle();
    }
};

TEST_F(UICleanAdsTest, TheStoreShowsPricesAndTheProductsAlreadyOwnedAsUnusable) {
    // Set before opening, so the panel is built with this product already owned.
    UIBase::playerData.iscp = true;
    Open(kStore);
    EXPECT_EQ(TextOf(kStore, "bg/title/Text"), "N0 ADS");
    EXPECT_EQ(TextOf(kStore, "bg/cpRow/cpAdsText"), "Disable the Interstitial Ads");
    EXPECT_EQ(TextOf(kStore, "bg/jlRow/jlAdsText"), "Disable the Rewards Ads");
    EXPECT_EQ(TextOf(kStore, "bg/cpRow/buycpAds/pricecp"), "$4.99");
    EXPECT_EQ(TextOf(kStore, "bg/jlRow/buyJlAds/priceJL"), "$5.99");
    EXPECT_FALSE(Usable(kStore, kBuyInterstitial));
    EXPECT_TRUE(Usable(kStore, kBuyRewarded));
    TapIn(kStore, kBuyInterstitial);
    EXPECT_TRUE(Calls("Pay").empty());
}

TEST_F(UICleanAdsTest, OnlyAConfirmedPurchaseOfTheOrderedProductSetsItsFlag) {
    struct Case {
        const char* outcome;
        bool granted;
    };
    // Success comes last because the flag it sets stays in the record and would make the button
    // unusable in a later round.
    const Case cases[] = {{"otherProduct", false}, {"fail", false}, {"success", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        Configure({{"pay", {{"outcome", c.outcome}, {"otherProductId", "com.lorandine.and.gold0"}}}});
        sdk_->ClearCalls();
        Open(kStore);
        TapIn(kStore, kBuyRewarded);
        TapIn(kStore, kBuyRewarded);  // a second tap while the store is busy buys nothing more
        // Stops the test here if there is no order, as the next line reads the first one.
        ASSERT_EQ(sdk_->CallsTo("Pay").size(), 1u);
        const eng::Json order = eng::Json::parse(sdk_->CallsTo("Pay")[0].args.at(0));
        EXPECT_EQ(order["productId"], "com.lorandine.and.gold1");
        EXPECT_EQ(order["serverName"], "s1");
        EXPECT_EQ(order["user"], GetSDKinfo::useName);
        EXPECT_EQ(order["devParams"], "");
        EXPECT_FALSE(order["devOrderCode"].get<std::string>().empty());

        Answer();
        EXPECT_EQ(UIBase::playerData.isjl, c.granted);
        EXPECT_EQ(Saved().isjl, c.granted);
        // The other product's flag must stay clear in each round, including the one where the
        // store confirms a different product.
        EXPECT_FALSE(UIBase::playerData.iscp);
        // Bought: unusable at once; not bought: ready for another try.
        EXPECT_EQ(Usable(kStore, kBuyRewarded), !c.granted);
        TapIn(kStore, "bg/close");
        EXPECT_EQ(Panel(kStore), nullptr);
    }
}

TEST_F(UICleanAdsTest, APurchaseOutlivesTheStoreAndEachProductIsBoughtOnItsOwn) {
    Open(kStore);
    TapIn(kStore, kBuyInterstitial);
    // The panel is gone before the answer comes, so the purchase must be recorded without it.
    TapIn(kStore, "bg/close");
    Answer();
    EXPECT_TRUE(UIBase::playerData.iscp);
    EXPECT_FALSE(UIBase::playerData.isjl);
    EXPECT_TRUE(Saved().iscp);

    Open(kStore);
    // The reopened panel reads the new flag: one button is spent, the other still sells.
    EXPECT_FALSE(Usable(kStore, kBuyInterstitial));
    EXPECT_TRUE(Usable(kStore, kBuyRewarded));
    TapIn(kStore, kBuyRewarded);
    Answer();
    const PlayerData saved = Saved();
    EXPECT_TRUE(saved.iscp);
    EXPECT_TRUE(saved.isjl);
    EXPECT_FALSE(Usable(kStore, kBuyRewarded));
}

}  // namespace
