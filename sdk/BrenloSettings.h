#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace BrenloSDK {

// The SDK's settings asset: ids and tokens per platform, mediation ids, and the address and
// timeout of the SDK web API. The values live in the packed asset "BrenloSettings"; the code
// fixes the fields, their defaults, how the asset is found and how changes are announced.
// - Main thread only (the cached object and the change callbacks are not synchronised).
// - Every static property reads or writes the field of Instance(); the setters marked in
//   the property list call SettingsChanged() when the value really changes.
class BrenloSettings {
public:
    static constexpr const char* BrenloSettingsAssetName = "BrenloSettings";
    static constexpr const char* BrenloSettingsPath = "FacebookSDK/SDK/Resources";
    static constexpr const char* BrenloSettingsAssetExtension = ".asset";

    // A list of app-link schemes.
    class UrlSchemes {
    public:
        explicit UrlSchemes(std::vector<std::string> schemes = {}) : list(std::move(schemes)) {}
        const std::vector<std::string>& Schemes() const { return list; }
        void Schemes(std::vector<std::string> schemes) { list = std::move(schemes); }
        bool operator==(const UrlSchemes&) const = default;

        std::vector<std::string> list;
    };

    using OnChangeCallback = std::function<void()>;
    // Reads the packed text asset of a resource name; nullopt when there is none.
    using AssetReader = std::function<std::optional<std::string>(const std::string& name)>;

    BrenloSettings() = default;
    bool operator==(const BrenloSettings&) const = default;

    // [Lookup]
    // - SetAssetReader: how the packed asset is read (the engine's resources); without one
    //   the asset counts as missing.
    // - NullableInstance: the object loaded from the asset, or nullptr when it is missing or
    //   malformed (looked up once until ResetInstance).
    // - Instance: never null; the built-in defaults (kept in memory only) when the asset is
    //   missing or malformed, with one log line saying so.
    // - ResetInstance forgets the cached object, so the next lookup reads the asset again.
    static void SetAssetReader(AssetReader reader);
    static BrenloSettings* NullableInstance();
    static BrenloSettings& Instance();
    static void ResetInstance();

    // A settings object from the asset's JSON text: keys are the field names; a missing key
    // keeps its default and a value of the wrong type keeps the default with a warning.
    // nullptr, with a warning, when the text is not a JSON object.
    static std::unique_ptr<BrenloSettings> FromAssetText(std::string_view text);
    // The same into this object; false when the text is not a JSON object.
    bool LoadFromJson(const std::string& text);

    // [Change callbacks] Register returns an id for Unregister; SettingsChanged calls every
    // registered callback in registration order.
    static int RegisterChangeEventCallback(OnChangeCallback callback);
    static void UnregisterChangeEventCallback(int id);
    static void SettingsChanged();

