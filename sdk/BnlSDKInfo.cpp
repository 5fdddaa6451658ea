/*
 * Keeps one process-wide record behind one mutex. Fill and Reset write it under the lock and
 * Current copies it out under the same lock, so a reader never sees a half-written result.
 */
#include "sdk/BnlSDKInfo.h"

#include <mutex>

namespace BrenloSDK {
namespace {

std::mutex& Lock() {
    // A local static is built on first use, and the language makes that initialisation
    // thread-safe.
    static std::mutex mutex;
    return mutex;
}

BnlSDKInfo& Record() {
    static BnlSDKInfo record;
    return record;
}

}  // namespace

BnlSDKInfo BnlSDKInfo::Current() {
    std::lock_guard lock(Lock());
    // The copy is made before the lock is released.
    return Record();
}

void BnlSDKInfo::Fill(const std::string& adid, bool is_organic, const std::string& network,
                      const std::string& adgroup) {
    // Done before locking, as it needs only the argument. The network test below relies on this
    // form.
    std::string normalised = NormaliseNetwork(network);
    std::lock_guard lock(Lock());
    BnlSDKInfo& r = Record();
    r.adid = adid;
    r.network = normalised;
    r.isZrl = is_organic;
    r.adgroup = adgroup;
    r.isJFC = IsJFCNetwork(normalised);
}

void BnlSDKInfo::Reset() {
    std::lock_guard lock(Lock());
    Record() = BnlSDKInfo();
}

std::string BnlSDKInfo::NormaliseNetwork(std::string_view network) {
    std::string out;
    out.reserve(network.size());
    for (char c : network) {
        if (c == ' ') continue;
        // Only A to Z change, whatever the locale; other bytes pass through.
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

bool BnlSDKInfo::IsJFCNetwork(std::string_view normalised) {
    for (std::string_view name : {"tapjoy", "gmo", "skyflag_skyfall", "skyfall", "fyber"})
        if (normalised == name) return true;
    return false;
}

}  // namespace BrenloSDK
