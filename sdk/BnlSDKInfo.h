#pragma once

#include <string>
#include <string_view>

namespace BrenloSDK {

// The SDK's init result as the bridge keeps it, filled by BrenloApp::GetInitState's wrapper
// on the SDK's thread. Nothing in the game reads it (the game keeps its own copy); the one
// process-wide record sits behind a lock, so read it through Current().
struct BnlSDKInfo {
    bool isInited = false;  // never set
    std::string adid;
    std::string adgroup;
    std::string network = "organic";  // every blank removed, lower case
    bool isZrl = true;                // organic install
    bool isJFC = false;               // network is one of the offerwall-style networks

    static BnlSDKInfo Current();
    // What the wrapper stores for one init result.
    static void Fill(const std::string& adid, bool is_organic, const std::string& network, const std::string& adgroup);
    static void Reset();  // back to the initial values

    // "Google Ads" -> "googleads": blanks removed, then ASCII lower case.
    static std::string NormaliseNetwork(std::string_view network);
    // Exact comparison of an already normalised name.
    static bool IsJFCNetwork(std::string_view normalised);
};

}  // namespace BrenloSDK
