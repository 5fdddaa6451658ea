#pragma once

#include <string>

#include "platform/json/json.h"

namespace BrenloSDK {

// Init configuration for the SDK's manual init (BrenloApp::InitByIS). Newer SDKs start on
// their own at app launch, so both constructors warn that this path is obsolete.
struct BrenloConfigIS {
    std::string adjust_token;
    std::string event_adv_token;
    std::string event_active_token;
    std::string appkey;
    std::string tapjoy_sdkkey;
    std::string tapjoy_offerwall;
    std::string admob_openadid;
    bool isAutoOpenAd = false;
    std::string rewordvideo;
    std::string interstitial;
    std::string banner;

    // Copies the Android values of BrenloSettings (tapjoy_offerwall stays empty).
    BrenloConfigIS();
    BrenloConfigIS(std::string adjust_token, std::string event_adv_token, std::string event_active_token,
                   std::string appkey, std::string tapjoy_sdkkey);

    // The fields in declaration order.
    eng::Json ToJson() const;
    // The same with the app key and tokens blanked out, for log lines.
    eng::Json ToLogJson() const;
};

}  // namespace BrenloSDK
