/*
 * Exercises the desktop implementation of the Java ad, login and payment SDK through JavaClass
 * calls made by name, and compares what its listeners hear with the expected text. A test writes a
 * settings file into a folder of its own, installs the SDK on it, makes its calls and waits in
 * WaitIdle before reading any record. Callbacks arrive on a worker thread, so the recordings and
 * the state shared with handlers sit behind mutexes. Where a delay matters, a manual clock is
 * advanced by exact milliseconds, so the outcome doesn't hang on real time.
 */
#include "platform/android/desktop_sdk.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform/engine/log.h"

namespace eng::android {
namespace {

namespace fs = std::filesystem;

// A listener of any of the SDK's interfaces that records what it hears and on which thread.
class Listener final : public JavaProxy {
public:
    // The $ joins a nested interface to its outer class in a Java binary name, so a test passes
    // just the last part, such as OnPayListener. The handlers below are registered whatever that
    // part is; a listener simply hears the ones its SDK call invokes.
    explicit Listener(const std::string& interfaceName) : JavaProxy("com.brenlo.sdk.BrenloOrvix$" + interfaceName) {
        Method<std::string, bool, std::string, std::string>(
            "onResult", [this](const std::string& a, bool o, const std::string& n, const std::string& g) {
                Hear("onResult(" + a + "," + (o ? "true" : "false") + "," + n + "," + g + ")");
            });
        Method<int, std::string>("onSuccess", [this](int c, const std::string& s) { Hear(Two("onSuccess", c, s)); });
        Method<int, std::string>("onFail", [this](int c, const std::string& s) { Hear(Two("onFail", c, s)); });
        // onReward is registered twice and told apart by its arguments: a reward with revenue 0.25
        // is recorded as onReward(0.25), one without revenue as onReward().
        Method<double>("onReward", [this](double r) { Hear("onReward(" + JavaValue(r).Describe() + ")"); });
        Method<>("onReward", [this] { Hear("onReward()"); });
        Method<>("onClosed", [this] { Hear("onClosed()"); });
        Method<std::string, std::string>("onPayed", [this](const std::string& o, const std::string& p) {
            Hear("onPayed(" + o + "," + p + ")");
        });
        Method<int, std::string>("onError", [this](int c, const std::string& s) { Hear(Two("onError", c, s)); });
    }

    // Hands out a copy made under the lock, so a test can compare it while the worker may still be
    // adding entries.
    std::vector<std::string> Heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    // Runs on the SDK's thread after each callback, as a game handler would.
    std::function<void(const std::string&)> then;

private:
    // Two("onFail", -5, "offline") gives onFail(-5,offline) with no space after the comma, whereas
    // the SDK's own call log writes one there.
    static std::string Two(const char* m, int c, const std::string& s) {
        return std::string(m) + "(" + std::to_string(c) + "," + s + ")";
    }
    // The lock is released before `then` runs, so a handler may call Heard() or wait for another
    // lock without blocking on mutex_, which is not recursive. By then the entry is already
    // recorded. `then` itself has no lock: set it before the listener is handed to the SDK.
    void Hear(const std::string& what) {
        {
            std::lock_guard lock(mutex_);
            // Both lists grow under one lock, so entry i of threads_ is the thread that delivered
            // entry i of heard_.
            heard_.push_back(what);
            threads_.push_back(std::this_thread::get_id());
        }
        if (then) then(what);
    }
    std::mutex mutex_;
    std::vector<std::string> heard_;
    std::vector<std::thread::id> threads_;
};

using Strings = std::vector<std::string>;

// Holds one installed SDK at a time, on a folder that belongs to the running test alone.
class DesktopSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEchoLevel(LogKind::Error);
        // Process id and test name together keep tests that run in parallel from sharing a user id
        // or a log file. Removing the folder first clears what an aborted run with the same id may
        // have left.
        folder_ = fs::temp_directory_path() /
                  ("sdk_standin_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The SDK is uninstalled and released before its folder is deleted, so it does not go on
        // working in a folder that is gone.
        if (sdk_) sdk_->Uninstall();
        sdk_.reset();
        fs::remove_all(folder_);
        SetLogEchoLevel(LogKind::Log);
    }

    // A stand-in on the test folder whose settings file holds `settings`; delays default to 0.
    DesktopSdk& Boot(Json settings = Json::object()) {
        // operator[] adds a section the test left out, and a delay the test did set is kept.
        // Settings of just {"pay": {"outcome": "fail"}} end with pay holding that outcome plus
        // delayMs 0, and the four other sections holding delayMs 0 alone.
        for (const char* part : {"init", "login", "rewarded", "interstitial", "pay"})
            if (!settings[part].contains("delayMs")) settings[part]["delayMs"] = 0;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Install reads it.
        std::ofstream(folder_ / DesktopSdk::kSettingsFile) << settings.dump();
        // The previous instance goes first, which lets a test call Boot again to play a restart on
        // the same folder. References returned by an earlier Boot are not to be used after this.
        if (sdk_) sdk_->Uninstall();
        sdk_.reset();
        sdk_ = DesktopSdk::Install(folder_.string());
        return *sdk_;
    }
    // Makes a new handle each time, because a JavaClass keeps what it resolved when it was made;
    // one kept across Boot would not find the new SDK.
    JavaClass Sdk() { return JavaClass(DesktopSdk::kClassName); }

