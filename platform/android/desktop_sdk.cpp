/*
 * Stands in for the Java SDK class on desktop. CallStatic logs a call and runs its handler from
 * the method table on the caller's thread; a handler that owes an answer queues a task, and one
 * worker thread delivers it to the listener once its delay has passed. Delays, outcomes and values
 * come from a JSON settings file over built-in defaults. One mutex guards settings, tasks, log and
 * login state, and it is released while callbacks run, so they may call the SDK again. The clock
 * can be switched to manual, and WaitIdle waits for the worker to catch up.
 */
#include "platform/android/desktop_sdk.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/engine/log.h"

namespace eng::android {
namespace {

// The "$" is Java's separator for nested classes; Expect appends the listener's short name and
// compares the result with the proxy's full interface name.
constexpr const char* kInterfacePrefix = "com.brenlo.sdk.BrenloOrvix$";

// Behaviour of one ad placement key.
struct AdRule {
    // Only answers the readiness queries. Showing an ad does not look at it, so an ad reported as
    // not ready still calls back if it is shown.
    bool ready = true;
    // "once" calls back after delayMs and "late" after lateMs, while "never" leaves the caller
    // without any callback.
    std::string outcome = "once";  // once | never | late
    int delayMs = 500;
    int lateMs = 3000;
    double revenue = 0.0;
    bool withRevenue = true;  // rewarded only: onReward(revenue) or onReward()
};

struct AdSettings {
    AdRule defaults;
    std::map<std::string, AdRule, std::less<>> keys;

    // Returns a reference into this object. Callers that use it on a temporary SettingsCopy() must
    // copy the rule or field within the same expression, as ShowReward does.
    const AdRule& For(std::string_view key) const {
        auto it = keys.find(key);
        return it == keys.end() ? defaults : it->second;
    }
};

struct Settings {
    // init
    int initDelayMs = 300;
    std::string adid = "00000000-0000-0000-0000-000000000000";
    bool isOrganic = true;
    std::string network = "Organic";
    std::string adgroup;
    std::string adjustId;
    // login
    int loginDelayMs = 100;
    // How many logins fail after each Configure: with 2, the first two report onFail and the third
    // succeeds.
    int loginFailFirst = 0;
    int loginFailCode = -1;
    std::string loginFailError = "guest login failed";
    // ads
    AdSettings rewarded;
    AdSettings interstitial;
    // pay
    bool canPay = true;
    std::string payOutcome = "success";  // success | fail | otherProduct | otherOrder | never
    int payDelayMs = 300;
    int payErrorCode = 1;
    std::string payErrorMsg = "purchase cancelled";
    std::string payOtherProductId = "other.product";
    std::string payOtherOrderCode = "other-order";
    // cash-out and offerwall, which only the developer demo uses
    int offerwallCredits = 0;
    bool cashOutOk = true;
    std::string cashOutOptions = "[]";
    std::string callLogFile;
};

// Reads typed keys of one settings object; a wrong type keeps the built-in value.
class Reader {
public:
    // A null object means the section is absent: every read then keeps the built-in value without
    // a warning. A section of the wrong type is reported once and then treated the same way.
    Reader(const Json* object, std::string where, bool& ok) : object_(object), where_(std::move(where)), ok_(ok) {
        if (object_ && !object_->is_object()) {
            Bad("", "is not an object");
            object_ = nullptr;
        }
    }

    template <class T> void Get(const char* key, T& out) {
        const Json* v = Find(key);
        if (!v) return;
        bool fits;
        // An int takes only whole JSON numbers, so 300.0 is refused, while a double takes 5 as
        // well as 5.0.
        if constexpr (std::is_same_v<T, bool>) fits = v->is_boolean();
        else if constexpr (std::is_same_v<T, int>) fits = v->is_number_integer();
        else if constexpr (std::is_same_v<T, double>) fits = v->is_number();
        else fits = v->is_string();
        if (!fits) return Bad(key, "has the wrong type");
        out = v->get<T>();
    }

    void GetChoice(const char* key, std::string& out, std::initializer_list<const char*> choices) {
        // Reads into a copy, so a string outside the choices never reaches the setting.
        std::string value = out;
        Get(key, value);
        if (std::none_of(choices.begin(), choices.end(), [&](const char* c) { return value == c; }))
            return Bad(key, "is not one of the known outcomes");
        out = value;
    }

