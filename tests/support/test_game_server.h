#pragma once

#include "tools/gameserver/game_server.h"

namespace testsupport {

// The loopback server of the tests: the stand-in program's server on a free port.
using TestGameServer = gameserver::GameServer;

}  // namespace testsupport
