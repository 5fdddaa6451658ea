/*
 * Binds the signed transport to the SDK's own key, time-out, cache folder and host object, and
 * forwards the request, cache and download calls to it. Send does more: it stamps the time, signs
 * the fields into the address and posts the unsigned form as the body. The host object is made on
 * demand by GetBnlSDK, which the start-up hook also calls.
 */
#include "sdk/Http.h"

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "sdk/BnlSDK.h"
#include "sdk/BrenloSettings.h"
#include "server/BnlFWSettings.h"

namespace BrenloSDK {
namespace {

// Runs while Http::instance is still being constructed, so the options that depend on it or on
// settings are callables rather than values. They are evaluated when the transport asks, so a
// later change to Pause or the time-out can be seen without a new transport.
eng::SignedTransport::Options TransportOptions() {
    eng::SignedTransport::Options o;
    o.name = "Http";
    o.key = [] { return Config::Key(); };
    o.timeoutSeconds = [] { return BrenloSettings::Instance().timeoutSeconds; };
    o.host = []() -> eng::Component* { return Http::instance.GetBnlSDK(); };
    o.holdRequests = [] { return Http::instance.IsPauseRequest; };
    o.stopDownloads = [] { return Http::instance.Pause; };
    o.cacheFolder = [] { return eng::Device::PersistentDataPath(); };
    o.logBadCache = false;
    return o;
}

}  // namespace

std::string Config::Key() { return BrenloSettings::AndAdjustToken(); }

std::string Config::serverUrl() {
    std::string address = BrenloSettings::Instance().serverAddress;
    // Config appends its paths without a leading slash, so "host/v1" becomes "host/v1/" here. An
    // empty setting stays empty instead of turning into "/".
    if (!address.empty() && address.back() != '/') address += '/';
    return address;
}

Http Http::instance;

Http::Http() : transport_(TransportOptions()) {}

std::int64_t Http::GetCurTime() { return eng::Device::NowUnixMillis() / 1000; }
std::string Http::md5(std::string_view text) { return eng::SignedTransport::Md5(text); }

std::string Http::Form_to_Http(const eng::Form& form, const std::set<std::string>& filter) const {
    return transport_.Sign(form, filter);
}

std::optional<eng::Json> Http::CheckResult(std::string_view text, std::int64_t time, bool needUrlDecode) const {
    return transport_.CheckAnswer(text, time, needUrlDecode);
}

void Http::Post(const std::string& url, std::int64_t time, int retry, const eng::Form& form, eng::ReplyCallback callback) {
    transport_.Post(url, time, retry, form, "", std::move(callback));
}

void Http::Post(const std::string& url, std::int64_t time, int retry, const eng::Form& form, const std::string& cachekey,
                eng::ReplyCallback callback) {
    transport_.Post(url, time, retry, form, cachekey, std::move(callback));
}

void Http::Post(const std::string& url, const eng::Form& form, eng::TextCallback callback) {
    transport_.PostText(url, form, std::move(callback));
}

eng::Json Http::error_msg(int code, const std::string&) { return eng::SignedTransport::ErrorObject(code); }

int Http::Timeout() const { return BrenloSettings::Instance().timeoutSeconds; }

std::optional<eng::Json> Http::GetCacheData(const std::string& key) const { return transport_.GetCacheData(key); }
std::int64_t Http::GetCacheTime(const std::string& key) const { return transport_.GetCacheTime(key); }
bool Http::SaveCache(const std::string& key, const eng::Json& object) const { return transport_.SaveCache(key, object); }
bool Http::SaveCache(const std::string& key, const std::string& text, bool needEncode) const {
    return transport_.SaveCacheText(key, text, needEncode);
}
void Http::ClearCache(const std::string& key) const { transport_.ClearCache(key); }

void Http::DownloadFile(const std::string& url, const std::string& filePath, eng::ProgressCallback callBack) {
    transport_.DownloadFile(url, filePath, std::move(callBack));
}

BnlSDK* Http::GetBnlSDK() {
    // While the reference holds, repeated calls return the same object.
    if (!_bnlsdk) {
        if (!eng::Engine::Exists()) return nullptr;
        _bnlsdk = eng::engine().CreateObject("BnlSDK")->AddComponent<BnlSDK>();
    }
    return _bnlsdk.Get();
}

void Http::onAfterSceneLoad() { instance.GetBnlSDK(); }

void Http::Send(const std::string& address, eng::Form fields, int retry, eng::ReplyCallback handler,
                eng::Form unsignedBody) {
    // One value serves twice: signed into the fields as "time" and passed to Post beside them.
    // Reading the clock again could give a different second. With a clock of 1000 and an offset of
    // -5, both are 995.
    const std::int64_t time = GetCurTime() + BrenloFW::BnlFWSettings::Instance().timeOffset;
    fields["time"] = std::to_string(time);
    transport_.Post(address + Form_to_Http(fields), time, retry, std::move(unsignedBody), "", std::move(handler));
}

}  // namespace BrenloSDK