    fs::path folder_;
    std::shared_ptr<DesktopSdk> sdk_;
};

TEST_F(DesktopSdkTest, InitResultComesFromTheWorkerAfterItsDelay) {
    DesktopSdk& sdk = Boot({{"init", {{"adid", "ad-7"}, {"isOrganic", false}, {"network", "Sky Fall"},
                                      {"adgroup", "g1"}}}});
    sdk.UseManualClock(true);
    sdk.Configure({{"init", {{"delayMs", 200}, {"adid", "ad-7"}, {"isOrganic", false}, {"network", "Sky Fall"},
                             {"adgroup", "g1"}}}});
    auto listener = std::make_shared<Listener>("BrenloOrvixListener");
    Sdk().CallStatic("GetInitState", listener);
    // At 199 of the 200 ms the answer is still pending: WaitIdle returns all the same and nothing
    // has been heard. One more millisecond makes it due.
    sdk.AdvanceClock(std::chrono::milliseconds(199));
    sdk.WaitIdle();
    EXPECT_TRUE(listener->Heard().empty());
    sdk.AdvanceClock(std::chrono::milliseconds(1));
    sdk.WaitIdle();
    EXPECT_EQ(listener->Heard(), Strings{"onResult(ad-7,false,Sky Fall,g1)"});
    ASSERT_EQ(listener->Threads().size(), 1u);
    EXPECT_NE(listener->Threads()[0], std::this_thread::get_id());

    // Once the SDK is ready, a later ask is answered without waiting again.
    auto late = std::make_shared<Listener>("BrenloOrvixListener");
    // The clock is not advanced here, so an answer that waited for another 200 ms would leave this
    // listener empty.
    Sdk().CallStatic("GetInitState", late);
    sdk.WaitIdle();
    EXPECT_EQ(late->Heard().size(), 1u);
}

TEST_F(DesktopSdkTest, ReadinessFollowsThePlacementKey) {
    // A key's own entry wins over its section's `ready`, and other keys take the section's value.
    // Interstitials are not ready in general, so int_rename_ready gives false while
    // int_savedoll_ready gives true.
    Boot({{"rewarded", {{"ready", true}, {"keys", {{"ad_closet_ready", {{"ready", false}}}}}}},
          {"interstitial", {{"ready", false}, {"keys", {{"int_savedoll_ready", {{"ready", true}}}}}}}});
    struct Case {
        const char* method;
        JavaArgs args;
        bool ready;
    };
    const std::vector<Case> cases = {
        {"RewardAdIsReady", {"ad_unlockpart_ready"}, true},
        {"RewardAdIsReady", {"ad_closet_ready"}, false},
        {"InterstitialIsReady", {"int_rename_ready"}, false},
        {"InterstitialIsReady", {"int_savedoll_ready"}, true},
        {"InterstitialIsReady", {"int_savedoll_ready", true}, true},  // the safe variant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DescribeSignature(c.method, c.args));
        auto answer = Sdk().Call(c.method, c.args);
        // Asks whether there is an answer and whether it holds a boolean, not whether that boolean
        // is true. Without this stop the next line would dereference an empty result.
        ASSERT_TRUE(answer && answer->AsBool());
        EXPECT_EQ(*answer->AsBool(), c.ready);
    }
}

TEST_F(DesktopSdkTest, ShownAdsDeliverOnceNeverOrLate) {
    DesktopSdk& sdk = Boot();
    sdk.UseManualClock(true);
    // Each key changes one thing and takes the rest from its section: r_late keeps the revenue of
    // 0.25 but is not heard at 100 ms. Keys without an entry, such as r_once, use the section's
    // values as they are.
    sdk.Configure({{"rewarded",
                    {{"delayMs", 100},
                     {"lateMs", 1000},
                     {"revenue", 0.25},
                     {"keys",
                      {{"r_never", {{"outcome", "never"}}},
                       {"r_late", {{"outcome", "late"}}},
                       {"r_plain", {{"withRevenue", false}}}}}}},
                   {"interstitial", {{"delayMs", 100}, {"keys", {{"i_never", {{"outcome", "never"}}}}}}}});
    // byLate is the whole record at the end, not what was added since byDelay. r_once lists one
    // onReward(0.25) in both, so a second delivery would fail the case.
    struct Case {
        const char* show;
        const char* key;
        const char* interfaceName;
        Strings byDelay;   // heard after the normal delay
        Strings byLate;    // heard after the late delay
        bool safe = false;
    };
    const std::vector<Case> cases = {
        {"ShowRewardVideoAd", "r_once", "OnRewardRevListener", {"onReward(0.25)"}, {"onReward(0.25)"}},
        {"ShowRewardVideoAd", "r_never", "OnRewardRevListener", {}, {}},
        {"ShowRewardVideoAd", "r_late", "OnRewardRevListener", {}, {"onReward(0.25)"}},
        {"ShowRewardVideoAd", "r_plain", "OnRewardRevListener", {"onReward()"}, {"onReward()"}},
        {"ShowInterstitialAd", "i_once", "OnInterstitialListener", {"onClosed()"}, {"onClosed()"}},
        {"ShowInterstitialAd", "i_once", "OnInterstitialListener", {"onClosed()"}, {"onClosed()"}, true},
        {"ShowInterstitialAd", "i_never", "OnInterstitialListener", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.show) + " " + c.key);
        auto listener = std::make_shared<Listener>(c.interfaceName);
        if (c.safe) Sdk().CallStatic(c.show, c.key, true, listener);
        else Sdk().CallStatic(c.show, c.key, listener);
        sdk.AdvanceClock(std::chrono::milliseconds(100));
        sdk.WaitIdle();
        EXPECT_EQ(listener->Heard(), c.byDelay);
        // 5000 ms goes well past the late delay of 1000, so nothing of this case is still pending
        // on the shared clock when the next one starts.
        sdk.AdvanceClock(std::chrono::milliseconds(5000));
        sdk.WaitIdle();
        EXPECT_EQ(listener->Heard(), c.byLate) << "each show answers at most once";
    }
}

