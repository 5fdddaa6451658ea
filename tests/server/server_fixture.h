#pragma once

#include <optional>
#include <string>

#include "platform/http/json_fields.h"
#include "server/ABManager.h"
#include "server/BnlFWSettings.h"
#include "server/Network.h"
#include "tests/support/game_server_settings.h"
#include "tests/support/loopback_fixture.h"

namespace servertest {

// A fresh client whose settings point at the loopback server, with a one-second time-out.
class ServerFixture : public testsupport::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        testsupport::PointClientAt(*server_, 1);
        BrenloFW::ABManager::UnLoadAll();
    }
    void TearDown() override {
        BrenloFW::Network::ResetInstance();
        BrenloFW::BnlFWSettings::ResetInstance();
        LoopbackFixture::TearDown();
    }

    BrenloFW::Network& net() { return BrenloFW::Network::instance; }

    // One callback's arguments, and how often it came.
    struct Reply {
        int calls = 0;
        bool ok = false;
        eng::Json reply;
    };
    BrenloFW::ServerReplyCallback Into(Reply& r) {
        return [&r](bool ok, const eng::Json& reply) {
            ++r.calls;
            r.ok = ok;
            r.reply = reply;
        };
    }
    // Runs until the callback came, then a little longer so that a second one would show.
    void Wait(const Reply& r) {
        EXPECT_TRUE(RunUntil([&] { return r.calls > 0; }));
        Settle(6);
    }
    static int ErrorCodeOf(const eng::Json& reply) { return static_cast<int>(eng::JsonInt(reply, "errorcode", 0)); }
    static int CodeOf(const eng::Json& reply) { return static_cast<int>(eng::JsonInt(reply, "code", 0)); }

    // Member login (registering first when needed), area list and area login to "s4".
    void LogIn(const std::string& uid = "player-1") {
        Reply login;
        net().Login(uid, uid, Into(login));
        Wait(login);
        if (CodeOf(login.reply) == -1) {
            Reply reg;
            net().Register(uid, uid, Into(reg));
            Wait(reg);
            login = {};
            net().Login(uid, uid, Into(login));
            Wait(login);
        }
        Reply list, area;
        net().GetServerList(Into(list));
        Wait(list);
        net().Login_Server("s4", Into(area));
        Wait(area);
        ASSERT_TRUE(area.ok) << area.reply.dump();
    }
};

}  // namespace servertest