    const Json* Find(const char* key) const {
        if (!object_) return nullptr;
        auto it = object_->find(key);
        return it == object_->end() ? nullptr : &*it;
    }

    // Children extend the path used in warnings, as in "rewarded.keys.<key>.delayMs", and share
    // the ok flag, so one bad value at any depth shows in the final result.
    Reader Child(const char* key) const { return Reader(Find(key), where_ + key + ".", ok_); }

    void Bad(const std::string& key, const char* what) {
        LogWarning(std::string("DesktopSdk: ") + DesktopSdk::kSettingsFile + " key " + where_ + key + " " + what +
                   ", using the built-in value");
        ok_ = false;
    }

private:
    const Json* object_;
    std::string where_;
    bool& ok_;
};

void ReadAdRule(Reader& r, AdRule& rule, bool rewarded) {
    r.Get("ready", rule.ready);
    r.GetChoice("outcome", rule.outcome, {"once", "never", "late"});
    r.Get("delayMs", rule.delayMs);
    r.Get("lateMs", rule.lateMs);
    if (rewarded) {
        r.Get("revenue", rule.revenue);
        r.Get("withRevenue", rule.withRevenue);
    }
}

void ReadAds(Reader r, AdSettings& ads, bool rewarded) {
    // The section's own values are read first because each key starts as a copy of them. With
    // delayMs 200 in the section and only "outcome": "late" under a key, that key gets 200 and
    // "late".
    ReadAdRule(r, ads.defaults, rewarded);
    const Json* keys = r.Find("keys");
    if (!keys) return;
    if (!keys->is_object()) return r.Bad("keys", "is not an object");
    for (auto& [key, value] : keys->items()) {
        AdRule rule = ads.defaults;
        Reader child = r.Child("keys").Child(key.c_str());
        ReadAdRule(child, rule, rewarded);
        ads.keys[key] = rule;
    }
}

// Returns false if any value was refused, yet still applies all the others. Missing keys do not
// count as errors.
bool ReadSettings(const Json& root, Settings& s) {
    bool ok = true;
    Reader top(&root, "", ok);
    Reader init = top.Child("init");
    init.Get("delayMs", s.initDelayMs);
    init.Get("adid", s.adid);
    init.Get("isOrganic", s.isOrganic);
    init.Get("network", s.network);
    init.Get("adgroup", s.adgroup);
    init.Get("adjustId", s.adjustId);
    Reader login = top.Child("login");
    login.Get("delayMs", s.loginDelayMs);
    login.Get("failFirst", s.loginFailFirst);
    login.Get("failCode", s.loginFailCode);
    login.Get("failError", s.loginFailError);
    ReadAds(top.Child("rewarded"), s.rewarded, true);
    ReadAds(top.Child("interstitial"), s.interstitial, false);
    Reader pay = top.Child("pay");
    pay.Get("canPay", s.canPay);
    pay.GetChoice("outcome", s.payOutcome, {"success", "fail", "otherProduct", "otherOrder", "never"});
    pay.Get("delayMs", s.payDelayMs);
    pay.Get("errorCode", s.payErrorCode);
    pay.Get("errorMsg", s.payErrorMsg);
    pay.Get("otherProductId", s.payOtherProductId);
    pay.Get("otherOrderCode", s.payOtherOrderCode);
    Reader cash = top.Child("cashOut");
    cash.Get("ok", s.cashOutOk);
    cash.Get("offerwallCredits", s.offerwallCredits);
    if (const Json* options = cash.Find("options")) {
        // Kept as JSON text, because GetGoldCashOut passes the options to its listener as a
        // string.
        if (options->is_array()) s.cashOutOptions = options->dump();
        else cash.Bad("options", "is not an array");
    }
    top.Get("callLogFile", s.callLogFile);
    return ok;
}

std::string NewUserId() {
    std::random_device device;
    std::mt19937_64 gen((std::uint64_t(device()) << 32) ^ device());
    static const char* digits = "0123456789abcdef";
    std::uint64_t bits = gen();
    // Takes four bits per digit, so the 16 digits use up exactly the 64 random bits.
    std::string id(16, '0');
    for (char& c : id) c = digits[bits & 15], bits >>= 4;
    return id;
}

std::string TrimLine(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

std::string SdkCall::Text() const {
    // A call reads "Pay(a, b)" and a callback "<- OnPayListener.onPayed(a, b)".
    std::string out = callback ? "<- " + method + "(" : method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out + ")";
}

// Shared between DesktopSdk and the worker thread. The mutex guards the changing state; methods
// ending in Locked expect it to be held, while Schedule, Record and SettingsCopy take it
// themselves. It is not recursive, so those three must not be called under it.
struct DesktopSdk::Impl {
    using Task = std::function<void()>;

    mutable std::mutex mutex;
    std::condition_variable wake;  // the worker waits here
    std::condition_variable idle;  // WaitIdle waits here
    // Sorted by due time, so the first entry is the next to run. The sequence number keeps keys
    // unique and runs tasks with the same due time in the order they were queued.
    std::map<std::pair<std::int64_t, std::uint64_t>, Task> tasks;  // (due ms, sequence)
    std::uint64_t sequence = 0;
    bool stopping = false;
    bool started = false;
    // True while a task runs. The task has left the map by then, so an empty map alone does not
    // mean idle.
    bool busy = false;
    bool manual = false;
    std::int64_t manualNow = 0;
    std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    std::thread worker;
    std::thread::id workerId;

    std::string dataFolder;
    Settings settings;
    // A point on the NowLocked clock, not a duration.
    std::int64_t initReadyAt = 0;
    int loginFailuresLeft = 0;
    bool loggedIn = false;
    std::string userId;
    std::vector<SdkCall> calls;
    JavaMethodTable methods;

    Impl() { BindMethods(); }

    // [Clock and worker] mutex held by the caller.
    std::int64_t NowLocked() const {
        if (manual) return manualNow;
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - epoch).count();
    }
    // On the manual clock, tasks due later count as idle, since they cannot run until the clock is
    // advanced. On the real clock the map has to be empty.
    bool NothingDueLocked() const {
        return !busy && (tasks.empty() || (manual && tasks.begin()->first.first > manualNow));
    }

    void Schedule(int delayMs, Task task) {
        std::lock_guard lock(mutex);
        // A negative delay counts as 0. The worker is woken because the new task may be due before
        // the one it is waiting for.
        tasks.emplace(std::make_pair(NowLocked() + std::max(delayMs, 0), sequence++), std::move(task));
        wake.notify_all();
    }

    // Takes a shared_ptr by value, so the Impl outlives its DesktopSdk for as long as this loop
    // runs, also when the destructor had to detach the thread.
    static void Run(std::shared_ptr<Impl> self) {
        std::unique_lock lock(self->mutex);
        while (!self->stopping) {
            if (self->tasks.empty()) {
                self->idle.notify_all();
                self->wake.wait(lock);
                continue;
            }
            auto first = self->tasks.begin();
            // A task due at 500 seen at 200 gives a wait of 300. After waking, the loop starts
            // over, because an earlier task, a clock change or a stop may have come in.
            std::int64_t wait = first->first.first - self->NowLocked();
            if (wait > 0) {
                self->idle.notify_all();
                // Manual time moves only through AdvanceClock and UseManualClock, and both notify,
                // so no timeout is needed.
                if (self->manual) self->wake.wait(lock);
                else self->wake.wait_for(lock, std::chrono::milliseconds(wait));
                continue;
            }
            Task task = std::move(first->second);
            self->tasks.erase(first);
            // Set before the lock is released; otherwise WaitIdle could see an empty map and
            // return while the task is still running.
            self->busy = true;
            lock.unlock();
            // An exception that left the thread function would terminate the process, so it is
            // logged and the worker goes on with the next task.
            try {
                task();
            } catch (const std::exception& e) {
                LogError(std::string("DesktopSdk: a callback threw: ") + e.what());
            } catch (...) {
                LogError("DesktopSdk: a callback threw");
            }
            task = nullptr;  // release the proxy outside the lock
            lock.lock();
            self->busy = false;
        }
        // Wakes a thread in WaitIdle once more after a stop, when no further task will do it.
        self->idle.notify_all();
    }

    // [Call log]
    void Record(SdkCall call) {
        std::lock_guard lock(mutex);
        // Needs both a file name and a data folder. The file is opened in append mode for each
        // entry, so earlier runs stay in it.
        if (!settings.callLogFile.empty() && !dataFolder.empty()) {
            std::ofstream out(dataFolder + "/" + settings.callLogFile, std::ios::app);
            if (out) out << call.Text() << '\n';
        }
        calls.push_back(std::move(call));
    }

    // Delivers one callback to a proxy on the worker thread.
    void Deliver(const std::shared_ptr<JavaProxy>& proxy, const std::string& method, const JavaArgs& args) {
        SdkCall call{proxy->ShortInterfaceName() + "." + method, {}, true};
        for (auto& a : args) call.args.push_back(a.Describe());
        // Recorded before the listener runs, so calls the listener makes appear after the callback
        // that caused them.
        Record(std::move(call));
        proxy->Invoke(method, args);
    }
    void Later(int delayMs, std::shared_ptr<JavaProxy> proxy, std::string method, JavaArgs args) {
        // The raw this is enough: tasks run only in Run, which holds a shared_ptr to the Impl.
        Schedule(delayMs, [this, proxy = std::move(proxy), method = std::move(method), args = std::move(args)] {
            Deliver(proxy, method, args);
        });
    }

    // A listener argument of the expected interface, or null with a warning.
    static std::shared_ptr<JavaProxy> Expect(const std::shared_ptr<JavaProxy>& proxy, const char* interfaceName,
                                             const char* call) {
        if (!proxy) {
            LogWarning(std::string("DesktopSdk: ") + call + " without a listener, no callback");
            return nullptr;
        }
        if (proxy->InterfaceName() != std::string(kInterfacePrefix) + interfaceName) {
            LogWarning(std::string("DesktopSdk: ") + call + " got a " + proxy->InterfaceName() + ", not a " +
                       interfaceName + "; no callback");
            return nullptr;
        }
        return proxy;
    }

    // Handlers work on a copy so that the mutex is free again when they call Later, which locks it
    // through Schedule.
    Settings SettingsCopy() const {
        std::lock_guard lock(mutex);
        return settings;
    }

    // Looks in memory first, then in the file, and only then makes a new id and writes it. An id
    // that cannot be stored is still used for this run.
    std::string UserIdLocked() {
        if (!userId.empty()) return userId;
        if (dataFolder.empty()) {
            LogWarning("DesktopSdk: no data folder, the guest user id lasts only this run");
            return userId = NewUserId();
        }
        std::string file = dataFolder + "/" + kUserIdFile;
        std::ifstream in(file);
        std::string kept;
        // A file whose first line is empty or only spaces counts as having no id and is
        // overwritten below.
        if (in && std::getline(in, kept) && !TrimLine(kept).empty()) return userId = TrimLine(kept);
        userId = NewUserId();
        std::ofstream out(file, std::ios::trunc);
        if (!(out << userId << '\n')) LogWarning("DesktopSdk: cannot write " + file + ", the guest user id lasts only this run");
        return userId;
    }

    // [Static methods of the Java class]
    void InitState(const std::shared_ptr<JavaProxy>& listener, const char* call) {
        auto target = Expect(listener, "BrenloOrvixListener", call);
        if (!target) return;
        Settings s;
        std::int64_t delay;
        {
            std::lock_guard lock(mutex);
            s = settings;
            // Only the rest of the start-up delay is waited for: with initDelayMs 300, a call 100
            // ms after Configure is answered in 200 ms, and one after 300 ms without further
            // delay.
            delay = std::max<std::int64_t>(initReadyAt - NowLocked(), 0);
        }
        Later(int(delay), target, "onResult", {s.adid, s.isOrganic, s.network, s.adgroup});
    }

    void GuestLogin(const std::shared_ptr<JavaProxy>& listener, const char* call) {
        auto target = Expect(listener, "OnLoginCallback", call);
        bool fail;
        Settings s;
        std::string uid;
        {
            // The failure counter and the login state change at the call, before the delayed
            // callback and even when the listener was refused. CheckLogin thus turns true ahead of
            // onSuccess.
            std::lock_guard lock(mutex);
            s = settings;
            fail = loginFailuresLeft > 0;
            if (fail) --loginFailuresLeft;
            else {
                uid = UserIdLocked();
                loggedIn = true;
            }
        }
        if (!target) return;
        if (fail) Later(s.loginDelayMs, target, "onFail", {s.loginFailCode, s.loginFailError});
        else Later(s.loginDelayMs, target, "onSuccess", {1, uid});
    }

    void ShowAd(const AdRule& rule, std::shared_ptr<JavaProxy> target, std::string method, JavaArgs args) {
        if (!target || rule.outcome == "never") return;
        Later(rule.outcome == "late" ? rule.lateMs : rule.delayMs, std::move(target), std::move(method), std::move(args));
    }

    // withRevenue selects between the two forms of onReward, the one with the amount and the one
    // without arguments.
    void ShowReward(const std::string& key, const std::shared_ptr<JavaProxy>& listener) {
        AdRule rule = SettingsCopy().rewarded.For(key);
        auto target = Expect(listener, "OnRewardRevListener", "ShowRewardVideoAd");
        if (rule.withRevenue) ShowAd(rule, target, "onReward", {rule.revenue});
        else ShowAd(rule, target, "onReward", {});
    }

    void ShowInterstitial(const std::string& key, const std::shared_ptr<JavaProxy>& listener) {
        AdRule rule = SettingsCopy().interstitial.For(key);
        ShowAd(rule, Expect(listener, "OnInterstitialListener", "ShowInterstitialAd"), "onClosed", {});
    }

    void Pay(const std::string& orderJson, const std::shared_ptr<JavaProxy>& listener) {
        auto target = Expect(listener, "OnPayListener", "Pay");
        Settings s = SettingsCopy();
        if (!target || s.payOutcome == "never") return;
        // Anything but an object with a string productId is answered with onError and code -1. The
        // configured outcome plays no part then, except "never", which has already returned.
        Json order = ParseJson(orderJson);
        if (!order.is_object() || !order.contains("productId") || !order["productId"].is_string()) {
            LogWarning("DesktopSdk: Pay got an order that is not a JSON object with a productId");
            return Later(s.payDelayMs, target, "onError", {-1, "bad order"});
        }
        std::string productId = order["productId"].get<std::string>();
        // The order code echoes devOrderCode when that is a non-empty string; otherwise this fixed
        // one is reported.
        std::string orderCode = "desktop-order";
        if (auto it = order.find("devOrderCode"); it != order.end() && it->is_string() && !it->get<std::string>().empty())
            orderCode = it->get<std::string>();
        // "otherProduct" and "otherOrder" still report a payment, but swap one of the two values,
        // so the caller's matching of order and product can be tried out.
        if (s.payOutcome == "fail") Later(s.payDelayMs, target, "onError", {s.payErrorCode, s.payErrorMsg});
        else if (s.payOutcome == "otherProduct") Later(s.payDelayMs, target, "onPayed", {orderCode, s.payOtherProductId});
        else if (s.payOutcome == "otherOrder") Later(s.payDelayMs, target, "onPayed", {s.payOtherOrderCode, productId});
        else Later(s.payDelayMs, target, "onPayed", {orderCode, productId});
    }

    void BindMethods();
};

void DesktopSdk::Impl::BindMethods() {
    using P = std::shared_ptr<JavaProxy>;
    using S = std::string;
    // Entries are told apart by parameter types as well as by name, so each Java overload has its
    // own line. The lambdas hold a raw this because the table belongs to the Impl; a shared_ptr
    // would make it keep itself alive.
    auto& m = methods;
    auto nothing = [] {};

    m.Add<void, P>("GetInitState", [this](P l) { InitState(l, "GetInitState"); });
    // The configuration string is ignored; init answers just like GetInitState.
    m.Add<void, S, P>("init", [this](const S&, P l) { InitState(l, "init"); });
    m.Add<void>("InitAds", nothing);
    m.Add<void, P>("GuestLogin", [this](P l) { GuestLogin(l, "GuestLogin"); });
    m.Add<void, bool, P>("Login", [this](bool, P l) { GuestLogin(l, "Login"); });
    m.Add<bool>("CheckLogin", [this] {
        std::lock_guard lock(mutex);
        return loggedIn;
    });
    m.Add<void>("Logout", [this] {
        std::lock_guard lock(mutex);
        loggedIn = false;
    });

    m.Add<void, int, int, bool, int, int>("CreateBanner", [](int, int, bool, int, int) {});
    m.Add<void>("ClearBanner", nothing);
    m.Add<void>("ShowOpenAd", nothing);
    m.Add<void>("LoadOpenAd", nothing);
    m.Add<void>("showMediationDebugger", nothing);
    m.Add<void, S, S, S>("Event", [](const S&, const S&, const S&) {});

    m.Add<bool, S>("RewardAdIsReady", [this](const S& key) { return SettingsCopy().rewarded.For(key).ready; });
    m.Add<void, S, P>("ShowRewardVideoAd", [this](const S& key, P l) { ShowReward(key, l); });
    m.Add<bool, S>("InterstitialIsReady", [this](const S& key) { return SettingsCopy().interstitial.For(key).ready; });
    // The extra bool of the interstitial overloads has no effect here; both forms follow the same
    // rule for the key.
    m.Add<bool, S, bool>("InterstitialIsReady",
                         [this](const S& key, bool) { return SettingsCopy().interstitial.For(key).ready; });
    m.Add<void, S, P>("ShowInterstitialAd", [this](const S& key, P l) { ShowInterstitial(key, l); });
    m.Add<void, S, bool, P>("ShowInterstitialAd", [this](const S& key, bool, P l) { ShowInterstitial(key, l); });

    m.Add<void, S, P>("Pay", [this](const S& order, P l) { Pay(order, l); });
    m.Add<bool>("CanPay", [this] { return SettingsCopy().canPay; });
    m.Add<void>("GGAppReview", nothing);
    m.Add<void, std::vector<std::int64_t>>("Vibrator", [](const std::vector<std::int64_t>&) {});
    m.Add<S>("GetAdjustIdFromLocal", [this] { return SettingsCopy().adjustId; });
    m.Add<void, P>("GetGoogleAdid", [this](P l) {
        Settings s = SettingsCopy();
        if (auto t = Expect(l, "OnGetStringListener", "GetGoogleAdid")) Later(s.loginDelayMs, t, "onResult", {s.adid});
    });

    m.Add<void, int, P>("ShowOfferwall", [this](int, P l) {
        Settings s = SettingsCopy();
        // These calls have no delay settings of their own. The offerwall closes after the
        // interstitial default delay, queries use the login delay, and CashOut uses the pay delay.
        if (auto t = Expect(l, "OnOfferwallListener", "ShowOfferwall")) Later(s.interstitial.defaults.delayMs, t, "onClosed", {});
    });
    m.Add<void, int, P>("GetOfferwall", [this](int, P l) {
        Settings s = SettingsCopy();
        if (auto t = Expect(l, "OnGetOfferwallListener", "GetOfferwall"))
            Later(s.loginDelayMs, t, "onCredited", {s.offerwallCredits});
    });
    m.Add<void, S, int, int, int, double, P>("CashOut", [this](const S&, int, int, int, double, P l) {
        Settings s = SettingsCopy();
        if (auto t = Expect(l, "BrenloCashoutListener", "CashOut")) Later(s.payDelayMs, t, "onResult", {s.cashOutOk});
    });
    m.Add<void, P>("GetGoldCashOut", [this](P l) {
        Settings s = SettingsCopy();
        if (auto t = Expect(l, "OnGetGoldCashOutListener", "GetGoldCashOut"))
            Later(s.loginDelayMs, t, "onResult", {s.cashOutOptions});
    });
    m.Add<void, S, S, S, int, double>("PostCashOut", [](const S&, const S&, const S&, int, double) {});
}

DesktopSdk::DesktopSdk() : impl_(std::make_shared<Impl>()) {}

DesktopSdk::~DesktopSdk() {
    std::map<std::pair<std::int64_t, std::uint64_t>, Impl::Task> dropped;  // freed outside the lock
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        // Pending callbacks are dropped, not delivered. The swap also leaves the map empty, so the
        // worker finds nothing more to run.
        dropped.swap(impl_->tasks);
    }
    impl_->wake.notify_all();
    // Not joinable means Start never launched the worker, so there is nothing to wait for.
    if (!impl_->worker.joinable()) return;
    // The last owner may be a callback on the worker itself; the worker then ends on its own.
    if (impl_->worker.get_id() == std::this_thread::get_id()) impl_->worker.detach();
    else impl_->worker.join();
}

void DesktopSdk::SetDataFolder(std::string folder) {
    std::lock_guard lock(impl_->mutex);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    impl_->dataFolder = std::move(folder);
    // Forgets the cached id, so that the next request reads the one kept in the new folder.
    impl_->userId.clear();
}

// A second call does nothing, so later changes to the settings file need Configure. The file is
// read without the lock, which Configure takes itself.
void DesktopSdk::Start() {
    std::string folder;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->started) return;
        folder = impl_->dataFolder;
    }
    Json settings = Json::object();
    if (folder.empty()) {
        LogWarning("DesktopSdk: no data folder set, using the built-in behaviour");
    } else {
        std::string file = folder + "/" + kSettingsFile;
        std::ifstream in(file);
        if (!in) {
            Log("DesktopSdk: no " + std::string(kSettingsFile) + " in " + folder + ", using the built-in behaviour");
        } else {
            std::stringstream text;
            text << in.rdbuf();
            settings = ParseJson(text.str());
            if (settings.is_discarded() || !settings.is_object()) {
                LogWarning("DesktopSdk: " + file + " is not a JSON object, using the built-in behaviour");
                settings = Json::object();
            }
        }
    }
    Configure(settings);
    std::lock_guard lock(impl_->mutex);
    impl_->started = true;
    // The thread gets its own shared_ptr to the Impl. It blocks on the mutex until this function
    // returns, so workerId is set before any callback runs.
    impl_->worker = std::thread(&Impl::Run, impl_);
    impl_->workerId = impl_->worker.get_id();
}