TEST_F(DesktopSdkTest, GuestLoginFailsNTimesThenKeepsOneUserIdAcrossRestarts) {
    Boot({{"login", {{"failFirst", 3}, {"failCode", -5}, {"failError", "offline"}}}});
    // The game retries a failed login through its main-thread queue; play that loop here.
    std::mutex queueMutex;
    std::deque<std::function<void()>> mainQueue;
    std::string uid;
    // A std::function rather than a plain lambda, so that the body can name itself for the retry.
    // Queued copies refer to this test's locals, so callbacks have to be over before the test
    // returns.
    std::function<void()> login = [&] {
        auto listener = std::make_shared<Listener>("OnLoginCallback");
        listener->then = [&](const std::string& what) {
            std::lock_guard lock(queueMutex);
            if (what.rfind("onFail", 0) == 0) mainQueue.push_back(login);
            else uid = what.substr(12, what.size() - 13);  // onSuccess(1,<uid>)
        };
        Sdk().CallStatic("GuestLogin", listener);
    };
    login();
    int frames = 0;
    // Each pass plays one frame. WaitIdle lets the worker deliver its answer, so a failure has
    // queued its retry before the queue is looked at. Passes 0, 1 and 2 each run one retry, and
    // pass 3 finds the queue empty and leaves frames at 3. The limit of 10 ends the loop if no
    // login succeeds.
    for (; frames < 10; ++frames) {
        sdk_->WaitIdle();
        std::function<void()> next;
        {
            std::lock_guard lock(queueMutex);
            if (mainQueue.empty()) break;
            next = mainQueue.front();
            mainQueue.pop_front();
        }
        next();
    }
    EXPECT_EQ(frames, 3);
    // The first attempt plus three retries.
    EXPECT_EQ(sdk_->CallsTo("GuestLogin").size(), 4u);
    int fails = 0;
    // The SDK's record holds both directions: calls made to it, and callbacks it delivered, whose
    // text starts with "<-".
    for (auto& c : sdk_->Calls())
        if (c.callback && c.method == "OnLoginCallback.onFail") {
            ++fails;
            EXPECT_EQ(c.Text(), "<- OnLoginCallback.onFail(-5, offline)");
        }
    EXPECT_EQ(fails, 3);
    ASSERT_EQ(uid.size(), 16u);
    auto checked = Sdk().Call("CheckLogin", {});
    EXPECT_TRUE(checked && *checked->AsBool());

    // These settings have no failFirst, so the first login succeeds, and the id must come from the
    // file the earlier instance left.
    Boot();  // a restart on the same data folder
    auto again = std::make_shared<Listener>("OnLoginCallback");
    Sdk().CallStatic("GuestLogin", again);
    sdk_->WaitIdle();
    EXPECT_EQ(again->Heard(), Strings{"onSuccess(1," + uid + ")"});

    fs::remove(folder_ / DesktopSdk::kUserIdFile);
    Boot();
    EXPECT_NE(sdk_->GuestUserId(), uid) << "a fresh data folder is a fresh guest";
}

