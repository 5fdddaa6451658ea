/*
 * Connects the callbacks that Java code makes on an interface proxy to C++ event fields. A
 * constructor gives the base class the interface name and registers a lambda for each Java method;
 * the lambda calls the member function for that event, which runs the delegate field and in most
 * classes then writes a log line. Create builds the proxy and, except in the two offerwall
 * classes, also stores it in the static cell of its class. The static onIosResult functions are a
 * second way in: they load that cell and call the same member functions, so a Create has to come
 * before them.
 */
#include "sdk/BrenloListeners.h"

#include <utility>

#include "platform/engine/log.h"
#include "sdk/BrenloFormat.h"

namespace BrenloSDK {
namespace {

// Builds the binary name of a nested Java interface: the prefix ends in `$`, the JVM's separator
// between outer and nested class, so "OnPayListener" gives a name ending in `$OnPayListener`. The
// names passed in belong to the Java side and can differ from the C++ class, as
// "OnRewardRevListener" does for OnRewardListener.
std::string Interface(const char* name) { return std::string(kListenerInterfacePrefix) + name; }

// Runs after the shared_ptr has taken ownership, so the cell and the caller of Create share one
// proxy. Storing replaces the proxy of an earlier Create, and later onIosResult calls go to the
// new one.
template <class T>
std::shared_ptr<T> Publish(std::shared_ptr<T> proxy) {
    T::instance.Store(proxy);
    return proxy;
}

// onIosResult with no proxy built yet has nothing to forward to.
template <class T>
std::shared_ptr<T> InstanceOr(const char* className) {
    // Loaded once into a local shared_ptr: the caller tests and uses this same pointer, and it
    // keeps the proxy alive through the callback even if another Create replaces the instance
    // meanwhile.
    auto current = T::instance.Load();
    if (!current) eng::LogWarning(std::string(className) + ": onIosResult before any listener was built");
    return current;
}

}  // namespace

using eng::Log;
using detail::BoolText;
using detail::NumberText;

// [SDKCallbackListener]
SDKCallbackListener::SDKCallbackListener(Result::Handler handler)
    : JavaProxy(Interface("BrenloOrvixListener")), result(std::move(handler)) {
    // The template arguments list the Java parameter types in order and must match the interface
    // method. The lambda holds a bare `this`, as no shared_ptr to the object exists yet during
    // construction, so it is valid only as long as the proxy lives.
    Method<std::string, bool, std::string, std::string>(
        "onResult", [this](const std::string& adid, bool organic, const std::string& network, const std::string& adgroup) {
            onResult(adid, organic, network, adgroup);
        });
}

std::shared_ptr<SDKCallbackListener> SDKCallbackListener::Create(Result::Handler result) {
    // Uses `new` because the constructor is private, which std::make_shared could not reach.
    return Publish(std::shared_ptr<SDKCallbackListener>(new SDKCallbackListener(std::move(result))));
}

void SDKCallbackListener::onResult(const std::string& adid, bool is_organic, const std::string& network,
                                   const std::string& adgroup) {
    result(adid, is_organic, network, adgroup);
    Log(std::string("SDKCallbackListener_onResult: is_organic=") + BoolText(is_organic));
}

void SDKCallbackListener::onIosResult(const std::string& adid, bool is_organic, const std::string& network,
                                      const std::string& adgroup) {
    // With no proxy the result is dropped after the warning; it is not kept for a listener built
    // later.
    if (auto target = InstanceOr<SDKCallbackListener>("SDKCallbackListener"))
        target->onResult(adid, is_organic, network, adgroup);
}

// [OnLoginListener]
OnLoginListener::OnLoginListener(Callback::Handler successHandler, Callback::Handler failHandler)
    : JavaProxy(Interface("OnLoginCallback")), callbackOnSucess(std::move(successHandler)), callbackOnFail(std::move(failHandler)) {
    // Both Java methods take the same types, so the method name alone separates success from
    // failure.
    Method<int, std::string>("onSuccess", [this](int code, const std::string& uid) { onSuccess(code, uid); });
    Method<int, std::string>("onFail", [this](int code, const std::string& error) { onFail(code, error); });
}

std::shared_ptr<OnLoginListener> OnLoginListener::Create(Callback::Handler callbackOnSucess,
                                                         Callback::Handler callbackOnFail) {
    return Publish(std::shared_ptr<OnLoginListener>(
        new OnLoginListener(std::move(callbackOnSucess), std::move(callbackOnFail))));
}

void OnLoginListener::onSuccess(int code, const std::string& uid) {
    callbackOnSucess(code, uid);
    Log("OnLoginListener_onSuccess ");
}

void OnLoginListener::onFail(int code, const std::string& error) {
    callbackOnFail(code, error);
    Log("OnLoginListener_onFail ");
}

void OnLoginListener::onIosResult(int code, const std::string& uid) {
    // Logged before the lookup, so the answer leaves a trace even when there is no proxy to
    // receive it.
    Log("onIosResult : " + std::to_string(code) + " " + uid);
    auto target = InstanceOr<OnLoginListener>("OnLoginListener");
    if (!target) return;
    // For example, (1, "u7") runs onSuccess(1, "u7"), while (0, "timeout") runs onFail(0,
    // "timeout").
    if (code == 1) target->onSuccess(1, uid);
    else target->onFail(code, uid);
}

// [OnRewardListener]
OnRewardListener::OnRewardListener(Reward::Handler handler)
    : JavaProxy(Interface("OnRewardRevListener")), resultReward(std::move(handler)) {
    // Java overloads share the name "onReward"; the parameter list, one double or nothing, decides
    // which member function runs.
    Method<double>("onReward", [this](double revenue) { onReward(revenue); });
    Method<>("onReward", [this] { onReward(); });
}

std::shared_ptr<OnRewardListener> OnRewardListener::Create(Reward::Handler resultReward) {
    return Publish(std::shared_ptr<OnRewardListener>(new OnRewardListener(std::move(resultReward))));
}

void OnRewardListener::onReward(double revenue) {
    resultReward(revenue);
    // NumberText keeps the log format uniform: a revenue of 0.00001 is printed as 1E-05.
    Log("OnRewardListener_onReward: " + NumberText(revenue));
}

void OnRewardListener::onReward() {
    // Create fills only resultReward, so this event stays empty until a handler is added to the
    // field.
    result();
    Log("OnRewardListener_onReward ");
}

void OnRewardListener::onIosResult(double revenue) {
    auto target = InstanceOr<OnRewardListener>("OnRewardListener");
    // The check covers handlers added after Create too. Without any, the call ends here and the
    // log line of onReward is skipped as well; a missing proxy, by contrast, has already caused a
    // warning.
    if (target && !target->resultReward.Empty()) target->onReward(revenue);
}

// [OnIntersListener]
OnIntersListener::OnIntersListener(Closed::Handler handler)
    : JavaProxy(Interface("OnInterstitialListener")), result(std::move(handler)) {
    Method<>("onClosed", [this] { onClosed(); });
}

std::shared_ptr<OnIntersListener> OnIntersListener::Create(Closed::Handler result) {
    return Publish(std::shared_ptr<OnIntersListener>(new OnIntersListener(std::move(result))));
}

void OnIntersListener::onClosed() {
    result();
    Log("OnIntersListener_onClosed ");
}

void OnIntersListener::onIosResult() {
    if (auto target = InstanceOr<OnIntersListener>("OnIntersListener")) target->onClosed();
}

// [OnPayListener]
OnPayListener::OnPayListener(Payed::Handler payedHandler, Error::Handler errorHandler)
    : JavaProxy(Interface("OnPayListener")), callbackOnPayed(std::move(payedHandler)),
      callbackOnError(std::move(errorHandler)) {
    Method<std::string, std::string>("onPayed", [this](const std::string& orderCode, const std::string& productId) {
        onPayed(orderCode, productId);
    });
    // onPayed passes two strings, but onError starts with an int, so the two registrations need
    // different type lists.
    Method<int, std::string>("onError", [this](int code, const std::string& msg) { onError(code, msg); });
}

std::shared_ptr<OnPayListener> OnPayListener::Create(Payed::Handler callbackOnPayed, Error::Handler callbackOnError) {
    return Publish(
        std::shared_ptr<OnPayListener>(new OnPayListener(std::move(callbackOnPayed), std::move(callbackOnError))));
}

void OnPayListener::onPayed(const std::string& orderCode, const std::string& productId) {
    callbackOnPayed(orderCode, productId);
    Log("OnPayListener_onPayed ");
}

void OnPayListener::onError(int errorCode, const std::string& errorMsg) {
    callbackOnError(errorCode, errorMsg);
    Log("OnPayListener_onError ");
}

void OnPayListener::onIosResult(const std::string& orderCode, const std::string& productId) {
    Log("onIosResult_onPayed : " + orderCode);
    auto target = InstanceOr<OnPayListener>("OnPayListener");
    if (!target) return;
    // The order code is text, so the failure marker is compared as text and handed on as the
    // number -2: ("-2", "cancelled") becomes onError(-2, "cancelled").
    if (orderCode == "-2") target->onError(-2, productId);
    else target->onPayed(orderCode, productId);
}

// [OnOfferwallListener]
OnOfferwallListener::OnOfferwallListener(Closed::Handler handler)
    : JavaProxy(Interface("OnOfferwallListener")), callbackClosed(std::move(handler)) {
    Method<>("onClosed", [this] { onClosed(); });
}

std::shared_ptr<OnOfferwallListener> OnOfferwallListener::Create(Closed::Handler callbackClosed) {
    // Not published, so no static cell keeps this proxy alive: its lifetime depends on the
    // returned pointer and its copies.
    return std::shared_ptr<OnOfferwallListener>(new OnOfferwallListener(std::move(callbackClosed)));
}

void OnOfferwallListener::onClosed() {
    callbackClosed();
    Log("OnOfferwallListener_onClosed ");
}

// [OnGetOfferwallListener]
OnGetOfferwallListener::OnGetOfferwallListener(Credited::Handler handler)
    : JavaProxy(Interface("OnGetOfferwallListener")), callbackCredited(std::move(handler)) {
    Method<int>("onCredited", [this](int credits) { onCredited(credits); });
}

std::shared_ptr<OnGetOfferwallListener> OnGetOfferwallListener::Create(Credited::Handler callbackCredited) {
    // As with the other offerwall proxy, the result is not stored in a static cell, and there is
    // no onIosResult to look for it.
    return std::shared_ptr<OnGetOfferwallListener>(new OnGetOfferwallListener(std::move(callbackCredited)));
}

void OnGetOfferwallListener::onCredited(int credits) {
    callbackCredited(credits);
    Log("OnGetOfferwallListener_onCredited ");
}

// [GetStringListener]
GetStringListener::GetStringListener(Result::Handler handler)
    : JavaProxy(Interface("OnGetStringListener")), rd(std::move(handler)) {
    Method<std::string>("onResult", [this](const std::string& value) { onResult(value); });
}

std::shared_ptr<GetStringListener> GetStringListener::Create(Result::Handler rd) {
    return Publish(std::shared_ptr<GetStringListener>(new GetStringListener(std::move(rd))));
}

void GetStringListener::onResult(const std::string& result) { rd(result); }

void GetStringListener::onIosResult(const std::string& result) {
    auto target = InstanceOr<GetStringListener>("GetStringListener");
    // An instance without a handler is passed over silently; only a missing instance is warned
    // about.
    if (target && !target->rd.Empty()) target->onResult(result);
}

// [GetGoldCashOutListener]
GetGoldCashOutListener::GetGoldCashOutListener(Result::Handler handler)
    : JavaProxy(Interface("OnGetGoldCashOutListener")), rd(std::move(handler)) {
    Method<std::string>("onResult", [this](const std::string& json) { onResult(json); });
}

std::shared_ptr<GetGoldCashOutListener> GetGoldCashOutListener::Create(Result::Handler rd) {
    return Publish(std::shared_ptr<GetGoldCashOutListener>(new GetGoldCashOutListener(std::move(rd))));
}

// The text is wrapped before parsing, so `[]` becomes `{"list":[]}`. An empty string becomes
// `{"list":}`, which is not valid JSON and ends in the warning below.
void GetGoldCashOutListener::onResult(const std::string& json) {
    // The SDK sends a bare array; the record reader needs an object around it.
    eng::Json wrapped = eng::ParseJson("{\"list\":" + json + "}");
    // The discarded test comes first so that FromJson sees only parsed text. Text that does not
    // parse and a list that does not fit the record both end as an empty optional and share one
    // warning.
    auto response = wrapped.is_discarded() ? std::nullopt : Response<CashOutData>::FromJson(wrapped);
    if (!response) {
        eng::LogWarning("GetGoldCashOutListener: unreadable cash-out list, ignored");
        return;
    }
    rd(response->list);
}

void GetGoldCashOutListener::onIosResult(const std::string& json) {
    if (auto target = InstanceOr<GetGoldCashOutListener>("GetGoldCashOutListener")) target->onResult(json);
}

// [CashoutCallbackListener]
CashoutCallbackListener::CashoutCallbackListener(Result::Handler handler)
    : JavaProxy(Interface("BrenloCashoutListener")), result(std::move(handler)) {
    Method<bool>("onResult", [this](bool isok) { onResult(isok); });
}

std::shared_ptr<CashoutCallbackListener> CashoutCallbackListener::Create(Result::Handler result) {
    return Publish(std::shared_ptr<CashoutCallbackListener>(new CashoutCallbackListener(std::move(result))));
}

// Handlers run for a refused cash-out as well, so they have to look at `isok`.
void CashoutCallbackListener::onResult(bool isok) {
    result(isok);
    Log(std::string("CashoutCallbackListener_onResult: isok=") + BoolText(isok));
}

void CashoutCallbackListener::onIosResult(bool isok) {
    if (auto target = InstanceOr<CashoutCallbackListener>("CashoutCallbackListener")) target->onResult(isok);
}

}  // namespace BrenloSDK