std::shared_ptr<DesktopSdk> DesktopSdk::Install(std::string dataFolder) {
    auto sdk = std::make_shared<DesktopSdk>();
    sdk->SetDataFolder(std::move(dataFolder));
    sdk->Start();
    // Registered last, so calls that arrive through the class name find the settings loaded and
    // the worker running.
    RegisterJavaClass(kClassName, sdk);
    return sdk;
}

void DesktopSdk::Uninstall() { UnregisterJavaClass(kClassName, this); }

// Starts from the built-in values each time: a key left out returns to its default, not to its
// previous value. The init delay and the count of failing logins start over, while callbacks
// already queued keep their old delay and arguments.
bool DesktopSdk::Configure(const Json& settings) {
    Settings parsed;
    bool ok = ReadSettings(settings, parsed);
    std::lock_guard lock(impl_->mutex);
    impl_->settings = std::move(parsed);
    impl_->initReadyAt = impl_->NowLocked() + std::max(impl_->settings.initDelayMs, 0);
    impl_->loginFailuresLeft = std::max(impl_->settings.loginFailFirst, 0);
    return ok;
}

void DesktopSdk::UseManualClock(bool manual) {
    std::lock_guard lock(impl_->mutex);
    if (manual == impl_->manual) return;
    // The manual clock starts at the current real time, so queued tasks keep their remaining
    // delay: one due in 300 ms needs an advance of 300.
    impl_->manualNow = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - impl_->epoch).count();
    impl_->manual = manual;
    impl_->wake.notify_all();
}