    // [Properties] Getter and setter per property. Every setter stores a new value; all but
    // the six kQuiet ones (ad-unit ids and tokens of the Android SDK) then announce it.
    static int SelectedAndroidAppIndex() { return Instance().selectedAndroidAppIndex; }
    static void SelectedAndroidAppIndex(int value) { Assign(&BrenloSettings::selectedAndroidAppIndex, value, kAnnounce); }
    static int SelectedIOSAppIndex() { return Instance().selectedIOSAppIndex; }
    static void SelectedIOSAppIndex(int value) { Assign(&BrenloSettings::selectedIOSAppIndex, value, kAnnounce); }
    static std::string GoogleClientId() { return Instance().ggclientId; }
    static void GoogleClientId(const std::string& value) { Assign(&BrenloSettings::ggclientId, value, kAnnounce); }
    static std::vector<std::string> ClientTokens() { return Instance().clientTokens; }
    static void ClientTokens(const std::vector<std::string>& value) { Assign(&BrenloSettings::clientTokens, value, kAnnounce); }
    static std::vector<std::string> AppIds() { return Instance().appIds; }
    static void AppIds(const std::vector<std::string>& value) { Assign(&BrenloSettings::appIds, value, kAnnounce); }
    static std::vector<std::string> AppLabels() { return Instance().appLabels; }
    static void AppLabels(const std::vector<std::string>& value) { Assign(&BrenloSettings::appLabels, value, kAnnounce); }
    static bool Cookie() { return Instance().cookie; }
    static void Cookie(bool value) { Assign(&BrenloSettings::cookie, value, kAnnounce); }
    static bool Logging() { return Instance().logging; }
    static void Logging(bool value) { Assign(&BrenloSettings::logging, value, kAnnounce); }
    static bool Status() { return Instance().status; }
    static void Status(bool value) { Assign(&BrenloSettings::status, value, kAnnounce); }
    static bool Xfbml() { return Instance().xfbml; }
    static void Xfbml(bool value) { Assign(&BrenloSettings::xfbml, value, kAnnounce); }
    static bool FrictionlessRequests() { return Instance().frictionlessRequests; }
    static void FrictionlessRequests(bool value) { Assign(&BrenloSettings::frictionlessRequests, value, kAnnounce); }
    static std::string AndroidKeystorePath() { return Instance().androidKeystorePath; }
    static void AndroidKeystorePath(const std::string& value) { Assign(&BrenloSettings::androidKeystorePath, value, kAnnounce); }
    static std::string IosURLSuffix() { return Instance().iosURLSuffix; }
    static void IosURLSuffix(const std::string& value) { Assign(&BrenloSettings::iosURLSuffix, value, kAnnounce); }
    static std::vector<UrlSchemes> AppLinkSchemes() { return Instance().appLinkSchemes; }
    static void AppLinkSchemes(const std::vector<UrlSchemes>& value) { Assign(&BrenloSettings::appLinkSchemes, value, kAnnounce); }
    static std::string UploadAccessToken() { return Instance().uploadAccessToken; }
    static void UploadAccessToken(const std::string& value) { Assign(&BrenloSettings::uploadAccessToken, value, kAnnounce); }
    static bool AutoLogAppEventsEnabled() { return Instance().autoLogAppEventsEnabled; }
    static void AutoLogAppEventsEnabled(bool value) { Assign(&BrenloSettings::autoLogAppEventsEnabled, value, kAnnounce); }
    static bool AdvertiserIDCollectionEnabled() { return Instance().advertiserIDCollectionEnabled; }
    static void AdvertiserIDCollectionEnabled(bool value) { Assign(&BrenloSettings::advertiserIDCollectionEnabled, value, kAnnounce); }
    static std::string AndAdjustToken() { return Instance().andAdjustToken; }
    static void AndAdjustToken(const std::string& value) { Assign(&BrenloSettings::andAdjustToken, value, kAnnounce); }
    static std::string AndEventAdvToken() { return Instance().andEventAdvToken; }
    static void AndEventAdvToken(const std::string& value) { Assign(&BrenloSettings::andEventAdvToken, value, kQuiet); }
    static std::string AndEventActiveToken() { return Instance().andEventActiveToken; }
    static void AndEventActiveToken(const std::string& value) { Assign(&BrenloSettings::andEventActiveToken, value, kQuiet); }
    static std::string AndAppkey() { return Instance().andAppkey; }
    static void AndAppkey(const std::string& value) { Assign(&BrenloSettings::andAppkey, value, kQuiet); }
    static std::string AndRewordVideo() { return Instance().andRewordVideo; }
    static void AndRewordVideo(const std::string& value) { Assign(&BrenloSettings::andRewordVideo, value, kQuiet); }
    static std::string AndIntersVideo() { return Instance().andIntersVideo; }
    static void AndIntersVideo(const std::string& value) { Assign(&BrenloSettings::andIntersVideo, value, kQuiet); }
    static std::string AndBanner() { return Instance().andBanner; }
    static void AndBanner(const std::string& value) { Assign(&BrenloSettings::andBanner, value, kQuiet); }
    static bool AndFCM() { return Instance().andFCM; }
    static void AndFCM(bool value) { Assign(&BrenloSettings::andFCM, value, kAnnounce); }
    static bool AndAutoInitSdk() { return Instance().andAutoInitSdk; }
    static void AndAutoInitSdk(bool value) { Assign(&BrenloSettings::andAutoInitSdk, value, kAnnounce); }
    static std::string AndTapjoykey() { return Instance().andtapjoy_sdkKey; }
    static void AndTapjoykey(const std::string& value) { Assign(&BrenloSettings::andtapjoy_sdkKey, value, kAnnounce); }
    static bool AndDefaultMAX() { return Instance().andDefaultMAX; }
    static void AndDefaultMAX(bool value) { Assign(&BrenloSettings::andDefaultMAX, value, kAnnounce); }
    static std::string IOSAdjustToken() { return Instance().iosAdjustToken; }
    static void IOSAdjustToken(const std::string& value) { Assign(&BrenloSettings::iosAdjustToken, value, kAnnounce); }
    static std::string IOSEventAdvToken() { return Instance().iosEventAdvToken; }
    static void IOSEventAdvToken(const std::string& value) { Assign(&BrenloSettings::iosEventAdvToken, value, kAnnounce); }
    static std::string IOSEventActiveToken() { return Instance().iosEventActiveToken; }
    static void IOSEventActiveToken(const std::string& value) { Assign(&BrenloSettings::iosEventActiveToken, value, kAnnounce); }
    static std::string IOSAppkey() { return Instance().iosAppkey; }
    static void IOSAppkey(const std::string& value) { Assign(&BrenloSettings::iosAppkey, value, kAnnounce); }
    static std::string IOSRewordVideo() { return Instance().iosRewordVideo; }
    static void IOSRewordVideo(const std::string& value) { Assign(&BrenloSettings::iosRewordVideo, value, kAnnounce); }
    static std::string IOSIntersVideo() { return Instance().iosIntersVideo; }
    static void IOSIntersVideo(const std::string& value) { Assign(&BrenloSettings::iosIntersVideo, value, kAnnounce); }
    static std::string IOSBanner() { return Instance().iosBanner; }
    static void IOSBanner(const std::string& value) { Assign(&BrenloSettings::iosBanner, value, kAnnounce); }
    static std::string IOSTapjoykey() { return Instance().iosTapjoykey; }
    static void IOSTapjoykey(const std::string& value) { Assign(&BrenloSettings::iosTapjoykey, value, kAnnounce); }
    static bool IOSInAppPurchase() { return Instance().iosInAppPurchase; }
    static void IOSInAppPurchase(bool value) { Assign(&BrenloSettings::iosInAppPurchase, value, kAnnounce); }
    static bool IOSSignInWithApple() { return Instance().iosSignInWithApple; }
    static void IOSSignInWithApple(bool value) { Assign(&BrenloSettings::iosSignInWithApple, value, kAnnounce); }
    static std::string AndAdmobOpenAdId() { return Instance().andAdmobOpenAdId; }
    static void AndAdmobOpenAdId(const std::string& value) { Assign(&BrenloSettings::andAdmobOpenAdId, value, kAnnounce); }
    static bool AndAdmobIsAutoOpenAd() { return Instance().andAdmobIsAutoOpenAd; }
    static void AndAdmobIsAutoOpenAd(bool value) { Assign(&BrenloSettings::andAdmobIsAutoOpenAd, value, kAnnounce); }
    static std::string IOSAdmobOpenAdId() { return Instance().iosAdmobOpenAdId; }
    static void IOSAdmobOpenAdId(const std::string& value) { Assign(&BrenloSettings::iosAdmobOpenAdId, value, kAnnounce); }
    static bool IOSAdmobIsAutoOpenAd() { return Instance().iosAdmobIsAutoOpenAd; }
    static void IOSAdmobIsAutoOpenAd(bool value) { Assign(&BrenloSettings::iosAdmobIsAutoOpenAd, value, kAnnounce); }

