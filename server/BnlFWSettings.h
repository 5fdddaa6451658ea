#pragma once

#include <memory>
#include <string>

#include "platform/http/signed_transport.h"
#include "platform/json/json.h"

namespace BrenloFW {

// The game-server client's settings asset: host words, time-out, and the values shared
// with the server (signing key, time offset, client text) and the key of encrypted object
// files. The packed asset "BnlFWSettings" holds the deployment values; a missing asset
// gives an object with the built-in defaults. Main thread only.
// - Secrets (signKey, lverText, objectKey) are never logged.
class BnlFWSettings {
public:
    static constexpr const char* AssetName = "BnlFWSettings";

    // [Lookup]
    // - NullableInstance: the cached object, else the packed asset (cached), else nullptr.
    // - Instance: never null; without the asset a default object, kept from then on.
    // - ResetInstance forgets the cached object (tests, or after the asset changed).
    static BnlFWSettings* NullableInstance();
    static BnlFWSettings& Instance();
    static void ResetInstance();

    // Reads the asset's JSON object: keys are the field names; a missing key keeps its
    // default, a value of the wrong type keeps it with a warning. nullptr when not an object.
    static std::unique_ptr<BnlFWSettings> FromJson(const eng::Json& object);

    // [Fields] with the defaults of a new object.
    std::string devServerDomain = "example";
    std::string devServerName = "dev-brenlo";
    std::string serverDomain = "example";  // D of every base address
    std::string serverName = "brenlo";     // N of every base address
    int timeoutSeconds = 8;                // per request, and the wait after a failed one
    // Encrypted transport unless a deployment says otherwise; tests talk plain HTTP to loopback.
    std::string serverScheme = "https";
    std::string sdkServerAddress = "https://sdk.brenlo.example/";  // the publisher's SDK host
    std::string signKey = "pd-dev-sign-key-00000";                 // 21 characters, shared with the server
    long long timeOffset = eng::SignedTransport::kTimeOffset;      // added to the clock for "time"
    std::string lverText = "pdclient9";                            // 9 characters; "lver" is its MD5
    std::string objectKey = "wz}{)-+@=?~!*+53";                    // AES-128 key of object files
    long long maxAnswerBytes = 16ll << 20;                         // longest answer body taken
    long long maxDownloadBytes = 512ll << 20;                      // largest file downloaded
};

}  // namespace BrenloFW
