#pragma once

#include "server/BnlFWSettings.h"
#include "server/Network.h"
#include "tests/support/loopback_fixture.h"

namespace testsupport {

// Points a fresh game-server client (empty session) at a running loopback server.
inline void PointClientAt(const TestGameServer& server, int timeoutSeconds) {
    BrenloFW::BnlFWSettings::ResetInstance();
    BrenloFW::BnlFWSettings& s = BrenloFW::BnlFWSettings::Instance();
    s.serverScheme = "http";
    s.serverName = "game";
    s.serverDomain = server.domain();
    s.sdkServerAddress = server.sdkAddress();
    s.signKey = kTestSignKey;
    s.timeoutSeconds = timeoutSeconds;
    BrenloFW::Network::ResetInstance();
}

}  // namespace testsupport
