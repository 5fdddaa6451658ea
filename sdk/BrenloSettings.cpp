/*
 * Finds, parses and caches the settings object, and keeps the list of change callbacks. The first
 * lookup asks the installed reader for the asset text and parses it over a freshly built object,
 * so fields the text leaves out keep their defaults. Instance falls back to a purely default
 * object when that yields nothing, and the derived getters read through it. The cache, the reader
 * and the callbacks share one function-local state object, whose mutex covers the lookup but not
 * the callback list. The reader has to be installed before the first lookup, or be followed by
 * ResetInstance.
 */
#include "sdk/BrenloSettings.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/engine/log.h"
#include "platform/json/json.h"

namespace BrenloSDK {
namespace {

// `lookedUp` with no `instance` means the asset was tried and gave nothing, which keeps a missing
// asset from being read again on each call.
struct Statics {
    std::mutex mutex;  // guards the lookup itself; fields stay main-thread only
    std::unique_ptr<BrenloSettings> instance;
    bool lookedUp = false;
    BrenloSettings::AssetReader reader;
    std::vector<std::pair<int, BrenloSettings::OnChangeCallback>> onChangeCallbacks;
    int nextCallbackId = 1;
};

// A function-local static is built on first use, so settings can be reached during the static
// initialisation of other source files.
Statics& S() {
    static Statics statics;
    return statics;
}

void WrongType(const char* key) {
    eng::LogWarning(std::string("BrenloSettings: field ") + key + " has the wrong type, keeping its default");
}

// The Read overloads are chosen by the type of the field. This one accepts integer JSON numbers
// only: 15 is taken, while 15.0 and "15" leave the field alone and warn.
void Read(const eng::Json& object, const char* key, int& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_number_integer()) out = it->get<int>();
    else WrongType(key);
}

// Only true and false fit; 0 and 1 count as the wrong type.
void Read(const eng::Json& object, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_boolean()) out = it->get<bool>();
    else WrongType(key);
}

// Null differs from a missing key here: `"serverAddress": null` empties the field, while leaving
// the key out keeps the default address.
void Read(const eng::Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else if (it->is_null()) out.clear();
    else WrongType(key);
}

// Fills a separate list first, so a failure leaves `out` untouched: ["a", 5] returns false and
// changes nothing. An empty array is valid and replaces the default entries with none.
bool ReadStrings(const eng::Json& value, std::vector<std::string>& out) {
    if (!value.is_array()) return false;
    std::vector<std::string> list;
    for (auto& item : value) {
        if (!item.is_string()) return false;
        list.push_back(item.get<std::string>());
    }
    out = std::move(list);
    return true;
}

void Read(const eng::Json& object, const char* key, std::vector<std::string>& out) {
    auto it = object.find(key);
    if (it != object.end() && !ReadStrings(*it, out)) WrongType(key);
}

// One bad entry rejects the whole array: [{"list":["a"]}, 7] keeps the old value, while
// [{"list":["a"]}, {}] gives two entries, the second without schemes.
void Read(const eng::Json& object, const char* key, std::vector<BrenloSettings::UrlSchemes>& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    std::vector<BrenloSettings::UrlSchemes> list;
    bool fits = it->is_array();
    for (std::size_t i = 0; fits && i < it->size(); ++i) {
        const eng::Json& entry = (*it)[i];
        BrenloSettings::UrlSchemes schemes;
        // The contains test must come before the lookup, because operator[] on a const JSON object
        // requires the key to exist.
        fits = entry.is_object() && (!entry.contains("list") || ReadStrings(entry["list"], schemes.list));
        list.push_back(std::move(schemes));
    }
    if (fits) out = std::move(list);
    else WrongType(key);
}

std::string Trim(std::string_view s) {
    // The unsigned char parameter matters: std::isspace is undefined for negative values, which
    // plain char can yield for non-ASCII bytes.
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string EntryAt(const std::vector<std::string>& list, int index) {
    // The sign is tested before the cast to an unsigned type. With one entry, index 0 is valid,
    // while -1 and 1 both return an empty string.
    if (index < 0 || std::size_t(index) >= list.size()) return {};
    return Trim(list[std::size_t(index)]);
}

}  // namespace

void BrenloSettings::SetAssetReader(AssetReader reader) {
    std::lock_guard lock(S().mutex);
    // Replacing the reader does not repeat a lookup already made; ResetInstance is needed for
    // that.
    S().reader = std::move(reader);
}

