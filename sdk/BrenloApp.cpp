/*
 * Forwards the game's SDK requests to static methods of one Java class, and answers a few local
 * questions without it. Arguments cross as plain values: records are flattened to JSON text first,
 * and enums travel as a name or an int. Queries return the bridge's bool or string directly, while
 * operations that finish later take a listener proxy whose handlers run when the SDK answers. The
 * level-event helpers all narrow down to one overload that makes the Java call. State that lasts
 * between calls here belongs to the order-number generator.
 */
#include "sdk/BrenloApp.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <utility>

#include "platform/android/android_system.h"
#include "platform/android/java_bridge.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "sdk/BrenloFormat.h"

namespace BrenloSDK {
namespace {

// A fresh handle per call, so a class registered after start-up is found.
eng::android::JavaClass Java() { return eng::android::JavaClass("com.brenlo.sdk.BrenloOrvix"); }

// 100-nanosecond ticks of the local clock since 0001-01-01.
std::int64_t LocalTicksNow() {
    // 1970-01-01 lies 719162 days after 0001-01-01, and 719162 * 86400 seconds * 10000000 ticks
    // gives this number.
    constexpr std::int64_t kTicksAtUnixEpoch = 621355968000000000;
    constexpr std::int64_t kTicksPerMilli = 10'000;
    // The offset is widened before it is multiplied, so the whole sum runs in 64 bits. At UTC+8
    // the offset of 28800 seconds adds 288000000000 ticks.
    return kTicksAtUnixEpoch + eng::Device::NowUnixMillis() * kTicksPerMilli +
           std::int64_t(eng::Device::TimeZoneOffsetSeconds()) * 1000 * kTicksPerMilli;
}

}  // namespace

// These texts are what the SDK receives, so changing one changes the recorded event, not just a
// label.
const char* EventValueName(EventValue value) {
    switch (value) {
        case EventValue::ENTER: return "ENTER";
        case EventValue::PASS: return "PASS";
        case EventValue::FAIL: return "FAIL";
    }
    // Reached when an int outside the enumerators was cast to EventValue; such a value is reported
    // as ENTER.
    return "ENTER";
}

// [Start-up and login]
void BrenloApp::GetInitState(std::shared_ptr<SDKCallbackListener> listener) {
    // Create also publishes the wrapper as the current SDKCallbackListener, so a result arriving
    // through onIosResult takes this same path. The lambda holds its own reference to the caller's
    // listener, which therefore lives at least as long as the handler does.
    auto wrapper = SDKCallbackListener::Create(
        [listener](const std::string& adid, bool is_organic, const std::string& network, const std::string& adgroup) {
            BnlSDKInfo::Fill(adid, is_organic, network, adgroup);
            // With a null listener the SDK still gets a real proxy, and the answer still fills
            // BnlSDKInfo.
            if (listener) listener->onResult(adid, is_organic, network, adgroup);
        });
    Java().CallStatic("GetInitState", wrapper);
    // Marks that the request was made; the answer is logged by the listener.
    eng::Log("BrenloApp_GetInitState ");
}

void BrenloApp::GuestLogin(std::shared_ptr<OnLoginListener> listener) { Java().CallStatic("GuestLogin", listener); }

void BrenloApp::Login(bool canClose, std::shared_ptr<OnLoginListener> listener) {
    Java().CallStatic("Login", canClose, listener);
}

// False can mean that nobody is logged in or that the Java call could not be made.
bool BrenloApp::CheckLogin() { return Java().CallStaticBool("CheckLogin"); }

void BrenloApp::Logout() { Java().CallStatic("Logout"); }

void BrenloApp::InitAds() {
    Java().CallStatic("InitAds");
    eng::Log("BrenloApp_InitAds");
}

void BrenloApp::InitByIS(const BrenloConfigIS& config, std::shared_ptr<SDKCallbackListener> listener) {
    // Java needs the real key and tokens, so the full JSON goes here, and the log line below uses
    // the masked copy.
    Java().CallStatic("init", config.ToJson().dump(), listener);
    eng::Log("BrenloApp_Init: " + config.ToLogJson().dump());
}

// [Banner and app-open ads]
void BrenloApp::CreateBanner(int width, int height, bool isbottom, int margin, int left) {
    Java().CallStatic("CreateBanner", width, height, isbottom, margin, left);
}

void BrenloApp::ClearBanner() { Java().CallStatic("ClearBanner"); }
void BrenloApp::ShowOpenAd() { Java().CallStatic("ShowOpenAd"); }
void BrenloApp::LoadOpenAd() { Java().CallStatic("LoadOpenAd"); }
void BrenloApp::showMediationDebugger() { Java().CallStatic("showMediationDebugger"); }

// [Analytics]
void BrenloApp::CustomEvent(const std::string& name, const std::string& value) {
    // Custom and level events share one Java method, and the first argument tells them apart.
    Java().CallStatic("Event", "CUSTOM", name, value);
}

// The other level helpers end here, directly or through another overload.
void BrenloApp::LevelEvent(const std::string& name, EventValue value) {
    Java().CallStatic("Event", "LEVEL", name, EventValueName(value));
}

void BrenloApp::LevelEvent(const std::string& levelName, EventValue value, int data1) {
    LevelEvent(levelName + "|" + std::to_string(data1), value);
}

// LevelEvent("3", EventValue::FAIL, 2, 7) sends the name "3|2|7" with "FAIL".
void BrenloApp::LevelEvent(const std::string& levelName, EventValue value, int data1, int data2) {
    LevelEvent(levelName + "|" + std::to_string(data1) + "|" + std::to_string(data2), value);
}

void BrenloApp::LevelEnter(const std::string& levelName, bool isfirst) {
    // The first data value is fixed at 0 and the flag comes second, so LevelEnter("5", false)
    // sends "5|0|0".
    LevelEvent(levelName, EventValue::ENTER, 0, isfirst ? 1 : 0);
}

void BrenloApp::LevelPass(const std::string& levelName) { LevelEvent(levelName, EventValue::PASS); }

void BrenloApp::LevelPass(const std::string& levelName, int data1) {
    LevelEvent(levelName, EventValue::PASS, data1);
}

// [Ads]
bool BrenloApp::RewardAdIsReady(const std::string& eventKey) {
    return Java().CallStaticBool("RewardAdIsReady", eventKey);
}

void BrenloApp::ShowRewardVideoAd(const std::string& eventKey, std::shared_ptr<OnRewardListener> listener) {
    Java().CallStatic("ShowRewardVideoAd", eventKey, listener);
}

bool BrenloApp::InterstitialIsReady(const std::string& eventKey) {
    return Java().CallStaticBool("InterstitialIsReady", eventKey);
}

void BrenloApp::ShowInterstitialAd(const std::string& eventKey, std::shared_ptr<OnIntersListener> listener) {
    Java().CallStatic("ShowInterstitialAd", eventKey, listener);
}

// Uses the same Java method name as InterstitialIsReady; the extra true selects the overload. In
// ShowInterstitialSafeAd that flag has to stay ahead of the listener.
bool BrenloApp::InterstitialSafeIsReady(const std::string& eventKey) {
    return Java().CallStaticBool("InterstitialIsReady", eventKey, true);
}

void BrenloApp::ShowInterstitialSafeAd(const std::string& eventKey, std::shared_ptr<OnIntersListener> listener) {
    Java().CallStatic("ShowInterstitialAd", eventKey, true, listener);
}

// [Payment and store]
void BrenloApp::Pay(const Order& order, std::shared_ptr<OnPayListener> listener) {
    Java().CallStatic("Pay", order.ToJson().dump(), listener);
}

bool BrenloApp::CanPay() { return Java().CallStaticBool("CanPay"); }

void BrenloApp::AppReview() { Java().CallStatic("GGAppReview"); }

// [Other SDK services]
void BrenloApp::Vibrator(const std::vector<std::int64_t>& longArray) { Java().CallStatic("Vibrator", longArray); }

std::string BrenloApp::GetAdjustIdFromLocal() { return Java().CallStaticString("GetAdjustIdFromLocal"); }

void BrenloApp::GetGoogleAdid(std::shared_ptr<GetStringListener> listener) {
    Java().CallStatic("GetGoogleAdid", listener);
}

void BrenloApp::ShowOfferwall(OfferWallType ty, std::shared_ptr<OnOfferwallListener> listener) {
    // The enumerator's number is what Java sees, so Tapjoy goes as 1 and reordering the enum would
    // change the request.
    Java().CallStatic("ShowOfferwall", int(ty), listener);
}

void BrenloApp::GetOfferwall(OfferWallType ty, std::shared_ptr<OnGetOfferwallListener> listener) {
    Java().CallStatic("GetOfferwall", int(ty), listener);
}

void BrenloApp::Cashout(const CashOutData& data, int gold, int days, int watch, double amount,
                        std::shared_ptr<CashoutCallbackListener> listener) {
    Java().CallStatic("CashOut", data.ToJson().dump(), gold, days, watch, amount, listener);
    // NumberText keeps the amount short: 0.5 is logged as "0.5", where std::to_string would give
    // "0.500000".
    eng::Log("BrenloApp_CashOut: " + detail::NumberText(amount));
}

void BrenloApp::GetGoldCashOut(std::shared_ptr<GetGoldCashOutListener> listener) {
    Java().CallStatic("GetGoldCashOut", listener);
}

void BrenloApp::PostCashOut(const std::string& account, const std::string& name, const std::string& email,
                            CashoutType cashouttype, double amount) {
    // No listener is passed, so the caller gets no word of the outcome from this call.
    Java().CallStatic("PostCashOut", account, name, email, int(cashouttype), amount);
}

// [Local]
std::string BrenloApp::GenerateOrderNo() {
    // One generator for the process, and a tick part that only moves forward: two calls in
    // the same clock tick must still give two numbers.
    static std::atomic<std::int64_t> lastTick{0};
    // The random engine is shared by all callers and is not thread-safe, so each draw takes this
    // lock. The tick needs none, being atomic.
    static std::mutex randomMutex;
    static std::mt19937 random{std::random_device{}()};

    std::int64_t now = LocalTicksNow();
    std::int64_t previous = lastTick.load();
    std::int64_t tick;
    do {
        // With a last tick of 1000 and a clock reading 1000, or set back to 900, this yields 1001.
        // A failed exchange reloads previous, so the next round steps past the tick another thread
        // took.
        tick = std::max(now, previous + 1);
    } while (!lastTick.compare_exchange_weak(previous, tick));

    int tail;
    {
        std::lock_guard lock(randomMutex);
        tail = std::uniform_int_distribution<int>(0, 9998)(random);
    }
    // The tail is not padded, so the length varies. Uniqueness rests on the tick: present-day
    // ticks all have 18 digits, so two different ticks differ within the first 18 characters
    // whatever tails follow.
    return std::to_string(tick) + std::to_string(tail);
}

std::string BrenloApp::GetLocale() { return eng::android::ActivityLocaleCountry(); }

std::string BrenloApp::GetAndroidId() { return eng::Device::UniqueDeviceId(); }

}  // namespace BrenloSDK
