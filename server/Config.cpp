/*
 * Builds server addresses from the current settings each time one is asked for, so a settings
 * change shows in the next address. An unset server yields a base without a scheme, and
 * IsServerAddress is how a sender notices that before it sends.
 */
#include "server/Config.h"

#include "platform/device/device.h"
#include "server/BnlFWSettings.h"

namespace BrenloFW {
namespace {

bool Unset() {
    const BnlFWSettings& s = BnlFWSettings::Instance();
    return s.serverDomain.empty() || s.serverName.empty();
}

std::string Base(const std::string& host) {
    // Without this the result would look like a real address with an empty host word, and would
    // pass IsServerAddress.
    if (Unset()) return "";
    return BnlFWSettings::Instance().serverScheme + "://" + host + "/";
}

std::string Words() {
    const BnlFWSettings& s = BnlFWSettings::Instance();
    return s.serverName + "." + s.serverDomain;
}

std::string SdkHost() {
    std::string address = BnlFWSettings::Instance().sdkServerAddress;
    // An empty address must stay empty: with a slash added, it would no longer be the plain
    // relative path that marks an unset host.
    if (!address.empty() && address.back() != '/') address += '/';
    return address;
}

}  // namespace

std::string Config::Key() { return BnlFWSettings::Instance().signKey; }

bool Config::IsServerAddress(const std::string& address) {
    // rfind with position 0 can match only at the start, making this a case-sensitive prefix test.
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}
std::string Config::onlineUrl() { return Base("api." + Words()); }
std::string Config::mainUrl() { return Base("member." + Words()); }
std::string Config::serverUrl() { return Base("s1." + Words()); }
std::string Config::orderUrl() { return Base(Words()); }
std::string Config::staticUrl() { return Base(Words()) + "uploadfiles/" + eng::Device::AppIdentifier() + "/"; }
std::string Config::sdkUrl() { return SdkHost() + "api/gameinit.php?act=init"; }
std::string Config::gamelevelurl() { return SdkHost() + "api/level.php?act=getpass"; }

}  // namespace BrenloFW
