/*
 * Checks the C++ side of the SDK bridge against a recording Java object registered under the class
 * name the bridge calls. Each BrenloApp call travels through the Java class lookup to that
 * recorder, which keeps the rendered arguments, their Java types and the last listener passed, so
 * a test can compare the call or fire the callback back into C++. The settings, the SDK info, the
 * device clock and the log echo level are shared state, so tests that change them put them back.
 * The last two tests need no Java object and check order numbers and log lines.
 */
#include "sdk/BrenloApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/device/device.h"
#include "sdk/BrenloSettings.h"
#include "sdk/Debugger.h"
#include "tests/sdk/sdk_test_support.h"

namespace BrenloSDK {
namespace {

// Must equal the name BrenloApp looks up, otherwise no call reaches the recorder.
constexpr const char* kJavaClass = "com.brenlo.sdk.BrenloOrvix";

class BrenloAppTest : public ::testing::Test {
protected:
    // Registration is global, so it is made before each test and undone after it. Every test gets
    // a new recorder with no calls in it.
    void SetUp() override { eng::android::RegisterJavaClass(kJavaClass, sdk_); }
    void TearDown() override { eng::android::UnregisterJavaClass(kJavaClass, sdk_.get()); }

    std::shared_ptr<sdktest::RecordingSdk> sdk_ = std::make_shared<sdktest::RecordingSdk>();
    sdktest::LogCapture log_;
};

// Comparing the argument types as well as the values shows which Java overload is chosen. The
// plain and the safe interstitial checks share one Java name and differ only in the extra boolean.
TEST_F(BrenloAppTest, EachOperationIsOneJavaCallWithItsNameAndArgumentOrder) {
    struct Case {
        std::function<void()> call;
        // The call as the recorder renders it. Level details are joined with bars: LevelEnter("7",
        // false) becomes 7|0|0 and LevelEvent("boss", FAIL, 2, 5) becomes boss|2|5. Enums arrive
        // as numbers, such as Amazon as 2.
        const char* values;
        const char* kinds;
    };
    // These listeners live outside the table because its lambdas capture them by reference and run
    // only in the loop below.
    auto login = OnLoginListener::Create();
    auto reward = OnRewardListener::Create();
    auto inters = OnIntersListener::Create();
    const std::vector<Case> cases = {
        {[] { BrenloApp::CustomEvent("AutoLanguage", "en-US"); }, "Event(CUSTOM, AutoLanguage, en-US)",
         "Event(String, String, String)"},
        {[] { BrenloApp::LevelEnter("1", true); }, "Event(LEVEL, 1|0|1, ENTER)", "Event(String, String, String)"},
        {[] { BrenloApp::LevelEnter("7", false); }, "Event(LEVEL, 7|0|0, ENTER)", "Event(String, String, String)"},
        {[] { BrenloApp::LevelPass("3"); }, "Event(LEVEL, 3, PASS)", "Event(String, String, String)"},
        {[] { BrenloApp::LevelPass("3", 9); }, "Event(LEVEL, 3|9, PASS)", "Event(String, String, String)"},
        {[] { BrenloApp::LevelEvent("boss", EventValue::FAIL, 2, 5); }, "Event(LEVEL, boss|2|5, FAIL)",
         "Event(String, String, String)"},
        {[] { BrenloApp::CreateBanner(320, 50, false, 10, 0); }, "CreateBanner(320, 50, false, 10, 0)",
         "CreateBanner(int, int, boolean, int, int)"},
        {[&] { BrenloApp::GuestLogin(login); }, "GuestLogin(OnLoginCallback)", "GuestLogin(OnLoginCallback)"},
        {[&] { BrenloApp::Login(true, login); }, "Login(true, OnLoginCallback)", "Login(boolean, OnLoginCallback)"},
        {[] { BrenloApp::RewardAdIsReady("ad_spin_ready"); }, "RewardAdIsReady(ad_spin_ready)",
         "RewardAdIsReady(String)"},
        {[&] { BrenloApp::ShowRewardVideoAd("ad_spin_play", reward); }, "ShowRewardVideoAd(ad_spin_play, OnRewardRevListener)",
         "ShowRewardVideoAd(String, OnRewardRevListener)"},
        {[] { BrenloApp::InterstitialIsReady("int_rename_ready"); }, "InterstitialIsReady(int_rename_ready)",
         "InterstitialIsReady(String)"},
        {[] { BrenloApp::InterstitialSafeIsReady("int_changeparts_ready"); },
         "InterstitialIsReady(int_changeparts_ready, true)", "InterstitialIsReady(String, boolean)"},
        {[&] { BrenloApp::ShowInterstitialAd("int_rename_play", inters); },
         "ShowInterstitialAd(int_rename_play, OnInterstitialListener)", "ShowInterstitialAd(String, OnInterstitialListener)"},
        {[&] { BrenloApp::ShowInterstitialSafeAd("int_changeparts_play", inters); },
         "ShowInterstitialAd(int_changeparts_play, true, OnInterstitialListener)",
         "ShowInterstitialAd(String, boolean, OnInterstitialListener)"},
        {[] { BrenloApp::Pay(Order("51001", "6380", "s1", "u9", ""), nullptr); },
         R"(Pay({"productId":"51001","devOrderCode":"6380","serverName":"s1","user":"u9","devParams":""}, null))",
         "Pay(String, null)"},
        {[] { BrenloApp::AppReview(); }, "GGAppReview()", "GGAppReview()"},
        {[] { BrenloApp::Vibrator({0, 200, 100}); }, "Vibrator([0,200,100])", "Vibrator(long[])"},
        {[] { BrenloApp::PostCashOut("acc", "n", "e@x", CashoutType::Amazon, 2.5); }, "PostCashOut(acc, n, e@x, 2, 2.5)",
         "PostCashOut(String, String, String, int, double)"},
        {[] { BrenloApp::ShowOfferwall(OfferWallType::Tapjoy, OnOfferwallListener::Create()); },
         "ShowOfferwall(1, OnOfferwallListener)", "ShowOfferwall(int, OnOfferwallListener)"},
        {[] {
             // Only country and amount are set, yet the expected JSON also lists the other fields,
             // with "" or 0. Defaults are sent, not left out.
             CashOutData d;
             d.country = "US";
             d.amount = 1.5;
             BrenloApp::Cashout(d, 100, 2, 3, 1.5, CashoutCallbackListener::Create());
         },
         R"(CashOut({"country":"US","abbr":"","amount":1.5,"gold":0,"days":0,"watch":0}, 100, 2, 3, 1.5, BrenloCashoutListener))",
         "CashOut(String, int, int, int, double, BrenloCashoutListener)"},
        {[] { BrenloApp::InitAds(); }, "InitAds()", "InitAds()"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the size check proves that this operation made exactly one
        // Java call.
        sdk_->calls.clear();
        sdk_->kinds.clear();
        c.call();
        // Stops the test before index 0 is read from an empty list.
        ASSERT_EQ(sdk_->calls.size(), 1u) << c.values;
        EXPECT_EQ(sdk_->calls[0], c.values);
        EXPECT_EQ(sdk_->kinds[0], c.kinds);
    }
    // These two are checked by what they return: the recorder's answer has to come back through
    // the bridge as a bool and as a string.
    EXPECT_TRUE(BrenloApp::CheckLogin());
    EXPECT_EQ(BrenloApp::GetAdjustIdFromLocal(), "adjust-1");
}

TEST_F(BrenloAppTest, WithoutTheJavaClassCallsAnswerFalseAndLog) {
    // TearDown unregisters the same pair again, so a second unregister has to be harmless.
    eng::android::UnregisterJavaClass(kJavaClass, sdk_.get());
    EXPECT_FALSE(BrenloApp::RewardAdIsReady("ad_spin_ready"));
    EXPECT_EQ(BrenloApp::GetAdjustIdFromLocal(), "");
    BrenloApp::CustomEvent("a", "b");
    auto lines = log_.Lines();
    // One line for each of the three calls. The last belongs to CustomEvent and names the Java
    // method, Event, with its argument types.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "JavaClass: no class com.brenlo.sdk.BrenloOrvix for Event(String, String, String)");
}

TEST_F(BrenloAppTest, InitResultFillsInfoWithTheNormalisedNetworkAndHandsTheCallerTheRawOne) {
    struct Case {
        const char* network;
        const char* stored;
        bool isJFC;
    };
    // Normalising lowers the case and drops spaces, including outer ones, so " G M O " is stored
    // as "gmo". Other marks stay: "sky-fall" keeps its hyphen, does not match "skyfall" and leaves
    // isJFC false.
    const Case cases[] = {
        {"Google Ads", "googleads", false}, {"Sky Fall", "skyfall", true},  {"Tapjoy", "tapjoy", true},
        {"SkyFlag_SkyFall", "skyflag_skyfall", true}, {" G M O ", "gmo", true}, {"Fyber", "fyber", true},
        {"Organic", "organic", false},      {"sky-fall", "sky-fall", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        std::string heardNetwork;
        // Starts as the opposite of the expected value, so a callback that never runs fails the
        // check below.
        bool heardOrganic = true;
        auto caller = SDKCallbackListener::Create([&](const std::string&, bool organic, const std::string& network,
                                                      const std::string&) {
            heardNetwork = network;
            heardOrganic = organic;
        });
        // The caller's listener is not handed to Java directly. A second one is built around it,
        // which first fills the shared info and then passes the result on or does so in the other
        // order.
        BrenloApp::GetInitState(caller);
        ASSERT_NE(sdk_->lastProxy, nullptr);
        EXPECT_EQ(sdk_->lastProxy, SDKCallbackListener::instance.Load()) << "the wrapper is the last one built";
        // Drops earlier lines, so that the exact comparison below sees only those written by
        // onResult.
        log_.Clear();
        // Plays the Java side's answer. The order is ad id, organic flag, network and ad group, as
        // the checks below read them back.
        sdk_->lastProxy->Invoke("onResult", {"ad-1", false, c.network, "grp"});

        BnlSDKInfo info = BnlSDKInfo::Current();
        EXPECT_EQ(info.network, c.stored);
        EXPECT_EQ(info.isJFC, c.isJFC);
        EXPECT_EQ(info.adid, "ad-1");
        EXPECT_EQ(info.adgroup, "grp");
        EXPECT_FALSE(info.isZrl);
        // A result obtained through GetInitState fills the info but does not mark the SDK as
        // initialised.
        EXPECT_FALSE(info.isInited);
        // The caller hears the name exactly as sent, such as "Sky Fall", while the info holds
        // "skyfall".
        EXPECT_EQ(heardNetwork, c.network);
        EXPECT_FALSE(heardOrganic);
        // The caller's proxy and the wrapper each log their line.
        std::vector<std::string> expected(2, "SDKCallbackListener_onResult: is_organic=False");
        EXPECT_EQ(log_.Lines(), expected);
    }
    // The info is shared by the whole process, so the last case's values must not reach other
    // tests.
    BnlSDKInfo::Reset();
}

TEST_F(BrenloAppTest, InitByISSendsTheSecretsButKeepsThemOutOfTheLog) {
    BrenloSettings::ResetInstance();
    BrenloSettings::AndAdjustToken("adj-SECRET");
    BrenloSettings::AndAppkey("app-SECRET");
    BrenloSettings::AndBanner("banner-unit");
    // The config takes its values from the settings when it is constructed, so the setters have to
    // run before this line.
    BrenloConfigIS config;
    EXPECT_EQ(config.adjust_token, "adj-SECRET");
    EXPECT_EQ(config.banner, "banner-unit");
    EXPECT_TRUE(config.isAutoOpenAd);
    log_.Clear();
    BrenloApp::InitByIS(config, SDKCallbackListener::Create());

    // The config travels as one JSON string, followed by the listener.
    ASSERT_EQ(sdk_->lastArgs.size(), 2u);
    EXPECT_NE(sdk_->lastArgs[0].AsString()->find("adj-SECRET"), std::string::npos) << "the SDK still needs them";
    // Without this flag the test would pass even if the Init line were never written, since the
    // loop would find nothing to object to.
    bool logged = false;
    for (auto& line : log_.Lines()) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (line.rfind("BrenloApp_Init: ", 0) == 0) {
            logged = true;
            EXPECT_NE(line.find("banner-unit"), std::string::npos);
            EXPECT_NE(line.find(R"("event_adv_token":"")"), std::string::npos) << "an empty value stays visible";
        }
    }
    EXPECT_TRUE(logged);
    // Clears the singleton again, so the tokens set here do not become defaults for a later test's
    // config.
    BrenloSettings::ResetInstance();
}

// The clock is frozen, so every number falls in one tick: the case where a fresh
// time-seeded generator per call repeats itself.
TEST(BrenloAppOrderNo, UniqueOverATightLoopWithinOneClockTick) {
    eng::Device::SetClock([] { return std::int64_t(4'000'000'000'000); });
    eng::Device::SetTimeZoneOffset(3600);
    constexpr int kCount = 100000;
    std::unordered_set<std::string> seen;
    seen.reserve(kCount);
    std::string first = BrenloApp::GenerateOrderNo();
    seen.insert(first);
    // A tail of 0 to 9998 allows only 9999 numbers for one tick. If later tails keep to that
    // range, 100000 different numbers need the leading digits to move on although the clock does
    // not.
    for (int i = 1; i < kCount; ++i) seen.insert(BrenloApp::GenerateOrderNo());
    // The clock and the offset are restored before the checks, as both outlive this test.
    eng::Device::SetClock(nullptr);
    eng::Device::SetTimeZoneOffset(std::nullopt);

    EXPECT_EQ(seen.size(), std::size_t(kCount));
    // Local ticks since 0001-01-01 (18 digits in this era), then a tail of 0 to 9998.
    EXPECT_EQ(first.substr(0, 18), "661356004000000000");
    // The tail must hold at least one digit, because stoi throws on an empty string.
    int tail = std::stoi(first.substr(18));
    EXPECT_GE(tail, 0);
    EXPECT_LE(tail, 9998);
}

// The bridge's shorthands write the message alone, as a plain or an error line.
TEST(BrenloSdkDebugger, WritesTheMessageAsAPlainOrAnErrorLine) {
    std::vector<std::pair<eng::LogKind, std::string>> lines;
    // Raises only the echo threshold. The listener must still receive both lines, though they rank
    // below Assert.
    eng::SetLogEchoLevel(eng::LogKind::Assert);
    const int id = eng::AddLogListener([&](const eng::LogEvent& e) { lines.emplace_back(e.kind, e.message); });
    // The host argument is accepted but must leave no trace in the message, so the expected lines
    // hold the text alone.
    const int host = 7;
    Debugger::Log(host, "sdk ready");
    Debugger::LogError(host, "sdk failed");
    // The listener writes to a local vector by reference, so it has to go before that vector does.
    eng::RemoveLogListener(id);
    eng::SetLogEchoLevel(eng::LogKind::Log);
    const std::vector<std::pair<eng::LogKind, std::string>> expected{{eng::LogKind::Log, "sdk ready"},
                                                                     {eng::LogKind::Error, "sdk failed"}};
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace BrenloSDK
