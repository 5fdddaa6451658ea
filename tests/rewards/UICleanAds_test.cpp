/*
 * Drives the ad-removal store from tap to saved flag, with a loopback server taking the orders and
 * a fake SDK taking the payments. A purchase passes through two gates: the order has to be
 * registered on the server, then the SDK has to confirm the payment, and a flag in the player data
 * is set after that. Server answers arrive in real time on other threads while the game runs on
 * virtual time, so Pump advances both. SDK answers are held by a manual clock until Answer lets
 * them through.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/GetSDKinfo.h"
#include "platform/http/http.h"
#include "server/BnlFWSettings.h"
#include "server/Network.h"
#include "tests/support/game_server_settings.h"
#include "tests/support/loopback_fixture.h"
#include "wish_settings_fixture.h"

namespace {

using rewardstest::WishSettingsTest;
using testsupport::TestGameServer;
using Fault = TestGameServer::Fault;
using namespace std::chrono_literals;
constexpr UIPanelType kStore = UIPanelType::UICleanAds;
// Button paths are relative to the store panel's root and must follow its object names.
constexpr const char* kBuyRewarded = "bg/jlRow/buyJlAds";
constexpr const char* kBuyInterstitial = "bg/cpRow/buycpAds";

// The fields of an order's text form, in their order.
std::vector<std::string> OrderFields(const std::string& ext) {
    // Empty fields are kept, also at the end: "a||b||" gives {"a", "b", ""}, and text without a
    // separator gives one field. The order check relies on this, since its tenth field is empty.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = ext.find("||", start)) != std::string::npos; start = at + 2)
        out.push_back(ext.substr(start, at - start));
    out.push_back(ext.substr(start));
    return out;
}

// The store against a loopback game server that takes the orders.
class UICleanAdsTest : public WishSettingsTest {
protected:
    void SetUp() override {
        WishSettingsTest::SetUp();
        server_ = std::make_unique<TestGameServer>(testsupport::kTestSignKey, testsupport::kTestSdkKey,
                                                   eng::Device::AppIdentifier());
        ASSERT_TRUE(server_->Start());
        // The client is pointed at the server after it has started and before BootAll, so requests
        // made during boot already go there.
        testsupport::PointClientAt(*server_, 8);
        BootAll();
        Settle();
        // Store answers wait for the test to let them through.
        sdk_->UseManualClock(true);
        // Drops the calls recorded during boot, so a test's counts hold its own calls.
        sdk_->ClearCalls();
    }
    void TearDown() override {
        // Transfers are aborted first, while the server still runs. The server is stopped after
        // the base teardown, and the network singletons are reset last so the next test does not
        // inherit this server's settings.
        eng::Http::AbortAll();
        WishSettingsTest::TearDown();
        server_->Stop();
        BrenloFW::Network::ResetInstance();
        BrenloFW::BnlFWSettings::ResetInstance();
    }
    // Virtual time in quarter seconds while the loopback server answers on its own threads.
    template <class Pred>
    bool Pump(Pred done, double maxSeconds) {
        // The limit is counted in steps, not real time: 10 seconds allow 40 steps of 0.25. The
        // condition is checked before each step and once more after the last. A condition that
        // stays false turns this into a plain wait, so a limit of 1 runs 4 steps.
        for (int i = 0; i < static_cast<int>(maxSeconds * 4); ++i) {
            if (done()) return true;
            engine_->Step(0.25f);
            eng::Http::Wait(5);
        }
        return done();
    }
    // Taps a buy button and waits until the order is registered and the store asked to pay.
    void BuyAndRegister(const char* button) {
        // Both counts are taken before the tap and the wait is for growth, so this also works for
        // a second purchase in the same test. It returns with the payment still unanswered; call
        // Answer to finish it.
        const int orders = server_->Count("add");
        const std::size_t payments = sdk_->CallsTo("Pay").size();
        TapIn(kStore, button);
        ASSERT_TRUE(
            Pump([&] { return server_->Count("add") > orders && sdk_->CallsTo("Pay").size() > payments; }, 10));
    }
    void Answer() {
        // Moves the SDK's manual clock on by one second, which releases the held payment answer,
        // then lets the game handle it.
        sdk_->AdvanceClock(1000ms);
        Settle();
    }

    std::unique_ptr<TestGameServer> server_;
};

TEST_F(UICleanAdsTest, TheStoreShowsPricesAndTheProductsAlreadyOwnedAsUnusable) {
    // Set before the panel opens, so the first drawing of the store already has one product owned.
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
    // Gives a wrongly sent order four steps to reach the server before the counts are checked.
    Pump([] { return false; }, 1);
    EXPECT_TRUE(Calls("Pay").empty());
    EXPECT_EQ(server_->Count("add"), 0);
}

TEST_F(UICleanAdsTest, APurchaseRegistersItsOrderAndPaysWithThatOrdersNumber) {
    Open(kStore);
    BuyAndRegister(kBuyRewarded);
    TapIn(kStore, kBuyRewarded);  // a second tap while the store is busy orders nothing more
    Pump([] { return false; }, 1);
    EXPECT_EQ(server_->Count("add"), 1);
    ASSERT_EQ(sdk_->CallsTo("Pay").size(), 1u);

    const TestGameServer::Seen seen = *server_->Last("add");
    EXPECT_TRUE(seen.signOk);
    EXPECT_EQ(seen.host, "");
    EXPECT_EQ(seen.query.at("pkg"), eng::Device::AppIdentifier());
    EXPECT_EQ(seen.query.at("ver"), eng::Device::AppVersion());
    EXPECT_EQ(seen.query.at("pid"), BrenloFW::Network::PlatformName());
    const std::vector<std::string> ext = OrderFields(seen.query.at("ext"));
    ASSERT_EQ(ext.size(), 10u) << seen.query.at("ext");
    // Field 6 is the generated order number, which the test cannot predict. It is copied from the
    // order itself, checked for not being empty, and compared below with the number handed to the
    // payment. That last comparison ties the payment to this order.
    const std::vector<std::string> expected = {"2", "s4", GetSDKinfo::useName, std::to_string(nowMs_ / 1000),
                                               GetSDKinfo::chanel, eng::Device::AppVersion(), ext[6],
                                               GetSDKinfo::adid, "0", ""};
    EXPECT_EQ(ext, expected);
    EXPECT_FALSE(ext[6].empty());

    const eng::Json order = eng::Json::parse(sdk_->CallsTo("Pay")[0].args.at(0));
    EXPECT_EQ(order["productId"], "com.lorandine.and.gold1");
    EXPECT_EQ(order["devOrderCode"], ext[6]);
    EXPECT_EQ(order["serverName"], "s1");
    EXPECT_EQ(order["user"], GetSDKinfo::useName);
    EXPECT_EQ(order["devParams"], "");
    Answer();
    EXPECT_TRUE(UIBase::playerData.isjl);
    // Checks the stored record as well as the one in memory, since the purchase has to survive a
    // restart.
    EXPECT_TRUE(Saved().isjl);
}

TEST_F(UICleanAdsTest, OnlyAConfirmedPaymentOfTheRegisteredOrderAndProductSetsItsFlag) {
    // "success" has to stay last: it sets the flag and leaves the button unusable, so a later
    // round could not buy again. The other three outcomes leave the record unchanged for the next
    // round.
    const char* outcomes[] = {"otherProduct", "otherOrder", "fail", "success"};
    for (const char* outcome : outcomes) {
        SCOPED_TRACE(outcome);
        const bool granted = std::string(outcome) == "success";
        Configure({{"pay", {{"outcome", outcome}, {"otherProductId", "com.lorandine.and.gold0"}}}});
        sdk_->ClearCalls();
        Open(kStore);
        BuyAndRegister(kBuyRewarded);
        Answer();
        EXPECT_EQ(UIBase::playerData.isjl, granted);
        EXPECT_EQ(Saved().isjl, granted);
        EXPECT_FALSE(UIBase::playerData.iscp);
        // Bought: unusable at once; not bought: ready for another try.
        EXPECT_EQ(Usable(kStore, kBuyRewarded), !granted);
        TapIn(kStore, "bg/close");
        EXPECT_EQ(Panel(kStore), nullptr);
    }
}

TEST_F(UICleanAdsTest, AnOrderThatIsNotRegisteredStartsNoPurchase) {
    struct Case {
        const char* name;
        Fault fault;
        int tries;  // order requests sent in all
    } cases[] = {
        {"refused", Fault::Refuse(-1), 1},
        {"unreachable", Fault::Drop(-1), 2},
        {"an answer the order does not name", Fault::Refuse(0), 1},
    };
    // Faults and recorded requests are cleared in each round, so `tries` can be compared with the
    // whole count. A dropped connection is tried twice; a refusal is an answer and is not
    // repeated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->ClearFaults();
        server_->ClearRequests();
        server_->AddFault("add", c.fault);
        Open(kStore);
        TapIn(kStore, kBuyInterstitial);
        // The button is blocked as soon as it is tapped, before any answer. Without this check the
        // wait below could pass at once on a button that was never blocked.
        EXPECT_FALSE(Usable(kStore, kBuyInterstitial));
        // Within about half a minute in all the buy button is back.
        EXPECT_TRUE(Pump([&] { return Usable(kStore, kBuyInterstitial); }, 33));
        // Nothing more is tried later, and the store was never asked.
        Pump([] { return false; }, 120);
        EXPECT_EQ(server_->Count("add"), c.tries);
        EXPECT_TRUE(sdk_->CallsTo("Pay").empty());
        EXPECT_FALSE(UIBase::playerData.iscp);
        TapIn(kStore, "bg/close");
    }
}

TEST_F(UICleanAdsTest, AnOrderRegisteredAfterTheWaitStartsNoPurchase) {
    // The delay runs in real time while the loop below runs 124 steps of 0.25, or 31 virtual
    // seconds, without waiting for the network. The store's wait therefore ends first and the
    // answer comes late.
    server_->AddFault("add", Fault::Delay(3000));
    Open(kStore);
    TapIn(kStore, kBuyInterstitial);
    // Half a minute of frames goes by long before the server answers.
    for (int i = 0; i < 31 * 4; ++i) engine_->Step(0.25f);
    EXPECT_TRUE(Usable(kStore, kBuyInterstitial));
    // The log line is the sign that the late answer arrived and was turned down, so its text has
    // to match the store's message. The 600 seconds are an upper limit; the wait ends when the
    // line appears.
    ASSERT_TRUE(Pump([&] { return log_.Count("UICleanAds: order answer after the wait") > 0; }, 600));
    Pump([] { return false; }, 5);
    EXPECT_TRUE(sdk_->CallsTo("Pay").empty());
    EXPECT_TRUE(Usable(kStore, kBuyInterstitial));
}

TEST_F(UICleanAdsTest, APurchaseOutlivesTheStoreAndEachProductIsBoughtOnItsOwn) {
    Open(kStore);
    BuyAndRegister(kBuyInterstitial);
    // Closed between registration and payment, so the answer finds no open panel and the flag
    // still has to be set and saved.
    TapIn(kStore, "bg/close");
    Answer();
    EXPECT_TRUE(UIBase::playerData.iscp);
    EXPECT_FALSE(UIBase::playerData.isjl);
    EXPECT_TRUE(Saved().iscp);

    Open(kStore);
    EXPECT_FALSE(Usable(kStore, kBuyInterstitial));
    EXPECT_TRUE(Usable(kStore, kBuyRewarded));
    BuyAndRegister(kBuyRewarded);
    Answer();
    // Reads the record back after the second purchase to show that saving one flag kept the other.
    const PlayerData saved = Saved();
    EXPECT_TRUE(saved.iscp);
    EXPECT_TRUE(saved.isjl);
    EXPECT_FALSE(Usable(kStore, kBuyRewarded));
}

}  // namespace
