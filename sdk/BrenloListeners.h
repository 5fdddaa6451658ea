#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/android/java_bridge.h"
#include "platform/android/proxy_event.h"
#include "sdk/Order.h"

// The listener proxies through which the native SDK answers. Each implements one interface
// nested in the SDK's Java class and turns each callback into a call of its delegate field.
// - Build them with Create (they live in shared_ptr: the SDK holds a proxy until it is done).
// - Callbacks may run on any thread; a proxy runs the delegate and then its log line on that
//   thread and takes no lock. A callback whose delegate is empty still logs.
// - Each delegate field is also an event: Add and Remove work from any thread.
// - Except for the two offerwall proxies, every Create overwrites the class's static
//   `instance` (the last one built wins); only the onIosResult entry points read it.

namespace BrenloSDK {

inline constexpr const char* kListenerInterfacePrefix = "com.brenlo.sdk.BrenloOrvix$";

template <class... Args>
using ProxyEvent = eng::android::ProxyEvent<Args...>;

// The static `instance` of a proxy class: instance.Load() is the proxy built last.
template <class T>
class LastBuilt {
public:
    static inline eng::android::SharedCell<T> instance;
};

// Init result: onResult(adid, is_organic, network, adgroup).
class SDKCallbackListener final : public eng::android::JavaProxy, public LastBuilt<SDKCallbackListener> {
public:
    using Result = ProxyEvent<std::string, bool, std::string, std::string>;
    static std::shared_ptr<SDKCallbackListener> Create(Result::Handler result = {});

    Result result;

    void onResult(const std::string& adid, bool is_organic, const std::string& network, const std::string& adgroup);
    static void onIosResult(const std::string& adid, bool is_organic, const std::string& network,
                            const std::string& adgroup);

private:
    explicit SDKCallbackListener(Result::Handler result);
};

// Guest and account login: onSuccess(code, uid), onFail(code, error).
class OnLoginListener final : public eng::android::JavaProxy, public LastBuilt<OnLoginListener> {
public:
    using Callback = ProxyEvent<int, std::string>;
    static std::shared_ptr<OnLoginListener> Create(Callback::Handler callbackOnSucess = {},
                                                   Callback::Handler callbackOnFail = {});

    Callback callbackOnSucess;
    Callback callbackOnFail;

    void onSuccess(int code, const std::string& uid);
    void onFail(int code, const std::string& error);
    // Code 1 is a success with `uid`; any other code a failure whose message is `uid`.
    static void onIosResult(int code, const std::string& uid);

private:
    OnLoginListener(Callback::Handler successHandler, Callback::Handler failHandler);
};

// Rewarded video: onReward(revenue) when the reward is earned. The SDK's older onReward()
// without revenue runs `result`, which only handlers added later fill.
class OnRewardListener final : public eng::android::JavaProxy, public LastBuilt<OnRewardListener> {
public:
    using Reward = ProxyEvent<double>;
    using Plain = ProxyEvent<>;
    static std::shared_ptr<OnRewardListener> Create(Reward::Handler resultReward = {});

    Reward resultReward;
    Plain result;
    bool hasRevenue = true;

    void onReward(double revenue);
    void onReward();
    static void onIosResult(double revenue);  // only when the instance has a reward handler

private:
    explicit OnRewardListener(Reward::Handler resultReward);
};

// Interstitial: onClosed().
class OnIntersListener final : public eng::android::JavaProxy, public LastBuilt<OnIntersListener> {
public:
    using Closed = ProxyEvent<>;
    static std::shared_ptr<OnIntersListener> Create(Closed::Handler result = {});

    Closed result;

    void onClosed();
    static void onIosResult();

private:
    explicit OnIntersListener(Closed::Handler result);
};

// Purchase: onPayed(orderCode, productId) or onError(errorCode, errorMsg). A purchase counts
// only when productId is the one the order sent; the caller checks that.
class OnPayListener final : public eng::android::JavaProxy, public LastBuilt<OnPayListener> {
public:
    using Payed = ProxyEvent<std::string, std::string>;
    using Error = ProxyEvent<int, std::string>;
    static std::shared_ptr<OnPayListener> Create(Payed::Handler callbackOnPayed = {},
                                                 Error::Handler callbackOnError = {});

    Payed callbackOnPayed;
    Error callbackOnError;

    void onPayed(const std::string& orderCode, const std::string& productId);
    void onError(int errorCode, const std::string& errorMsg);
    // An order code of "-2" is a failure carrying `productId` as its message.
    static void onIosResult(const std::string& orderCode, const std::string& productId);

private:
    OnPayListener(Payed::Handler payedHandler, Error::Handler errorHandler);
};

// Offerwall closed: onClosed(). No static instance.
class OnOfferwallListener final : public eng::android::JavaProxy {
public:
    using Closed = ProxyEvent<>;
    static std::shared_ptr<OnOfferwallListener> Create(Closed::Handler callbackClosed = {});

    Closed callbackClosed;

    void onClosed();

private:
    explicit OnOfferwallListener(Closed::Handler callbackClosed);
};

// Offerwall credits: onCredited(credits). No static instance.
class OnGetOfferwallListener final : public eng::android::JavaProxy {
public:
    using Credited = ProxyEvent<int>;
    static std::shared_ptr<OnGetOfferwallListener> Create(Credited::Handler callbackCredited = {});

    Credited callbackCredited;

    void onCredited(int credits);

private:
    explicit OnGetOfferwallListener(Credited::Handler callbackCredited);
};

// A string answer (the Google advertising id): onResult(result). Logs nothing.
class GetStringListener final : public eng::android::JavaProxy, public LastBuilt<GetStringListener> {
public:
    using Result = ProxyEvent<std::string>;
    static std::shared_ptr<GetStringListener> Create(Result::Handler rd = {});

    Result rd;

    void onResult(const std::string& result);
    static void onIosResult(const std::string& result);  // only when the instance has a handler

private:
    explicit GetStringListener(Result::Handler rd);
};

// Cash-out options: onResult(json), a JSON array of CashOutData. Logs nothing, except an
// unreadable list, which reaches no handler.
class GetGoldCashOutListener final : public eng::android::JavaProxy, public LastBuilt<GetGoldCashOutListener> {
public:
    using Result = ProxyEvent<std::vector<CashOutData>>;
    static std::shared_ptr<GetGoldCashOutListener> Create(Result::Handler rd = {});

    Result rd;

    void onResult(const std::string& json);
    static void onIosResult(const std::string& json);

private:
    explicit GetGoldCashOutListener(Result::Handler rd);
};

// Cash-out result: onResult(isok).
class CashoutCallbackListener final : public eng::android::JavaProxy, public LastBuilt<CashoutCallbackListener> {
public:
    using Result = ProxyEvent<bool>;
    static std::shared_ptr<CashoutCallbackListener> Create(Result::Handler result = {});

    Result result;

    void onResult(bool isok);
    static void onIosResult(bool isok);

private:
    explicit CashoutCallbackListener(Result::Handler result);
};

}  // namespace BrenloSDK