void DesktopSdk::AdvanceClock(std::chrono::milliseconds by) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->manual) return LogWarning("DesktopSdk: AdvanceClock needs UseManualClock(true)");
    // Negative steps count as 0; the manual clock does not run backwards.
    impl_->manualNow += std::max<std::int64_t>(by.count(), 0);
    impl_->wake.notify_all();
}

void DesktopSdk::WaitIdle() {
    std::unique_lock lock(impl_->mutex);
    // A callback runs with busy set, so waiting here on the worker would wait for itself forever.
    if (std::this_thread::get_id() == impl_->workerId) return LogError("DesktopSdk: WaitIdle called from a callback");
    if (!impl_->started) return LogError("DesktopSdk: WaitIdle before Start");
    impl_->idle.wait(lock, [&] { return impl_->NothingDueLocked(); });
}

std::vector<SdkCall> DesktopSdk::Calls() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->calls;
}

std::vector<SdkCall> DesktopSdk::CallsTo(std::string_view method) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<SdkCall> out;
    for (auto& c : impl_->calls)
        if (!c.callback && c.method == method) out.push_back(c);
    return out;
}

void DesktopSdk::ClearCalls() {
    std::lock_guard lock(impl_->mutex);
    impl_->calls.clear();
}

std::string DesktopSdk::GuestUserId() {
    std::lock_guard lock(impl_->mutex);
    return impl_->UserIdLocked();
}

std::optional<JavaValue> DesktopSdk::CallStatic(std::string_view method, const JavaArgs& args) {
    // A name or argument list without a matching entry gives nullopt and is not logged.
    if (!impl_->methods.Has(method, args)) return std::nullopt;
    SdkCall call{std::string(method), {}, false};
    // The init configuration carries the app key and tokens; they stay out of the log.
    for (std::size_t i = 0; i < args.size(); ++i)
        call.args.push_back(method == "init" && i == 0 ? "<config>" : args[i].Describe());
    // Logged before the handler runs, so a call comes ahead of its callbacks in the log even with
    // a delay of 0. No lock is held here, because Record and many handlers take it themselves.
    impl_->Record(std::move(call));
    return impl_->methods.Call(method, args);
}

}  // namespace eng::android
