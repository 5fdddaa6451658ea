/*
 * Checks the listener proxies through which Java and iOS results reach game code. Tests build a
 * listener with Create, fire it through Invoke by Java method name, by a direct call or through
 * the static iOS entry point, and then compare what the handlers heard and what was logged.
 * Handlers sit in events that can gain and lose entries while other threads fire them, which the
 * last test puts under load. The login test runs against the desktop SDK, so real calls through
 * BrenloApp are covered too.
 */
#include "sdk/BrenloListeners.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <unistd.h>

#include "platform/android/desktop_sdk.h"
#include "sdk/BrenloApp.h"
#include "tests/sdk/sdk_test_support.h"

namespace BrenloSDK {
namespace {

using eng::android::JavaArgs;
using eng::android::JavaProxy;
using Strings = std::vector<std::string>;

// The argument count picks the event: onReward with a number runs the handlers on resultReward,
// and onReward without one runs those on result. Create with a double handler fills only the
// first.
TEST(OnRewardListener, OverloadsRunTheirOwnEvent) {
    sdktest::LogCapture log;
    std::vector<double> rewards;
    int plain = 0;
    auto listener = OnRewardListener::Create([&](double revenue) { rewards.push_back(revenue); });
    EXPECT_TRUE(listener->hasRevenue);

    ASSERT_TRUE(listener->Invoke("onReward", {0.015}));
    // Invoke still returns true here, although no handler is on the plain event yet: the method is
    // known, and that is what counts.
    ASSERT_TRUE(listener->Invoke("onReward", {}));
    EXPECT_EQ(rewards, std::vector<double>{0.015});
    EXPECT_EQ(plain, 0) << "a game-built listener has nothing on the plain event";

    listener->result.Add([&] { ++plain; });
    listener->Invoke("onReward", {});
    EXPECT_EQ(plain, 1);
    // The plain firing must not leak into the revenue event, so the list still holds just 0.015.
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_EQ(log.Lines(), (Strings{"OnRewardListener_onReward: 0.015", "OnRewardListener_onReward ",
                                    "OnRewardListener_onReward "}));
}

// Every listener is built without handlers, so a firing must neither fail nor skip its log line.
// The string and gold cash-out listeners log nothing, and their rows have an empty line.
TEST(Listeners, EmptyDelegatesStillLogTheirLine) {
    struct Case {
        std::function<std::shared_ptr<JavaProxy>()> make;
        const char* interfaceName;
        const char* method;
        JavaArgs args;
        const char* line;  // "" when the proxy logs nothing
    };
    const std::vector<Case> cases = {
        {[] { return SDKCallbackListener::Create(); }, "BrenloOrvixListener", "onResult", {"a", true, "n", "g"},
         "SDKCallbackListener_onResult: is_organic=True"},
        {[] { return OnLoginListener::Create(); }, "OnLoginCallback", "onSuccess", {1, "uid"}, "OnLoginListener_onSuccess "},
        {[] { return OnLoginListener::Create(); }, "OnLoginCallback", "onFail", {-1, "x"}, "OnLoginListener_onFail "},
        {[] { return OnRewardListener::Create(); }, "OnRewardRevListener", "onReward", {2.0}, "OnRewardListener_onReward: 2"},
        {[] { return OnIntersListener::Create(); }, "OnInterstitialListener", "onClosed", {}, "OnIntersListener_onClosed "},
        {[] { return OnPayListener::Create(); }, "OnPayListener", "onPayed", {"o", "p"}, "OnPayListener_onPayed "},
        {[] { return OnPayListener::Create(); }, "OnPayListener", "onError", {3, "m"}, "OnPayListener_onError "},
        {[] { return OnOfferwallListener::Create(); }, "OnOfferwallListener", "onClosed", {}, "OnOfferwallListener_onClosed "},
        {[] { return OnGetOfferwallListener::Create(); }, "OnGetOfferwallListener", "onCredited", {5},
         "OnGetOfferwallListener_onCredited "},
        {[] { return GetStringListener::Create(); }, "OnGetStringListener", "onResult", {"id"}, ""},
        {[] { return GetGoldCashOutListener::Create(); }, "OnGetGoldCashOutListener", "onResult", {"[]"}, ""},
        {[] { return CashoutCallbackListener::Create(); }, "BrenloCashoutListener", "onResult", {false},
         "CashoutCallbackListener_onResult: isok=False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interfaceName + std::string(".") + c.method);
        // A new capture for each row keeps the lines of earlier rows out of the comparison.
        sdktest::LogCapture log;
        auto proxy = c.make();
        // A Java interface nested in a class is named Outer$Inner, and the proxy has to give that
        // full name.
        EXPECT_EQ(proxy->InterfaceName(), std::string("com.brenlo.sdk.BrenloOrvix$") + c.interfaceName);
        ASSERT_TRUE(proxy->Invoke(c.method, c.args));
        // An empty expected line means no lines at all, not one blank line.
        EXPECT_EQ(log.Lines(), *c.line ? Strings{c.line} : Strings{});
    }
}

TEST(GetGoldCashOutListener, ReadsTheArrayAndIgnoresAnUnreadableOne) {
    sdktest::LogCapture log;
    std::vector<std::vector<CashOutData>> heard;
    auto listener = GetGoldCashOutListener::Create([&](std::vector<CashOutData> list) { heard.push_back(list); });
    listener->onResult(R"([{"country":"US","abbr":"$","amount":0.5,"gold":100,"days":1,"watch":3},{"gold":"bad"}])");
    listener->onResult("[{]");
    listener->onResult(R"({"list":[]})");
    // Of three results only the first reaches the handler. The broken JSON and the object in place
    // of an array are dropped without a call, not passed on as an empty list.
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_EQ(heard[0].size(), 2u);
    EXPECT_EQ(heard[0][0].abbr, "$");
    EXPECT_EQ(heard[0][0].amount, 0.5);
    EXPECT_EQ(heard[0][0].watch, 3);
    EXPECT_EQ(heard[0][1].gold, 0) << "a mistyped field keeps its default";
    EXPECT_EQ(log.Lines().size(), 2u);
}

// Two logins in flight: the second proxy becomes `instance`, yet each hears its own call.
TEST(OnLoginListener, InstanceIsTheLastBuiltAndEachHearsItsOwnCall) {
    namespace fs = std::filesystem;
    sdktest::LogCapture log;
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    fs::path folder = fs::temp_directory_path() / ("sdk_listeners_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        auto sdk = eng::android::DesktopSdk::Install(folder.string());
        // The first login is set to fail with "busy" and the next one to succeed, both without
        // delay.
        sdk->Configure({{"login", {{"delayMs", 0}, {"failFirst", 1}, {"failError", "busy"}}}});
        std::atomic<int> firstFails = 0, secondWins = 0;
        // The first listener has only a failure handler and the second only a success handler. If
        // the answers were swapped, or both went to the newest instance, firstFails would stay 0.
        auto first = OnLoginListener::Create({}, [&](int, const std::string&) { ++firstFails; });
        auto second = OnLoginListener::Create([&](int, const std::string&) { ++secondWins; });
        EXPECT_EQ(OnLoginListener::instance.Load(), second);
        BrenloApp::GuestLogin(first);
        BrenloApp::GuestLogin(second);
        // The counters may be read only after the SDK has delivered both answers.
        sdk->WaitIdle();
        EXPECT_EQ(firstFails, 1);
        EXPECT_EQ(secondWins, 1);

        // The iOS entry point goes to the last one built; code 1 is a success.
        OnLoginListener::onIosResult(1, "ios-user");
        // This failure also goes to the second listener, which has no failure handler, so neither
        // counter moves. secondWins is 2 from one Java success and one iOS success.
        OnLoginListener::onIosResult(-4, "denied");
        EXPECT_EQ(secondWins, 2);
        EXPECT_EQ(firstFails, 1);
        sdk->Uninstall();
    }
    fs::remove_all(folder);
}

// On iOS the first string is either the order or a status. "-2" is routed to the error handler as
// code -2 with the second string as its message, while "A7" counts as a paid order. The
// onIosResult line is logged before the choice, so it says onPayed even for the failure.
TEST(OnPayListener, IosResultMinusTwoIsAFailure) {
    sdktest::LogCapture log;
    Strings heard;
    auto pay = OnPayListener::Create([&](const std::string& o, const std::string& p) { heard.push_back("payed " + o + " " + p); },
                                     [&](int c, const std::string& m) { heard.push_back("error " + std::to_string(c) + " " + m); });
    OnPayListener::onIosResult("-2", "51001");
    OnPayListener::onIosResult("A7", "51001");
    EXPECT_EQ(heard, (Strings{"error -2 51001", "payed A7 51001"}));
    EXPECT_EQ(log.Lines(), (Strings{"onIosResult_onPayed : -2", "OnPayListener_onError ", "onIosResult_onPayed : A7",
                                    "OnPayListener_onPayed "}));
}

// The SDK fires from its own threads while two game threads add and remove handlers: no
// firing is lost, and no add or remove is lost to the other's swap.
TEST(ProxyEvents, StressFiringWhileHandlersComeAndGo) {
    // Thousands of firings each log a line, so echoing is held down to asserts until the end of
    // the test.
    eng::SetLogEchoLevel(eng::LogKind::Assert);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2500;
    std::atomic<int> steady = 0, transient = 0, lostRemoves = 0;
    auto listener = OnRewardListener::Create([&](double) { steady.fetch_add(1, std::memory_order_relaxed); });
    std::atomic<bool> firing = true;

    // Each lap adds a handler to both events and takes the same two away again. Remove returning
    // false would mean the other thread's change had overwritten this one's add.
    auto churn = [&] {
        while (firing.load()) {
            auto id = listener->resultReward.Add([&](double) { transient.fetch_add(1, std::memory_order_relaxed); });
            auto plain = listener->result.Add([] {});
            if (!listener->resultReward.Remove(id)) ++lostRemoves;
            if (!listener->result.Remove(plain)) ++lostRemoves;
        }
    };
    std::thread game1(churn), game2(churn);
    std::vector<std::thread> sdkThreads;
    for (int t = 0; t < kThreads; ++t)
        sdkThreads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) listener->Invoke("onReward", {1.0});
        });
    // The firing threads are joined before the flag is cleared, so handlers keep coming and going
    // for as long as anything fires.
    for (auto& t : sdkThreads) t.join();
    firing = false;
    game1.join();
    game2.join();

    // Four threads with 2500 firings each must give exactly 10000, as the constructor's handler is
    // never removed. How often the transient handlers run depends on timing, so that number is not
    // checked.
    EXPECT_EQ(steady.load(), kThreads * kPerThread);
    EXPECT_EQ(lostRemoves.load(), 0);
    // With all threads joined, one more firing should raise steady to 10001 and leave transient
    // alone. A rise in transient would reveal a handler that survived its removal.
    int transientBefore = transient.load();
    listener->onReward(1.0);
    EXPECT_EQ(steady.load(), kThreads * kPerThread + 1);
    EXPECT_EQ(transient.load(), transientBefore) << "only the constructor's handler is left";
    EXPECT_TRUE(listener->result.Empty());
    eng::SetLogEchoLevel(eng::LogKind::Log);
}

}  // namespace
}  // namespace BrenloSDK