// The mutex is held while the reader runs and is not recursive, so a reader must not ask for the
// settings itself.
BrenloSettings* BrenloSettings::NullableInstance() {
    Statics& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.instance && !s.lookedUp) {
        // Set before reading, so a missing reader, a missing asset and malformed text all count as
        // the one attempt.
        s.lookedUp = true;
        std::optional<std::string> text;
        if (s.reader) text = s.reader(BrenloSettingsAssetName);
        if (text) s.instance = FromAssetText(*text);
    }
    return s.instance.get();
}

// NullableInstance has released the mutex when it returns, so it can be locked again here. The
// second test of `instance` is needed because another thread may have filled it in between.
BrenloSettings& BrenloSettings::Instance() {
    if (BrenloSettings* loaded = NullableInstance()) return *loaded;
    Statics& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.instance) {
        eng::Log("BrenloSettings: no usable settings asset BrenloSettings, using the built-in defaults");
        s.instance = std::make_unique<BrenloSettings>();
    }
    return *s.instance;
}

// Destroys the object, so pointers and references from earlier lookups become invalid. The reader,
// the registered callbacks and the id counter stay.
void BrenloSettings::ResetInstance() {
    std::lock_guard lock(S().mutex);
    S().instance.reset();
    S().lookedUp = false;
}

std::unique_ptr<BrenloSettings> BrenloSettings::FromAssetText(std::string_view text) {
    auto settings = std::make_unique<BrenloSettings>();
    if (!settings->LoadFromJson(std::string(text))) return nullptr;
    return settings;
}

// Returns false before touching any field when the text is not an object; a single field of the
// wrong type only warns and the result is still true. On an object already in use, absent keys
// keep its current values. The change callbacks are not run.
bool BrenloSettings::LoadFromJson(const std::string& text) {
    eng::Json object = eng::ParseJson(text);
    if (object.is_discarded() || !object.is_object()) {
        eng::LogWarning("BrenloSettings: the settings asset is not a JSON object");
        return false;
    }
    // Each key is tied to its field by hand: a new field needs its own line here to be loadable,
    // and changing a key string stops existing assets from setting that field.
    Read(object, "selectedAndroidAppIndex", selectedAndroidAppIndex);
    Read(object, "selectedIOSAppIndex", selectedIOSAppIndex);
    Read(object, "ggclientId", ggclientId);
    Read(object, "andfacebookappId", andfacebookappId);
    Read(object, "iosfacebookappId", iosfacebookappId);
    Read(object, "clientTokens", clientTokens);
    Read(object, "appIds", appIds);
    Read(object, "appLabels", appLabels);
    Read(object, "cookie", cookie);
    Read(object, "logging", logging);
    Read(object, "status", status);
    Read(object, "xfbml", xfbml);
    Read(object, "frictionlessRequests", frictionlessRequests);
    Read(object, "androidKeystorePath", androidKeystorePath);
    Read(object, "iosURLSuffix", iosURLSuffix);
    Read(object, "appLinkSchemes", appLinkSchemes);
    Read(object, "uploadAccessToken", uploadAccessToken);
    Read(object, "autoLogAppEventsEnabled", autoLogAppEventsEnabled);
    Read(object, "advertiserIDCollectionEnabled", advertiserIDCollectionEnabled);
    Read(object, "andAdjustToken", andAdjustToken);
    Read(object, "andEventAdvToken", andEventAdvToken);
    Read(object, "andEventActiveToken", andEventActiveToken);
    Read(object, "andAppkey", andAppkey);
    Read(object, "andRewordVideo", andRewordVideo);
    Read(object, "andIntersVideo", andIntersVideo);
    Read(object, "andBanner", andBanner);
    Read(object, "andAppsflyerkey", andAppsflyerkey);
    Read(object, "andFCM", andFCM);
    Read(object, "andAutoInitSdk", andAutoInitSdk);
    Read(object, "andfacebook_placement_ids", andfacebook_placement_ids);
    Read(object, "andapplovin_sdk_key", andapplovin_sdk_key);
    Read(object, "andadcolony_appId", andadcolony_appId);
    Read(object, "andadcolony_allZoneIds", andadcolony_allZoneIds);
    Read(object, "andmintegral_appId", andmintegral_appId);
    Read(object, "andmintegral_appKey", andmintegral_appKey);
    Read(object, "andpangle_app_id", andpangle_app_id);
    Read(object, "andtapjoy_sdkKey", andtapjoy_sdkKey);
    Read(object, "andvungle_appId", andvungle_appId);
    Read(object, "andinmobi_accountid", andinmobi_accountid);
    Read(object, "andorvix_gameId", andorvix_gameId);
    Read(object, "andironsource_applicationKey", andironsource_applicationKey);
    Read(object, "andchartboost_appId", andchartboost_appId);
    Read(object, "andchartboost_appSignature", andchartboost_appSignature);
    Read(object, "andfyber_appID", andfyber_appID);
    Read(object, "andapplovin_rew", andapplovin_rew);
    Read(object, "andapplovin_int", andapplovin_int);
    Read(object, "andapplovin_ban", andapplovin_ban);
    Read(object, "andAdmobAppId", andAdmobAppId);
    Read(object, "andDefaultMAX", andDefaultMAX);
    Read(object, "iosAdjustToken", iosAdjustToken);
    Read(object, "iosEventAdvToken", iosEventAdvToken);
    Read(object, "iosEventActiveToken", iosEventActiveToken);
    Read(object, "iosAppkey", iosAppkey);
    Read(object, "iosRewordVideo", iosRewordVideo);
    Read(object, "iosIntersVideo", iosIntersVideo);
    Read(object, "iosBanner", iosBanner);
    Read(object, "iosTapjoykey", iosTapjoykey);
    Read(object, "iosInAppPurchase", iosInAppPurchase);
    Read(object, "iosSignInWithApple", iosSignInWithApple);
    Read(object, "iosAdmobAppId", iosAdmobAppId);
    Read(object, "andAdmobOpenAdId", andAdmobOpenAdId);
    Read(object, "andAdmobIsAutoOpenAd", andAdmobIsAutoOpenAd);
    Read(object, "iosapplovin_rew", iosapplovin_rew);
    Read(object, "iosapplovin_int", iosapplovin_int);
    Read(object, "iosapplovin_ban", iosapplovin_ban);
    Read(object, "iosapplovin_sdk_key", iosapplovin_sdk_key);
    Read(object, "iosAdmobOpenAdId", iosAdmobOpenAdId);
    Read(object, "iosAdmobIsAutoOpenAd", iosAdmobIsAutoOpenAd);
    Read(object, "devServerAddress", devServerAddress);
    Read(object, "serverAddress", serverAddress);
    Read(object, "timeoutSeconds", timeoutSeconds);
    return true;
}

