/*
 * Fills the manual-init configuration, either from BrenloSettings or from five given values, and
 * turns it into JSON. BrenloApp::InitByIS sends the ToJson text to Java and logs the ToLogJson
 * text, which is built from the first with the secrets masked.
 */
#include "sdk/BrenloConfigIS.h"

#include <utility>

#include "platform/engine/log.h"
#include "sdk/BrenloSettings.h"

namespace BrenloSDK {
namespace {

// Logged at error level once for each object these constructors build; copying a configuration
// adds no line.
void WarnManualInit() {
    eng::LogError("* 注意:新版本已在APP启动时自动初始化 无需再手动初始化 请调用 GetInitState 接口获取SDK初始化结果");
}

}  // namespace

BrenloConfigIS::BrenloConfigIS() {
    WarnManualInit();
    adjust_token = BrenloSettings::AndAdjustToken();
    event_adv_token = BrenloSettings::AndEventAdvToken();
    event_active_token = BrenloSettings::AndEventActiveToken();
    appkey = BrenloSettings::AndAppkey();
    tapjoy_sdkkey = BrenloSettings::AndTapjoykey();
    admob_openadid = BrenloSettings::AndAdmobOpenAdId();
    isAutoOpenAd = BrenloSettings::AndAdmobIsAutoOpenAd();
    rewordvideo = BrenloSettings::AndRewordVideo();
    interstitial = BrenloSettings::AndIntersVideo();
    banner = BrenloSettings::AndBanner();
}

// Inside each initializer the name means the parameter, which is moved into the field. Fields not
// listed keep their defaults: empty strings, and false for isAutoOpenAd.
BrenloConfigIS::BrenloConfigIS(std::string adjust_token, std::string event_adv_token, std::string event_active_token,
                               std::string appkey, std::string tapjoy_sdkkey)
    : adjust_token(std::move(adjust_token)), event_adv_token(std::move(event_adv_token)),
      event_active_token(std::move(event_active_token)), appkey(std::move(appkey)),
      tapjoy_sdkkey(std::move(tapjoy_sdkkey)) {
    WarnManualInit();
}

// Java receives these keys as spelled here, "rewordvideo" included.
eng::Json BrenloConfigIS::ToJson() const {
    return eng::Json{{"adjust_token", adjust_token},
                     {"event_adv_token", event_adv_token},
                     {"event_active_token", event_active_token},
                     {"appkey", appkey},
                     {"tapjoy_sdkkey", tapjoy_sdkkey},
                     {"tapjoy_offerwall", tapjoy_offerwall},
                     {"admob_openadid", admob_openadid},
                     {"isAutoOpenAd", isAutoOpenAd},
                     {"rewordvideo", rewordvideo},
                     {"interstitial", interstitial},
                     {"banner", banner}};
}

eng::Json BrenloConfigIS::ToLogJson() const {
    // Masks a copy, so the configuration keeps its real values. An appkey of "abc" becomes
    // "<hidden>". A new secret field must join the list below, or it is logged in clear.
    eng::Json json = ToJson();
    // An empty value stays visible: a missing key is worth seeing in the log.
    for (const char* secret :
         {"adjust_token", "event_adv_token", "event_active_token", "appkey", "tapjoy_sdkkey", "tapjoy_offerwall"})
        if (!json[secret].get<std::string>().empty()) json[secret] = "<hidden>";
    return json;
}

}  // namespace BrenloSDK
