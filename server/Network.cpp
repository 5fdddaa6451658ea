/*
 * Runs the game's server conversations: it signs requests, repeats them when no answer arrives,
 * and stores what the answers say about the account, area and clock. A typed method fills a
 * Request and hands it to Send, which signs it once and passes it to Attempt; the reply comes back
 * through a guard that rejects results of an ended session or a replaced client. The usual order
 * is Login, GetServerList, Login_Server, then saves and other area requests, since each step uses
 * values the previous one stored. State lives in the single static instance, which the callbacks
 * look up again instead of holding a pointer.
 */
#include "server/Network.h"

#include "platform/android/android_system.h"
#include "platform/crypto/url_escape.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/http/json_fields.h"
#include "server/BnlFW.h"
#include "server/BnlFWSettings.h"

namespace BrenloFW {
namespace {

// The options are lambdas, so settings and flags are read when the transport asks, not when it is
// built. That matters because this runs inside the constructor of the very instance they refer to;
// they name the static object and so stay valid after ResetInstance assigns a new one.
eng::SignedTransport::Options TransportOptions() {
    eng::SignedTransport::Options o;
    o.name = "Network";
    o.key = [] { return Config::Key(); };
    o.timeoutSeconds = [] { return BnlFWSettings::Instance().timeoutSeconds; };
    o.host = []() -> eng::Component* { return Network::instance.GetBnlFW(); };
    o.holdRequests = [] { return Network::instance.IsPauseRequest; };
    o.stopDownloads = [] { return Network::instance.Pause; };
    o.cacheFolder = [] { return eng::Device::PersistentDataPath(); };
    o.maxAnswerBytes = [] { return static_cast<std::uint64_t>(BnlFWSettings::Instance().maxAnswerBytes); };
    o.maxDownloadBytes = [] { return static_cast<std::uint64_t>(BnlFWSettings::Instance().maxDownloadBytes); };
    return o;
}

// The empty result keeps "no code" apart from real codes: it equals neither 1 nor -1, so a test
// such as != -1 is true for it.
std::optional<int> CodeOf(const eng::Json& reply) {
    std::optional<std::int64_t> code = eng::JsonInt(reply, "code");
    if (!code) return std::nullopt;
    return static_cast<int>(*code);
}

void Call(const ServerReplyCallback& callback, bool ok, const eng::Json& reply) {
    if (callback) callback(ok, reply);
}

// Both parameters are taken by value because the coroutine outlives the call; its frame keeps the
// action alive during the wait.
eng::Routine AfterSeconds(float seconds, std::function<void()> action) {
    co_await eng::WaitSeconds(seconds);
    action();
}

// Client objects and sessions draw from one counter, so no two tokens are ever equal.
std::uint64_t NextToken() {
    // The first token handed out is 1, which leaves 0 free to mean "not bound to a session" in
    // Send.
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

// One request between its attempts: signed once, so every attempt sends the same address,
// body and time.
struct Attempts {
    std::string address;  // without the signed query: safe to log
    std::string url;
    std::int64_t time = 0;
    Form body;
    std::string cachekey;
    std::uint64_t tries = 1;  // 2^retry, capped
    // Posts started so far, counting the one in progress; compared with tries to decide whether
    // another may follow.
    std::uint64_t made = 0;
    std::function<bool()> current;  // false once the request's session has ended
    eng::ReplyCallback reply;
};

Network Network::instance;

void Network::ResetInstance() {
    // The new object draws new tokens, so requests still under way from the old one fail their
    // check in Send. The area address lives outside the object and has to be cleared separately.
    instance = Network();
    ServerConfig::cur_serverurl.clear();
}

Network::Network() : transport_(TransportOptions()), client_(NextToken()), session_(NextToken()) {}

void Network::BeginSession() {
    // The new token ends pending session-bound requests, and clearing the flag closes the area
    // requests until Login_Server succeeds again.
    session_ = NextToken();
    areaSession_ = false;
}

// True means the call has been dealt with and the caller must return without sending. The failure
// goes through Later, so the callback does not run inside the caller's own call. The log line
// appears once, until a successful area login re-arms it.
bool Network::RefuseWithoutAreaSession(const ServerReplyCallback& callback) {
    if (areaSession_) return false;
    if (!warnedNoAreaSession_) {
        warnedNoAreaSession_ = true;
        eng::Log("Network: no area login yet; board, matching, upload and nickname requests fail at once");
    }
    Later([callback] { Call(callback, false, error_msg(ErrorCode::NoNetwork)); });
    return true;
}

// [Transport] ------------------------------------------------------------------------

std::int64_t Network::GetCurTime() { return eng::Device::NowUnixMillis() / 1000; }

std::string Network::md5(std::string_view text) { return eng::SignedTransport::Md5(text); }

std::string Network::Form_to_Http(const Form& form, const std::set<std::string>& filter) const {
    return transport_.Sign(form, filter);
}

std::optional<eng::Json> Network::CheckResult(std::string_view text, std::int64_t time, bool needUrlDecode) const {
    return transport_.CheckAnswer(text, time, needUrlDecode);
}

void Network::Post(const std::string& url, std::int64_t time, int retry, const Form& form, ServerReplyCallback callback) {
    transport_.Post(url, time, retry, form, "", std::move(callback));
}

void Network::Post(const std::string& url, std::int64_t time, int retry, const Form& form, const std::string& cachekey,
                   ServerReplyCallback callback) {
    transport_.Post(url, time, retry, form, cachekey, std::move(callback));
}

void Network::Post(const std::string& url, std::int64_t time, const Form& form, ServerReplyCallback callback) {
    transport_.Post(url, time, 0, form, "", std::move(callback));
}

// No time is given here, so the transport gets 0, the same value Send uses for requests with a
// cache key.
void Network::Post(const std::string& url, const Form& form, const std::string& cachekey, ServerReplyCallback callback) {
    transport_.Post(url, 0, 0, form, cachekey, std::move(callback));
}

void Network::Post(const std::string& url, const Form& form, eng::TextCallback textCallback) {
    transport_.PostText(url, form, std::move(textCallback));
}

eng::Json Network::error_msg(int code, const std::string&) { return eng::SignedTransport::ErrorObject(code); }

int Network::Timeout() const { return BnlFWSettings::Instance().timeoutSeconds; }

std::optional<eng::Json> Network::GetCacheData(const std::string& key) const { return transport_.GetCacheData(key); }
std::int64_t Network::GetCacheTime(const std::string& key) const { return transport_.GetCacheTime(key); }
bool Network::SaveCache(const std::string& key, const eng::Json& object) const { return transport_.SaveCache(key, object); }
bool Network::SaveCache(const std::string& key, const std::string& text, bool needEncode) const {
    return transport_.SaveCacheText(key, text, needEncode);
}
void Network::ClearCache(const std::string& key) const { transport_.ClearCache(key); }

void Network::DownloadFile(const std::string& url, const std::string& filePath, eng::ProgressCallback callBack) {
    transport_.DownloadFile(url, filePath, std::move(callBack));
}

BnlFW* Network::GetBnlFW() {
    // The host is created on first need and again if the handle has become empty. Without an
    // engine the result is null, which callers must handle, as Attempt does.
    if (!_bnlfw) {
        if (!eng::Engine::Exists()) return nullptr;
        eng::SceneObject* host = eng::engine().CreateObject("BnlFW");
        _bnlfw = host->AddComponent<BnlFW>();
    }
    return _bnlfw.Get();
}

void Network::onAfterSceneLoad() {
    // The host comes first so that it listens to the engine log before the first request goes out.
    instance.GetBnlFW();
    instance.GameInit();
}

// whenDone runs whether the upload worked or not, so it signals the end, not success. The request
// is not bound to a session, so a login in the meantime does not cancel it. A retry of 5 allows up
// to 32 attempts.
void Network::SendErrorLog(const std::string& log, std::function<void()> whenDone) {
    Request r;
    r.address = Config::log();
    r.fields = {{"pid", std::to_string(PlatformCode())},
                {"sdk", "2"},
                {"ver", eng::Device::AppVersion()},
                {"pname", eng::Device::AppIdentifier()},
                {"pkgver", eng::Device::AppVersion()},
                {"log", log},
                {"scode", userdata.scode},
                {"sid", userdata.uid},
                {"adid", userdata.username}};
    r.retry = 5;
    Send(std::move(r), [whenDone](bool, const eng::Json&) {
        if (whenDone) whenDone();
    });
}

std::int64_t Network::RequestTime() const { return GetCurTime() + BnlFWSettings::Instance().timeOffset; }

// The path already contains "?act=", and paramsip starts with "&", so they join into one query.
// Before an area is chosen the base is empty, the address has no scheme, and Send fails it without
// sending.
std::string Network::AreaAddress(const char* path) const { return ServerConfig::cur_serverurl + path + userdata.paramsip; }

void Network::Later(std::function<void()> action) const { transport_.Later(std::move(action)); }

void Network::Send(Request r, ServerReplyCallback handler) {
    // Wrapping in an explicit Handler selects the other overload; passing the lambda bare would
    // leave the choice to overload resolution. The wrapper is never empty, so the empty test has
    // to be made inside it.
    Send(std::move(r), Handler([handler = std::move(handler)](Network&, bool ok, const eng::Json& reply) {
        if (handler) handler(ok, reply);
    }));
}

void Network::Send(Request r, Handler handler) {
    const std::uint64_t client = client_;
    // The token is read now, so a caller that starts a new session must call BeginSession before
    // Send, as both login methods do.
    const std::uint64_t session = r.sessionBound ? session_ : 0;
    // A cached request uses the fixed time 0, so its time field does not differ from one call to
    // the next.
    const std::int64_t time = r.cachekey.empty() ? RequestTime() : 0;
    r.fields["time"] = std::to_string(time);
    std::set<std::string> filter;
    // These fields travel in the body but must be covered by the signature, so they join the
    // signed form, and the filter tells the signer which keys they are. Fields from unsignedBody
    // go only into the body.
    for (const auto& [key, value] : r.signedBody) {
        filter.insert(key);
        r.fields[key] = value;
    }
    Form body = r.signedBody;
    body.insert(r.unsignedBody.begin(), r.unsignedBody.end());
    // Only the token numbers are captured, so the test remains valid however long the request
    // takes. A request with session 0 survives logins but not a replaced client.
    auto current = [client, session] {
        const Network& net = instance;
        return net.client_ == client && (session == 0 || net.session_ == session);
    };
    auto reply = [current, handler = std::move(handler)](bool ok, const eng::Json& answer) {
        if (!handler) return;
        // The handler still runs, so the caller learns that its request ended, but with ok false.
        // The handlers below change the stored account data only when ok is true, so a late reply
        // cannot overwrite the new session's values.
        if (!current()) {
            eng::Log("Network: a reply of an earlier session was dropped");
            return handler(instance, false, error_msg(ErrorCode::NoNetwork));
        }
        handler(instance, ok, answer);
    };
    if (!Config::IsServerAddress(r.address)) {
        // No game server in the settings: the game plays offline and nothing is sent.
        static bool warned = false;
        if (!warned) eng::Log("Network: no game server is set in BnlFWSettings; requests fail at once");
        warned = true;
        // Deferred so that the failure arrives after Send has returned, as a network reply would.
        Later([reply] { reply(false, error_msg(ErrorCode::NoNetwork)); });
        return;
    }
    auto attempts = std::make_shared<Attempts>();
    // Cut at the first "&", the loggable address keeps the path and act but loses what follows.
    // The signed query added on the next line can hold passwords and must stay out of the log.
    // With no "&" the whole address is kept.
    attempts->address = r.address.substr(0, r.address.find('&'));
    attempts->url = r.address + Form_to_Http(r.fields, filter);
    attempts->time = time;
    attempts->body = std::move(body);
    attempts->cachekey = r.cachekey;
    // A retry of 0 gives 1 attempt, 1 gives 2, 5 gives 32 and 15 gives 32768. Callers pass 99 for
    // "until answered": shifting a 64-bit value that far is undefined, so from 63 up the count is
    // simply the largest number.
    attempts->tries = r.retry <= 0 ? 1 : r.retry >= 63 ? UINT64_MAX : (std::uint64_t(1) << r.retry);
    attempts->current = current;
    attempts->reply = std::move(reply);
    Attempt(std::move(attempts));
}

float Network::RetryWait(std::uint64_t failures) {
    float wait = kFirstRetryWait;
    // The first failure waits the first wait w, the second 2w, the third 4w. Stopping at the cap
    // keeps the loop short however many failures there were.
    for (std::uint64_t i = 1; i < failures && wait < kMaxRetryWait; ++i) wait *= 2;
    // The last doubling can overshoot the cap, so the result is cut back to it.
    return std::min(wait, kMaxRetryWait);
}

// The shared state is captured by each callback, so it lives until the last attempt has ended.
void Network::Attempt(std::shared_ptr<Attempts> a) {
    // Counted before posting, so with tries at 1 the first failure already meets the limit. The
    // transport gets a retry of 0 because the repeating is done here.
    ++a->made;
    transport_.Post(a->url, a->time, 0, a->body, a->cachekey, [a](bool ok, const eng::Json& answer) {
        // Only a transport failure is tried again; an answer that arrived, usable or not, ends it.
        if (ok) instance.repeatsLogged_.clear();
        // An ended session stops the repeats here, even for requests with practically unlimited
        // tries; reply then turns the result into the dropped-session error.
        if (ok || a->made >= a->tries || !a->current()) return a->reply(ok, answer);
        // insert reports true only for a new address, so a long outage logs one line per address.
        // Any successful answer clears the set, and a later outage is logged afresh.
        if (instance.repeatsLogged_.insert(a->address).second)
            eng::Log("Network: no answer from " + a->address + "; trying again after 1 s, doubling to " +
                     std::to_string(static_cast<int>(kMaxRetryWait)) + " s");
        BnlFW* host = instance.GetBnlFW();
        // Without a host no coroutine can time the wait, so the failure is delivered instead of
        // being lost.
        if (!host) return a->reply(ok, answer);
        host->StartCoroutine(AfterSeconds(RetryWait(a->made), [a] {
            // Checked again because a login may have started during the wait; the old request must
            // then not be posted once more.
            if (!a->current()) return a->reply(false, error_msg(ErrorCode::NoNetwork));
            instance.Attempt(a);
        }));
    });
}

int Network::PlatformCode() {
#if defined(__ANDROID__)
    return 11;
#else
    return 13;  // the engine's number for a Linux desktop player
#endif
}

std::string Network::PlatformName() {
#if defined(__ANDROID__)
    return "Android";
#else
    return "Linux";
#endif
}

// [Records] ---------------------------------------------------------------------------

void to_json(eng::Json& j, const Network::UserData& d) {
    // The keys must match those in from_json below: a field added to only one of the two is lost
    // between saving and loading.
    j = eng::Json{{"sid", d.sid},         {"scode", d.scode},       {"username", d.username}, {"pwd", d.pwd},
                  {"kf", d.kf},           {"country", d.country},   {"continent", d.continent},
                  {"serip", d.serip},     {"paramsip", d.paramsip}, {"nickname", d.nickname}, {"uid", d.uid},
                  {"secret", d.secret},   {"savepwd", d.savepwd},   {"savever", d.savever},   {"icon", d.icon},
                  {"iconk", d.iconk},     {"channel", d.channel}};
}

void from_json(const eng::Json& j, Network::UserData& d) {
    // Read into a new object and moved at the end, so a value of the wrong type, which makes get
    // throw, leaves d as it was. A missing key gives the default of a new UserData, not the
    // previous value in d.
    Network::UserData r;
    auto text = [&](const char* key, std::string& out) {
        if (j.contains(key)) out = j.at(key).get<std::string>();
    };
    auto number = [&](const char* key, int& out) {
        if (j.contains(key)) out = j.at(key).get<int>();
    };
    text("sid", r.sid);
    text("scode", r.scode);
    text("username", r.username);
    text("pwd", r.pwd);
    text("kf", r.kf);
    text("country", r.country);
    text("continent", r.continent);
    text("serip", r.serip);
    text("paramsip", r.paramsip);
    text("nickname", r.nickname);
    text("uid", r.uid);
    text("secret", r.secret);
    text("savepwd", r.savepwd);
    number("savever", r.savever);
    number("icon", r.icon);
    number("iconk", r.iconk);
    text("channel", r.channel);
    d = std::move(r);
}

std::string Network::Order::ToString() const {
    // Position identifies each part, so an empty field still takes its place: sdk "a", an empty
    // scode and username "b" start the text as "a||||b".
    return sdk + "||" + scode + "||" + username + "||" + std::to_string(setup) + "||" + channel + "||" + version + "||" +
           order + "||" + openid + "||" + libaoid + "||" + proid;
}

// [Game init] ---------------------------------------------------------------------------

void Network::GameInit() {
    Request r;
    r.address = Config::sdkUrl();
    r.fields = {{"device", eng::Device::DeviceModel()},
                {"locale", GetLocale()},
                {"os", eng::Device::OperatingSystem()},
                {"pid", std::to_string(PlatformCode())},
                {"pkg", eng::Device::AppIdentifier()},
                {"sdk", "2"},
                {"ver", eng::Device::AppVersion()}};
    r.retry = 5;
    Send(std::move(r), [](Network& net, bool ok, const eng::Json& reply) {
        // On failure nothing is stored, and a callback waiting in GetGameInitState goes on
        // waiting.
        if (!ok || CodeOf(reply) != 1) return;
        GameInitState state;
        // The update values go both to the object, where JumpToUpdate reads storeid, and to the
        // state passed to the callback.
        if (eng::JsonInt(reply, "update") == 1) {
            net.needUpdate = state.needUpdate = true;
            net.storeid = state.storeid = eng::JsonText(reply, "storeid");
            net.updatelevel = state.updatelevel = static_cast<int>(eng::JsonInt(reply, "level", 0));
        }
        if (eng::JsonInt(reply, "otpion1") == 1) state.options1 = true;
        // Stored before the callback runs, so a callback that calls GetGameInitState gets its
        // answer at once.
        net.gameInitState = state;
        // Moved to a local and cleared before the call, so it fires once, and a callback
        // registered from inside it is not wiped afterwards.
        if (GameInitCallback waiting = std::move(net.gameInitCallback)) {
            net.gameInitCallback = nullptr;
            waiting(state);
        }
    });
}

void Network::GetGameInitState(GameInitCallback callback) {
    // A known state is delivered inside this call; otherwise the callback waits for GameInit's
    // answer. There is a single slot, so a second waiting callback replaces the first.
    if (gameInitState) {
        if (callback) callback(*gameInitState);
        return;
    }
    gameInitCallback = std::move(callback);
}

void Network::JumpToUpdate() {
    // storeid is filled only when GameInit's answer announced an update, so before that this does
    // nothing.
    if (!storeid.empty()) RateToOther(storeid, "com.android.vending");
}

std::string Network::GetLocale() { return eng::android::ActivityLocaleCountry(); }

// [Login chain] ---------------------------------------------------------------------------

void Network::Login(const std::string& uname, const std::string& pwd, ServerReplyCallback callback) {
    if (pwd.empty()) {
        eng::Log("密码不能为空");
        return;
    }
    // Placed after the password check, so an empty password leaves the running session alone, and
    // before Send, which must capture the new token.
    BeginSession();
    Request r;
    r.address = Config::loginurl();
    r.fields = {{"apkname", eng::Device::AppIdentifier()},
                {"gamecode", "fernquill"},
                {"lver", md5(BnlFWSettings::Instance().lverText)},
                {"macode", uname},
                {"mname", uname},
                {"openid", uname},
                {"pass", pwd},
                {"sdk", "2"},
                {"sub", "123"},
                {"token", ""},
                {"ver", eng::Device::AppVersion()}};
    // Effectively repeats until an answer comes; a newer Login or Login_Server ends it through the
    // session token.
    r.retry = 99;
    r.sessionBound = true;
    Send(std::move(r), [uname, pwd, callback](Network& net, bool ok, const eng::Json& reply) {
        // ok with a null reply means something arrived but gave no usable object, so callers see
        // it as a failure.
        if (ok && reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        if (ok && CodeOf(reply) != -1) {
            UserData& u = net.userdata;
            net.token = eng::JsonText(reply, "t");
            u.sid = eng::JsonText(reply, "sid");
            // This becomes the area that Login_Server uses when it is called with an empty code.
            u.scode = eng::JsonText(reply, "scode");
            u.country = eng::JsonText(reply, "country");
            u.continent = eng::JsonText(reply, "continent");
            u.username = uname;
            u.pwd = pwd;
            // Optional in the answer: when absent, the earlier value is kept, unlike the fields
            // above.
            if (eng::JsonHas(reply, "qq")) u.kf = eng::JsonText(reply, "qq");
        }
        Call(callback, ok, reply);
    });
}

void Network::Register(const std::string& uname, const std::string& pwd, ServerReplyCallback callback) {
    Request r;
    r.address = Config::regurl();
    r.fields = {{"apkname", eng::Device::AppIdentifier()},
                {"gamecode", "fernquill"},
                {"macode", uname},
                {"mname", uname},
                {"openid", uname},
                {"pass", pwd},
                {"sdk", "2"},
                {"sub", "123"},
                {"token", ""},
                {"ver", eng::Device::AppVersion()}};
    r.retry = 99;
    // Register starts no session of its own but belongs to the current one, so a Login begun
    // before the answer arrives discards it.
    r.sessionBound = true;
    Send(std::move(r), [uname, pwd, callback](Network& net, bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, reply);
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        std::optional<int> code = CodeOf(reply);
        // Refusals -1 and -2 still reach the callback with ok true, so the caller has to look at
        // the code in the reply.
        if (code == -2) {
            eng::Log("帐号已存在");
        } else if (code == -1) {
            eng::Log("数据错误，注册失败");
        } else {
            // sid and scode are not taken here as they are in Login.
            net.token = eng::JsonText(reply, "t");
            net.userdata.username = uname;
            net.userdata.pwd = pwd;
            net.userdata.country = eng::JsonText(reply, "country");
            net.userdata.continent = eng::JsonText(reply, "continent");
        }
        Call(callback, true, reply);
    });
}

void Network::GetServerList(ServerReplyCallback callback) {
    Request r;
    r.address = Config::serlisturl();
    r.fields = {{"apkname", eng::Device::AppIdentifier()},
                {"gamecode", "fernquill"},
                {"macode", userdata.username},
                {"pid", std::to_string(PlatformCode())},
                {"pkgver", eng::Device::AppVersion()},
                {"sdk", "2"},
                {"sub", "123"},
                {"ver", eng::Device::AppVersion()}};
    r.retry = 99;
    r.sessionBound = true;
    Send(std::move(r), [callback](Network& net, bool ok, const eng::Json& reply) {
        if (ok && reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        if (ok) {
            auto it = reply.find("list");
            // An answer without an array under "list" clears the previous list, and Login_Server
            // then reports Empty rather than using old areas.
            net.server_list = it != reply.end() && it->is_array() ? std::optional<eng::Json>(*it) : std::nullopt;
        }
        Call(callback, ok, reply);
    });
}

void Network::Login_Server(const std::string& scodeArg, ServerReplyCallback callback) {
    // A copy rather than a reference, since the reply handler needs the code later and userdata
    // may have changed by then.
    const std::string scode = scodeArg.empty() ? userdata.scode : scodeArg;
    BeginSession();
    std::string base = Config::serverUrl();
    // For area "s7" the host word "s1" becomes "s7" and the rest of the address stays. An unset
    // server gives an empty base, where nothing is found and nothing replaced.
    if (std::size_t at = base.find("s1"); at != std::string::npos) base.replace(at, 2, scode);
    ServerConfig::cur_serverurl = base;
    if (!server_list) {
        Later([callback] { Call(callback, false, error_msg(ErrorCode::Empty)); });
        return;
    }
    for (const eng::Json& area : *server_list) {
        if (eng::JsonText(area, "code") != scode) continue;
        userdata.serip = eng::JsonText(area, "ip");
        // The address comes from the server: escaped, it cannot add parameters of its own.
        userdata.paramsip = "&sip=" + eng::UrlEscape(userdata.serip);
        userdata.sid = eng::JsonText(area, "id");
        break;
    }
    Request r;
    // Built after the loop, because AreaAddress appends the paramsip that the loop has just set.
    r.address = AreaAddress(ServerConfig::serloginurl);
    r.fields = {{"apkname", eng::Device::AppIdentifier()}, {"mname", userdata.username}, {"openid", "adid"}};
    r.retry = 99;
    r.sessionBound = true;
    Send(std::move(r), [scode, callback](Network& net, bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, reply);
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        // A missing code becomes 0, which matches no case.
        switch (CodeOf(reply).value_or(0)) {
            case 1:
                net.userdata.scode = scode;
                // The area code is put in front of the server's number, so equal numbers in
                // different areas stay distinct: "s7" and "1024" give "s71024".
                net.userdata.uid = scode + eng::JsonText(reply, "uid");
                if (eng::JsonHas(reply, "nickname")) net.userdata.nickname = eng::JsonText(reply, "nickname");
                net.userdata.secret = eng::JsonText(reply, "secret");
                // From here on RefuseWithoutAreaSession lets requests through; the next line lets
                // its warning appear again after a later login begins.
                net.areaSession_ = true;
                net.warnedNoAreaSession_ = false;
                return Call(callback, true, reply);
            // Server codes have a meaning per request and are mapped to the client's codes: -1 is
            // Busy here but Exists in SetNickname.
            case -1: return Call(callback, false, error_msg(ErrorCode::Busy));
            case -2: return Call(callback, false, error_msg(ErrorCode::Fail));
            case -3: return Call(callback, false, error_msg(ErrorCode::Ban));
            case -4: return Call(callback, false, error_msg(ErrorCode::NotExist));
            default: return;
        }
    });
}

void Network::SetNickname(const std::string& nickname, ServerReplyCallback callback) {
    if (RefuseWithoutAreaSession(callback)) return;
    Request r;
    r.address = AreaAddress(ServerConfig::setnickname);
    r.fields = {{"nickname", nickname}, {"uname", userdata.username}};
    r.retry = 15;
    r.sessionBound = true;
    Send(std::move(r), [nickname, callback](Network& net, bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, reply);
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        switch (CodeOf(reply).value_or(0)) {
            case 1:
                // The local name changes only after the server has accepted it, so a refused name
                // never shows in userdata.
                net.userdata.nickname = nickname;
                return Call(callback, true, reply);
            case -1: return Call(callback, false, error_msg(ErrorCode::Exists));
            case -2: return Call(callback, false, error_msg(ErrorCode::NotExist));
            default: return;
        }
    });
}

void Network::GetServerTime(ServerReplyCallback callback) {
    Request r;
    r.address = Config::getdate();
    r.fields = {{"sid", userdata.sid}, {"uid", userdata.uid}};
    r.retry = 15;
    Send(std::move(r), [callback](Network& net, bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        // The reply is constant, so the reset flags are added to a copy, and that copy is what the
        // caller receives.
        eng::Json answer = reply;
        net.cursertime = eng::JsonInt(reply, "systime", net.cursertime);
        const std::int64_t dend = eng::JsonInt(reply, "dend", net.day_end);
        // Must be compared before day_end is overwritten below. If "dend" is missing, the stored
        // value stands in for it and the flag is false.
        answer["isDayReset"] = dend != net.day_end;
        if (dend != net.day_end) {
            net.day_end = dend;
            // The previous day boundary lies 86400 seconds, one day, earlier: an end of 1000000
            // gives 913600. The week below does the same with 604800 seconds, giving 395200.
            net.day_end_last = dend - 86400;
        }
        const std::int64_t wend = eng::JsonInt(reply, "wend", net.week_end);
        answer["isWeekReset"] = wend != net.week_end;
        if (wend != net.week_end) {
            net.week_end = wend;
            net.week_end_last = wend - 604800;
        }
        // Without "mend" the answer has no isMonthReset key at all, whereas the day and week flags
        // are always present.
        if (std::optional<std::int64_t> mend = eng::JsonInt(reply, "mend")) {
            answer["isMonthReset"] = *mend != net.month_end;
            net.month_end = *mend;
        }
        Call(callback, true, answer);
    });
}

// [Cloud save and orders] -------------------------------------------------------------------

bool Network::BeginSave() {
    if (ServerConfig::cur_serverurl.empty()) {
        eng::Log("尚未登陆,无法上传档案");
        return false;
    }
    // Raised before the entry is sent, so SaveDataEntry must come after this call to carry the new
    // number. It is not lowered again when a save fails; a gap in the numbers is normal.
    userdata.savever += 1;
    return true;
}

void Network::SaveDataEntry(const eng::Json& entry, ServerReplyCallback callback, const Form& otherParam) {
    Request r;
    r.address = AreaAddress(ServerConfig::savedataurl);
    r.fields = {{"gamedata_bag", ""},
                {"gamedata_bag2", ""},
                {"gamedata_mer", ""},
                {"gamedata_pid", std::to_string(PlatformCode())},
                {"gamedata_pkg", eng::Device::AppIdentifier()},
                {"gamedata_pwd", userdata.savepwd},
                {"gamedata_savever", std::to_string(userdata.savever)},
                {"gamedata_skill", ""},
                {"gamedata_ver", eng::Device::AppVersion()},
                {"mname", userdata.username},
                {"secret", userdata.secret}};
    // Extra parameters may replace any field listed above, but not "time" or the packed entry,
    // which Send writes afterwards.
    for (const auto& [key, value] : otherParam) r.fields[key] = value;
    // The entry is too large for the query, so it goes in the body, and being in signedBody it is
    // still covered by the signature.
    r.signedBody = {{CloudSave::EntryKey, CloudSave::Pack(entry)}};
    r.retry = 15;
    r.sessionBound = true;
    Send(std::move(r), [callback](bool ok, const eng::Json& reply) {
        if (ok && reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        if (ok && CodeOf(reply) == -2) {
            const std::string ver = eng::JsonText(reply, "ver");
            // Logged in on another device: the server's copy is newer than ours.
            if (ver.empty() || ver == "1") return Call(callback, false, error_msg(ErrorCode::Resubmit));
        }
        Call(callback, ok, reply);
    });
}

void Network::LoadDataEntry(EntryCallback callback) {
    // The callback sees three outcomes: ok with an entry, ok without one when the server answers
    // -1, and a failure without one.
    auto call = [callback](bool ok, const eng::Json& reply, const std::optional<eng::Json>& entry) {
        if (callback) callback(ok, reply, entry);
    };
    Request r;
    r.address = AreaAddress(ServerConfig::loaddataurl);
    r.fields = {{"mname", userdata.username}, {"pwd", userdata.savepwd}, {"secret", userdata.secret}};
    r.retry = 15;
    r.sessionBound = true;
    Send(std::move(r), [call](Network& net, bool ok, const eng::Json& reply) {
        if (!ok) return call(false, reply, std::nullopt);
        if (reply.is_null()) return call(false, error_msg(ErrorCode::Fail), std::nullopt);
        UserData& userdata = net.userdata;
        switch (CodeOf(reply).value_or(0)) {
            case 1: {
                // The server's number replaces the local one, so the next save continues from it:
                // 41 loaded here makes BeginSave send 42. If it is missing, the local number
                // stays.
                userdata.savever = static_cast<int>(eng::JsonInt(reply, "gamedata_savever", userdata.savever));
                // Kept because later save and load requests send this value back to the server.
                userdata.savepwd = eng::JsonText(reply, "gamedata_pwd");
                std::optional<eng::Json> entry = CloudSave::Unpack(eng::JsonText(reply, "gamedata_data"));
                // A blob that cannot be unpacked is reported as a failure, so the caller cannot
                // mistake it for an account without a save.
                if (!entry) return call(false, error_msg(ErrorCode::Fail), std::nullopt);
                return call(true, reply, entry);
            }
            case -1:
                userdata.savepwd = eng::JsonText(reply, "gamedata_pwd");
                return call(true, eng::Json(), std::nullopt);
            case -2: return call(false, error_msg(ErrorCode::NoNetwork), std::nullopt);
            default: return;
        }
    });
}

void Network::NewPayOrder(const Order& order, ServerReplyCallback callback) {
    Request r;
    r.address = Config::addorder();
    r.fields = {{"ext", order.ToString()},
                {"pid", PlatformName()},
                {"pkg", eng::Device::AppIdentifier()},
                {"ver", eng::Device::AppVersion()}};
    // A buyer is waiting on the answer: two tries (about half a minute at most), not 2^15.
    r.retry = 1;
    // The request is not session-bound, so a login while the buyer waits does not discard the
    // answer. Both tries send the same signed text and time, because Send signs once.
    Send(std::move(r), [callback](bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        switch (CodeOf(reply).value_or(0)) {
            case 1: return Call(callback, true, reply);
            case -1: return Call(callback, false, error_msg(ErrorCode::Resubmit));
            default: return;
        }
    });
}

}  // namespace BrenloFW
