#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/BnlSDKInfo.h"
#include "sdk/BrenloAppWeb.h"
#include "sdk/BrenloConfigIS.h"
#include "sdk/BrenloListeners.h"
#include "sdk/Order.h"

namespace BrenloSDK {

enum class EventValue { ENTER = 0, PASS = 1, FAIL = 2 };  // sent by name
enum class OfferWallType { Ironsource = 0, Tapjoy = 1 };   // sent as int
enum class CashoutType { Gold = 0, Paypal = 1, Amazon = 2 };

const char* EventValueName(EventValue value);

// The game's only way into the publisher's native SDK. Each operation is one static call on
// the Java class "com.brenlo.sdk.BrenloOrvix" (a fresh class handle per call) and returns
// at once; answers come later through the listener passed with the call, possibly on the
// SDK's own thread, so a caller's handler should only queue its work for the main thread.
// - The facade keeps no game state. A missing Java class or method is logged by the bridge
//   and the operation answers false or "".
// - A null listener reaches the SDK as a Java null: the call is made, nobody hears back.
// - The SDK's web-API client (user record, server clock and its calls) is part of the facade
//   through BrenloAppWeb, whose header states its contract.
class BrenloApp final : public BrenloAppWeb {
public:
    BrenloApp() = delete;

    // [Start-up and login]
    // GetInitState wraps the caller's listener: the result first fills BnlSDKInfo, then
    // reaches the caller with the values as the SDK sent them.
    static void GetInitState(std::shared_ptr<SDKCallbackListener> listener);
    static void GuestLogin(std::shared_ptr<OnLoginListener> listener);
    static void Login(bool canClose, std::shared_ptr<OnLoginListener> listener);
    static bool CheckLogin();
    static void Logout();
    static void InitAds();
    // Manual init, obsolete: the SDK starts on its own. Logged without the app key and tokens.
    static void InitByIS(const BrenloConfigIS& config, std::shared_ptr<SDKCallbackListener> listener);

    // [Banner and app-open ads]
    static void CreateBanner(int width, int height, bool isbottom, int margin, int left);
    static void ClearBanner();
    static void ShowOpenAd();
    static void LoadOpenAd();
    static void showMediationDebugger();

    // [Analytics] Level events are sent as Event("LEVEL", name, "ENTER" | "PASS" | "FAIL");
    // the data values join the name with "|": LevelEnter("1", true) sends "1|0|1".
    static void CustomEvent(const std::string& name, const std::string& value);
    static void LevelEvent(const std::string& name, EventValue value);
    static void LevelEvent(const std::string& levelName, EventValue value, int data1);
    static void LevelEvent(const std::string& levelName, EventValue value, int data1, int data2);
    static void LevelEnter(const std::string& levelName, bool isfirst);
    static void LevelPass(const std::string& levelName);
    static void LevelPass(const std::string& levelName, int data1);

    // [Ads] Query with the placement's "_ready" key, show with its "_play" key. Each show
    // calls its listener at most once; a reward or close may never come.
    static bool RewardAdIsReady(const std::string& eventKey);
    static void ShowRewardVideoAd(const std::string& eventKey, std::shared_ptr<OnRewardListener> listener);
    static bool InterstitialIsReady(const std::string& eventKey);
    static void ShowInterstitialAd(const std::string& eventKey, std::shared_ptr<OnIntersListener> listener);
    static bool InterstitialSafeIsReady(const std::string& eventKey);
    static void ShowInterstitialSafeAd(const std::string& eventKey, std::shared_ptr<OnIntersListener> listener);

    // [Payment and store] A purchase counts only when onPayed names the order's productId.
    static void Pay(const Order& order, std::shared_ptr<OnPayListener> listener);
    static bool CanPay();
    static void AppReview();

    // [Other SDK services]
    static void Vibrator(const std::vector<std::int64_t>& longArray);
    static std::string GetAdjustIdFromLocal();
    static void GetGoogleAdid(std::shared_ptr<GetStringListener> listener);
    static void ShowOfferwall(OfferWallType ty, std::shared_ptr<OnOfferwallListener> listener);
    static void GetOfferwall(OfferWallType ty, std::shared_ptr<OnGetOfferwallListener> listener);
    static void Cashout(const CashOutData& data, int gold, int days, int watch, double amount,
                        std::shared_ptr<CashoutCallbackListener> listener);
    static void GetGoldCashOut(std::shared_ptr<GetGoldCashOutListener> listener);
    static void PostCashOut(const std::string& account, const std::string& name, const std::string& email,
                            CashoutType cashouttype, double amount);

    // [Local]
    // The client order number: local time as 100-nanosecond ticks since 0001-01-01, then a
    // random 0..9998. Unique within the process: the tick part never repeats, even within
    // one clock tick.
    static std::string GenerateOrderNo();
    // The country code of the device locale ("US"), as the platform gives it.
    static std::string GetLocale();
    // The platform's unique device identifier. Main thread only.
    static std::string GetAndroidId();
};

}  // namespace BrenloSDK