TEST_F(DesktopSdkTest, PaymentOutcomes) {
    const std::string order =
        Json{{"productId", "remove_ads"}, {"devOrderCode", "63800001"}, {"serverName", "s1"}, {"user", "u"},
             {"devParams", ""}}
            .dump();
    struct Case {
        Json pay;
        std::string orderJson;
        Strings heard;
    };
    // With otherProduct the order code stays the caller's while the product differs: an order for
    // remove_ads is answered with coins. An order that is not JSON goes to onError even though the
    // outcome is set to success.
    const std::vector<Case> cases = {
        {{{"outcome", "success"}}, order, {"onPayed(63800001,remove_ads)"}},
        {{{"outcome", "otherProduct"}, {"otherProductId", "coins"}}, order, {"onPayed(63800001,coins)"}},
        {{{"outcome", "fail"}, {"errorCode", 6}, {"errorMsg", "declined"}}, order, {"onError(6,declined)"}},
        {{{"outcome", "never"}}, order, {}},
        {{{"outcome", "success"}}, "not json", {"onError(-1,bad order)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pay.dump() + " " + c.orderJson);
        Json settings{{"pay", c.pay}};
        // Every case gets a newly installed SDK with a pay delay of 0, so the calls below go
        // through sdk_ and no reference is kept between rounds.
        Boot(settings);
        auto listener = std::make_shared<Listener>("OnPayListener");
        Sdk().CallStatic("Pay", c.orderJson, listener);
        sdk_->WaitIdle();
        EXPECT_EQ(listener->Heard(), c.heard);
    }
}

TEST_F(DesktopSdkTest, RecordsEventsBannerAndReviewAndAppendsTheLogFile) {
    DesktopSdk& sdk = Boot({{"callLogFile", "sdk_calls.log"}});
    JavaClass java = Sdk();
    java.CallStatic("Event", "CUSTOM", "AutoLanguage", "en-US");
    java.CallStatic("CreateBanner", 320, 50, false, 10, 0);
    java.CallStatic("GGAppReview");
    // The record shows <config> in place of the JSON, which keeps the appkey out of both the call
    // list and the log file. The listener appears by its interface name.
    java.CallStatic("init", R"({"appkey":"k-secret"})", std::make_shared<Listener>("BrenloOrvixListener"));
    sdk.WaitIdle();
    Strings texts;
    for (auto& c : sdk.Calls()) texts.push_back(c.Text());
    const Strings expected = {"Event(CUSTOM, AutoLanguage, en-US)", "CreateBanner(320, 50, false, 10, 0)",
                              "GGAppReview()", "init(<config>, BrenloOrvixListener)",
                              "<- BrenloOrvixListener.onResult(00000000-0000-0000-0000-000000000000, true, Organic, )"};
    EXPECT_EQ(texts, expected);

    // The SDK is still installed while the file is read, so the lines must have reached it by the
    // time WaitIdle returns, not just at Uninstall.
    std::ifstream file(folder_ / "sdk_calls.log");
    Strings lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    EXPECT_EQ(lines, expected);
}

TEST_F(DesktopSdkTest, BadSettingsFallBackToTheBuiltInBehaviour) {
    // Written directly, since Boot can only produce valid JSON.
    std::ofstream(folder_ / DesktopSdk::kSettingsFile) << "{ not json";
    sdk_ = DesktopSdk::Install(folder_.string());
    auto answer = Sdk().Call("RewardAdIsReady", {"ad_spin_ready"});
    EXPECT_TRUE(answer && *answer->AsBool());

    // A string for a boolean, an unknown outcome name and a number in place of a section each have
    // to be refused; `ready` then still answers true.
    EXPECT_FALSE(sdk_->Configure({{"rewarded", {{"ready", "yes"}, {"outcome", "twice"}}}, {"login", 3}}));
    answer = Sdk().Call("RewardAdIsReady", {"ad_spin_ready"});
    EXPECT_TRUE(answer && *answer->AsBool());
    EXPECT_FALSE(Sdk().Call("ShowRewardVideoAd", {"ad_spin_play"})) << "a missing listener argument is another signature";

    // The call log stays a file of the data folder.
    for (const char* name : {"../outside.log", "/tmp/outside.log", "logs/../../outside.log", "..", "a\\b"}) {
        EXPECT_FALSE(sdk_->Configure({{"callLogFile", name}})) << name;
        // One call follows each refused name, so a log opened in spite of the refusal would leave
        // a file for the checks below to find.
        Sdk().CallStatic("GGAppReview");
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "outside.log"));
    // Also catches a file made inside the folder, which a name such as a\b could leave where a
    // backslash is an ordinary character.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        EXPECT_EQ(entry.path().filename(), DesktopSdk::kSettingsFile);
}

}  // namespace
}  // namespace eng::android