// Ids count up from 1 and are not handed out again after an unregister. An empty callback gets an
// id too and is skipped when changes are announced.
int BrenloSettings::RegisterChangeEventCallback(OnChangeCallback callback) {
    int id = S().nextCallbackId++;
    S().onChangeCallbacks.emplace_back(id, std::move(callback));
    return id;
}

// An unknown id is ignored, and erasing keeps the order of the remaining callbacks.
void BrenloSettings::UnregisterChangeEventCallback(int id) {
    auto& list = S().onChangeCallbacks;
    auto it = std::find_if(list.begin(), list.end(), [id](auto& entry) { return entry.first == id; });
    if (it != list.end()) list.erase(it);
}

// Because the loop runs over a copy, a callback added during a round first runs in the next one,
// and one removed during a round still runs in the current one. A callback may change a setting,
// which starts a nested round; setting an equal value starts none, and that ends the nesting.
void BrenloSettings::SettingsChanged() {
    auto callbacks = S().onChangeCallbacks;  // a callback may unregister itself
    for (auto& [id, callback] : callbacks)
        if (callback) callback();
}

std::string BrenloSettings::AppId() { return EntryAt(Instance().appIds, Instance().selectedAndroidAppIndex); }

// Uses the same index as AppId, so clientTokens and appIds must list the apps in the same order.
std::string BrenloSettings::ClientToken() {
    return EntryAt(Instance().clientTokens, Instance().selectedAndroidAppIndex);
}

// "0" is the entry a new object starts with, so the untouched defaults count as not configured.
// AppId trims its result, so " 0 " is rejected too.
bool BrenloSettings::IsValidAppId() {
    std::string id = AppId();
    return !id.empty() && id != "0";
}

}  // namespace BrenloSDK
