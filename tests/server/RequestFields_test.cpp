// Each game-server request carries exactly its fields, with the fixed values the server
// expects. The loopback server is strict, so a request with a field too many or too few
// is refused there as well.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/device/device.h"
#include "server/Network.h"
#include "tests/server/server_fixture.h"

namespace BrenloFW {
namespace {

using servertest::ServerFixture;

class RequestFieldsTest : public ServerFixture {};

TEST_F(RequestFieldsTest, EachRequestCarriesExactlyItsFields) {
    const std::string app = eng::Device::AppIdentifier();
    const std::string ver = eng::Device::AppVersion();
    const std::string pid = std::to_string(Network::PlatformCode());
    const std::string lver = Network::md5(BnlFWSettings::Instance().lverText);
    struct Row {
        const char* action;
        std::function<void(Network&, ServerReplyCallback)> send;
        std::set<std::string> fields;  // "time" included; "act", "sign" and "sip" are not fields
        std::map<std::string, std::string> fixed;
    };
    const Row rows[] = {
        {"reg",
         [](Network& n, ServerReplyCallback cb) { n.Register("guest-7", "guest-7", cb); },
         {"apkname", "gamecode", "macode", "mname", "openid", "pass", "sdk", "sub", "token", "ver", "time"},
         {{"apkname", app}, {"gamecode", "fernquill"}, {"macode", "guest-7"}, {"mname", "guest-7"},
          {"openid", "guest-7"}, {"pass", "guest-7"}, {"sdk", "2"}, {"sub", "123"}, {"token", ""}, {"ver", ver}}},
        {"login",
         [](Network& n, ServerReplyCallback cb) { n.Login("guest-7", "guest-7", cb); },
         {"apkname", "gamecode", "lver", "macode", "mname", "openid", "pass", "sdk", "sub", "token", "ver", "time"},
         {{"gamecode", "fernquill"}, {"lver", lver}, {"pass", "guest-7"}, {"sdk", "2"}, {"sub", "123"}, {"token", ""}}},
        {"serlist2",
         [](Network& n, ServerReplyCallback cb) { n.GetServerList(cb); },
         {"apkname", "gamecode", "macode", "pid", "pkgver", "sdk", "sub", "ver", "time"},
         {{"gamecode", "fernquill"}, {"macode", "guest-7"}, {"pid", pid}, {"pkgver", ver}, {"sdk", "2"}, {"sub", "123"}}},
        {"arealogin",
         [](Network& n, ServerReplyCallback cb) { n.Login_Server("s4", cb); },
         {"apkname", "mname", "openid", "time"},
         {{"apkname", app}, {"mname", "guest-7"}, {"openid", "adid"}}},
        {"load3",
         [](Network& n, ServerReplyCallback cb) {
             n.LoadData<Network::UserData>(
                 [cb](bool ok, const eng::Json& reply, const std::optional<Network::UserData>&) { cb(ok, reply); });
         },
         {"mname", "pwd", "secret", "time"},
         {{"mname", "guest-7"}}},
        {"save4",
         [](Network& n, ServerReplyCallback cb) { n.SaveData(n.userdata, cb); },
         {"gamedata_bag", "gamedata_bag2", "gamedata_data", "gamedata_mer", "gamedata_pid", "gamedata_pkg",
          "gamedata_pwd", "gamedata_savever", "gamedata_skill", "gamedata_ver", "mname", "secret", "time"},
         {{"gamedata_bag", ""}, {"gamedata_bag2", ""}, {"gamedata_mer", ""}, {"gamedata_skill", ""},
          {"gamedata_pid", pid}, {"gamedata_pkg", app}, {"gamedata_ver", ver}, {"gamedata_savever", "1"}}},
        {"uploadpm2",
         [](Network& n, ServerReplyCallback cb) { n.UploadPM(18889, 40, 1700000000, "log", "outfit", cb); },
         {"ceng", "continent", "country", "end", "ext1", "ext2", "icon", "iconk", "nickname", "pmlimit", "pmtype",
          "scode", "sid", "time"},
         {{"ceng", "40"}, {"end", "1700000000"}, {"ext1", "log"}, {"ext2", "outfit"}, {"pmlimit", "0"},
          {"pmtype", "18889"}, {"scode", "s4"}}},
        {"getpm2",
         [](Network& n, ServerReplyCallback cb) { n.GetPM(18889, "CN", "2", cb, true, 20, 0); },
         {"continent", "count", "country", "needsum", "nickname", "pmtype", "scode", "sid", "start", "time"},
         {{"continent", "2"}, {"count", "20"}, {"country", "CN"}, {"needsum", "1"}, {"start", "0"}}},
        {"getmatch",
         [](Network& n, ServerReplyCallback cb) { n.GetMatch(18889, 35, "", "", cb, 10); },
         {"ceng", "continent", "count", "country", "nickname", "pmtype", "scode", "sid", "time"},
         {{"ceng", "35"}, {"continent", ""}, {"count", "10"}, {"country", ""}, {"pmtype", "18889"}}},
        {"setnickname",
         [](Network& n, ServerReplyCallback cb) { n.SetNickname("Lulu", cb); },
         {"nickname", "uname", "time"},
         {{"nickname", "Lulu"}, {"uname", "guest-7"}}},
        {"add",
         [](Network& n, ServerReplyCallback cb) {
             Network::Order order;
             order.order = "A-7";
             n.NewPayOrder(order, cb);
         },
         {"ext", "pid", "pkg", "ver", "time"},
         {{"pid", Network::PlatformName()}, {"pkg", app}, {"ver", ver}}},
    };
    // In this order each request finds the session the one before it made.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        Reply r;
        row.send(net(), Into(r));
        Wait(r);
        EXPECT_TRUE(r.ok) << r.reply.dump();
        std::optional<testsupport::TestGameServer::Seen> seen = server_->Last(row.action);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen->signOk);
        EXPECT_EQ(seen->Fields(), row.fields);
        std::map<std::string, std::string> all = seen->query;
        all.insert(seen->body.begin(), seen->body.end());
        for (const auto& [key, value] : row.fixed) EXPECT_EQ(all[key], value) << key;
    }
    EXPECT_TRUE(server_->Violations().empty()) << server_->Violations().front();
}

TEST_F(RequestFieldsTest, TheServerRefusesAFieldTooManyOrTooFew) {
    const std::int64_t time = Network::GetCurTime();
    const Form full = {{"apkname", "a"}, {"mname", "m"}, {"openid", "adid"}, {"time", std::to_string(time)}};
    Form fewer = full, more = full;
    fewer.erase("openid");
    more["extra"] = "1";
    int answers = 0;
    for (const Form& form : {fewer, more}) {
        const std::string url = Config::serverUrl() + ServerConfig::serloginurl + net().Form_to_Http(form);
        net().Post(url, time, form, [&](bool ok, const eng::Json&) {
            EXPECT_FALSE(ok);
            ++answers;
        });
    }
    ASSERT_TRUE(RunUntil([&] { return answers == 2; }));
    const std::vector<std::string> violations = server_->Violations();
    const std::set<std::string> refused(violations.begin(), violations.end());  // in either order
    EXPECT_EQ(refused, (std::set<std::string>{"arealogin: missing openid", "arealogin: unexpected extra"}));
}

}  // namespace
}  // namespace BrenloFW