    // [Derived, read-only] AppId and ClientToken are "" when selectedAndroidAppIndex lies
    // outside appIds or clientTokens.
    static std::string AppId();
    static std::string ClientToken();
    static bool IsValidAppId();
    static std::string ChannelUrl() { return "/channel.html"; }

    // [Fields] in declaration order, with the defaults of a new object.
    // [App selection]
    int selectedAndroidAppIndex = 0;
    int selectedIOSAppIndex = 0;
    std::string ggclientId;
    std::string andfacebookappId;
    std::string iosfacebookappId;
    std::vector<std::string> clientTokens = {""};
    std::vector<std::string> appIds = {"0"};
    std::vector<std::string> appLabels = {"App Name"};
    // [Social flags]
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;
    bool frictionlessRequests = true;
    std::string androidKeystorePath;
    std::string iosURLSuffix;
    std::vector<UrlSchemes> appLinkSchemes = {UrlSchemes()};
    std::string uploadAccessToken;
    bool autoLogAppEventsEnabled = true;
    bool advertiserIDCollectionEnabled = true;
    // [Android SDK]
    std::string andAdjustToken;
    std::string andEventAdvToken;
    std::string andEventActiveToken;
    std::string andAppkey;
    std::string andRewordVideo;
    std::string andIntersVideo;
    std::string andBanner;
    std::string andAppsflyerkey;
    bool andFCM = false;
    bool andAutoInitSdk = true;
    // [Android mediation]
    std::string andfacebook_placement_ids;
    std::string andapplovin_sdk_key;
    std::string andadcolony_appId;
    std::string andadcolony_allZoneIds;
    std::string andmintegral_appId;
    std::string andmintegral_appKey;
    std::string andpangle_app_id;
    std::string andtapjoy_sdkKey;
    std::string andvungle_appId;
    std::string andinmobi_accountid;
    std::string andorvix_gameId;
    std::string andironsource_applicationKey;
    std::string andchartboost_appId;
    std::string andchartboost_appSignature;
    std::string andfyber_appID;
    std::string andapplovin_rew;
    std::string andapplovin_int;
    std::string andapplovin_ban;
    std::string andAdmobAppId;
    bool andDefaultMAX = false;
    // [Ios sdk]
    std::string iosAdjustToken;
    std::string iosEventAdvToken;
    std::string iosEventActiveToken;
    std::string iosAppkey;
    std::string iosRewordVideo;
    std::string iosIntersVideo;
    std::string iosBanner;
    std::string iosTapjoykey;
    bool iosInAppPurchase = false;
    bool iosSignInWithApple = false;
    std::string iosAdmobAppId;
    // [App-open ads]
    std::string andAdmobOpenAdId;
    bool andAdmobIsAutoOpenAd = true;
    // [Ios mediation]
    std::string iosapplovin_rew;
    std::string iosapplovin_int;
    std::string iosapplovin_ban;
    std::string iosapplovin_sdk_key;
    std::string iosAdmobOpenAdId;
    bool iosAdmobIsAutoOpenAd = true;
    // [Web api]
    std::string devServerAddress = "https://dev-api.brenlo.example/";
    std::string serverAddress = "https://api.brenlo.example/";
    int timeoutSeconds = 15;

private:
    static constexpr bool kAnnounce = true;
    static constexpr bool kQuiet = false;

    template <class T>
    static void Assign(T BrenloSettings::*field, const T& value, bool announce) {
        T& current = Instance().*field;
        if (current == value) return;
        current = value;
        if (announce) SettingsChanged();
    }
};

}  // namespace BrenloSDK
