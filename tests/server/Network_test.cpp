/*
 * Drives the game server client through login, cloud saves, server time, orders and area requests,
 * against a loopback server that can be told to misbehave. Most tests send a request, step the
 * engine until the callback has run, and compare the reply with the client's own state and with
 * the requests the server saw. The order of a session matters: the server list comes before the
 * area login, and the area login before saves and boards. Other tests leave out a step on purpose,
 * or replace the session while replies are still on their way.
 */
#include "server/Network.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/PlayerData.h"
#include "server/CloudSave.h"
#include "tests/server/server_fixture.h"

namespace BrenloFW {
namespace {

using servertest::ServerFixture;
using Fault = testsupport::TestGameServer::Fault;

// The start-up chain as the game drives it: every answer picks the next step.
struct LoginChain {
    explicit LoginChain(Network& n) : net(n) {}
    Network& net;
    // Each step adds its name when it starts, so a step that is repeated appears once per attempt.
    // Retries inside the transport do not show here.
    std::vector<std::string> journal;
    bool ended = false;

    // The callbacks capture this, so the chain has to outlive its requests. A failed request
    // starts the same step again without a limit; the test's RunUntil is what ends an endless
    // loop.
    void LoginServer(const std::string& uid) {
        journal.push_back("Login");
        net.Login(uid, uid, [this, uid](bool ok, const eng::Json& reply) {
            int code = static_cast<int>(eng::JsonInt(reply, "code", 0));
            if (!ok) return LoginServer(uid);
            if (code == 1) return GetServer();
            if (code == -1) return Register(uid);
            End("login refused");
        });
    }
    void Register(const std::string& uid) {
        journal.push_back("Register");
        net.Register(uid, uid, [this, uid](bool ok, const eng::Json& reply) {
            int code = static_cast<int>(eng::JsonInt(reply, "code", 0));
            // Codes 1 and -2 both lead on to the login. Any other answer asks again, so the
            // refusal with -3 in the test below puts "Register" into the journal twice.
            if (ok && (code == 1 || code == -2)) return LoginServer(uid);
            Register(uid);
        });
    }
    void GetServer() {
        journal.push_back("GetServerList");
        net.GetServerList([this](bool ok, const eng::Json&) { ok ? SetServer() : GetServer(); });
    }
    void SetServer() {
        journal.push_back("Login_Server");
        net.Login_Server("s4", [this](bool ok, const eng::Json&) { ok ? GetData() : SetServer(); });
    }
    void GetData() {
        journal.push_back("LoadData");
        net.LoadData<PlayerData>([this](bool ok, const eng::Json& reply, std::optional<PlayerData>) {
            // A failed download goes back to the area login, not just to the download. Success
            // with a null reply means there is no save yet, and the chain goes on to upload one.
            if (!ok) return SetServer();
            if (!reply.is_null()) return End("save found");
            SetBuildData();
        });
    }
    void SetBuildData() {
        journal.push_back("GetServerTime");
        net.GetServerTime([this](bool ok, const eng::Json&) { ok ? SetServerData() : SetBuildData(); });
    }
    void SetServerData() {
        journal.push_back("SaveData");
        net.SaveData(net.userdata, [this](bool ok, const eng::Json&) { ok ? End("uploaded") : SetServerData(); });
    }
    void End(const std::string& why) {
        journal.push_back("end: " + why);
        ended = true;
    }
};

class NetworkTest : public ServerFixture {};

TEST_F(NetworkTest, TheLoginChainRegistersLogsInToTheAreaAndUploadsTheSession) {
    // A refused registration is asked again; a cut answer is retried by the transport.
    server_->AddFault("reg", Fault::Refuse(-3));
    // The dropped answer must not show in the journal: LoadData appears once, because the
    // transport repeats the request below the level of the callbacks.
    server_->AddFault("load3", Fault::Drop());
    LoginChain chain(net());
    chain.LoginServer("guest-42");
    ASSERT_TRUE(RunUntil([&] { return chain.ended; }));
    EXPECT_EQ(chain.journal, (std::vector<std::string>{"Login", "Register", "Register", "Login", "GetServerList",
                                                       "Login_Server", "LoadData", "GetServerTime", "SaveData",
                                                       "end: uploaded"}));

    const Network::UserData& u = net().userdata;
    EXPECT_EQ(u.username, "guest-42");
    EXPECT_EQ(u.scode, "s4");
    EXPECT_EQ(u.serip, "10.0.0.4");
    // The area address is also kept as a ready-made query fragment, so it has to match serip.
    EXPECT_EQ(u.paramsip, "&sip=10.0.0.4");
    EXPECT_EQ(u.sid, "4") << "the area's id replaces the member session id";
    EXPECT_EQ(u.uid.substr(0, 2), "s4");
    EXPECT_FALSE(u.secret.empty());
    EXPECT_FALSE(u.savepwd.empty()) << "taken from the empty-save answer";
    // The chain uploads once, and that raises the counter from 0 to 1.
    EXPECT_EQ(u.savever, 1);
    EXPECT_NE(ServerConfig::cur_serverurl.find("://s4.game."), std::string::npos) << ServerConfig::cur_serverurl;

    for (const auto& seen : server_->Requests()) {
        EXPECT_TRUE(seen.signOk) << seen.action;
        bool area = seen.host == "s4";
        // Compares two booleans, so it fails both when an area request lacks sip and when any
        // other request carries it.
        EXPECT_EQ(seen.query.count("sip") == 1, area) << seen.action << ": only area requests carry the area address";
    }
    auto save = server_->Last("save4");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->query.count("gamedata_data"), 0u) << "the blob travels in the body only";
    // Unpacks the stored blob from the server's side, which shows that what arrived can be read
    // back and equals the session record.
    std::optional<eng::Json> entry = CloudSave::Unpack(*server_->SavedBlob("guest-42"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->get<Network::UserData>(), u) << "the upload carries the session record";

    // With a save on the area server the chain ends at the download.
    LoginChain again(net());
    // Starts at the area login, since the member session from the first chain is still in place.
    // The save uploaded above makes the download reply non-null.
    again.SetServer();
    ASSERT_TRUE(RunUntil([&] { return again.ended; }));
    EXPECT_EQ(again.journal.back(), "end: save found");
}

TEST_F(NetworkTest, CloudSaveOfThePlayerRecordRoundTrips) {
    LogIn();
    // Fills maps with text and number keys, a nested item and a plain list, so that each kind of
    // container passes through the save format. The "&" and "/" in Dress would be damaged if the
    // blob were not encoded properly on its way.
    PlayerData record;
    record.PkScore = 321;
    record.currLanague = 6;
    record.UnLock.Insert("coat_7", "1");
    record.suitList.Insert(12, 1);
    ItemData doll;
    doll.Dress = "1203&Atlas_Apparel/Dress";
    doll.name = "Sunday";
    record.ListData.Insert("0", doll);
    record.achieveList[2] = 4;
    record.veinLock = {3, 1};

    Reply saved;
    net().SaveData(record, Into(saved));
    Wait(saved);
    ASSERT_TRUE(saved.ok);

    int loads = 0;
    std::optional<PlayerData> back;
    net().LoadData<PlayerData>([&](bool ok, const eng::Json&, std::optional<PlayerData> r) {
        ++loads;
        EXPECT_TRUE(ok);
        back = std::move(r);
    });
    ASSERT_TRUE(RunUntil([&] { return loads > 0; }));
    ASSERT_TRUE(back);
    // Compares the whole record, so fields left at their defaults must survive the trip as well.
    EXPECT_EQ(*back, record);

    // A blob that is not a save is a failure of the download, not a record.
    server_->PutSave("player-1", "bm90IGEgc2F2ZQ==", 9);
    Reply broken;
    // Written out instead of using Into, because this callback also receives the record, which
    // must be absent here.
    net().LoadData<PlayerData>([&](bool ok, const eng::Json& reply, std::optional<PlayerData> r) {
        ++broken.calls;
        broken.ok = ok;
        broken.reply = reply;
        EXPECT_FALSE(r);
    });
    Wait(broken);
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(ErrorCodeOf(broken.reply), ErrorCode::Fail);
}

TEST_F(NetworkTest, AreaLoginRefusalsBecomeErrorCodes) {
    Reply list;
    // The area login looks its server up in this list; without it the request would end with Empty
    // before anything was sent.
    net().GetServerList(Into(list));
    Wait(list);
    struct Case {
        int code;
        std::optional<int> error;  // nullopt: no callback at all
    };
    // Code 7 has to stay last: its branch waits until the server has counted as many area logins
    // as there are cases, which is 5.
    const std::vector<Case> cases = {{-1, ErrorCode::Busy}, {-2, ErrorCode::Fail}, {-3, ErrorCode::Ban},
                                     {-4, ErrorCode::NotExist}, {7, std::nullopt}};
    for (const Case& c : cases) {
        server_->AddFault("arealogin", Fault::Refuse(c.code));
        Reply r;
        net().Login_Server("s4", Into(r));
        if (c.error) {
            Wait(r);
            EXPECT_FALSE(r.ok) << c.code;
            EXPECT_EQ(ErrorCodeOf(r.reply), *c.error) << c.code;
        } else {
            // With no callback to wait for, the server's count shows that the request arrived, and
            // Settle leaves time for a callback that should not come.
            RunUntil([&] { return server_->Count("arealogin") == static_cast<int>(cases.size()); });
            Settle();
            EXPECT_EQ(r.calls, 0) << "a code the request does not name ends it silently";
        }
    }
}

TEST_F(NetworkTest, RequestsRefusedBeforeSendingCallBackLaterOrNotAtAll) {
    Reply noList;
    net().Login_Server("s4", Into(noList));
    // Checked before the engine is stepped, so a callback made from inside Login_Server would be
    // caught.
    EXPECT_EQ(noList.calls, 0) << "never inside the call";
    Wait(noList);
    EXPECT_EQ(ErrorCodeOf(noList.reply), ErrorCode::Empty);
    EXPECT_NE(ServerConfig::cur_serverurl.find("s4."), std::string::npos) << "the area base is set all the same";

    Reply noPassword, noArea;
    net().Login("someone", "", Into(noPassword));
    // The area login attempt above had set this address. With it empty, SaveData must treat the
    // player as not logged in.
    ServerConfig::cur_serverurl.clear();
    net().SaveData(net().userdata, Into(noArea));
    Settle();
    EXPECT_EQ(noPassword.calls + noArea.calls, 0);
    EXPECT_TRUE(log_.Has("密码不能为空"));
    EXPECT_TRUE(log_.Has("尚未登陆,无法上传档案"));
    // A save refused before sending must not use up a version number.
    EXPECT_EQ(net().userdata.savever, 0);
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(NetworkTest, SaveRefusalsAndTheVersionCounter) {
    LogIn();
    struct Case {
        const char* what;
        Fault fault;
        bool ok;
        int error;
    };
    // Code -2 alone, or with ver 1, means the player is logged in elsewhere, while -2 with ver 2
    // is accepted as success. The forged answer fails on its digest, whatever it says.
    const std::vector<Case> cases = {
        {"logged in elsewhere", Fault::Refuse(-2), false, ErrorCode::Resubmit},
        {"logged in elsewhere, ver 1", Fault::Refuse(-2, {{"ver", "1"}}), false, ErrorCode::Resubmit},
        {"-2 with a newer version", Fault::Refuse(-2, {{"ver", "2"}}), true, 0},
        {"forged answer", Fault::BadDigest(), false, ErrorCode::Fail},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        server_->AddFault("save4", c.fault);
        Reply r;
        net().SaveData(net().userdata, Into(r));
        Wait(r);
        EXPECT_EQ(r.calls, 1) << c.what;
        EXPECT_EQ(r.ok, c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(ErrorCodeOf(r.reply), c.error) << c.what;
        }
        // Four saves give 1, 2, 3 and 4. The counter goes up even for refused saves, so a number
        // is not used twice.
        EXPECT_EQ(net().userdata.savever, static_cast<int>(i + 1)) << "raised before sending, never lowered";
    }
}

TEST_F(NetworkTest, ServerTimeReportsResetsOnlyWhenAnEndMoves) {
    server_->SetClock(1000, 2000, 3000, 4000);
    Reply first, second, noMonth;
    net().GetServerTime(Into(first));
    Wait(first);
    net().GetServerTime(Into(second));
    Wait(second);
    // The time moves on while the day and week ends stay, and no month end is sent; the reply then
    // leaves out isMonthReset altogether instead of setting it to false.
    server_->SetClock(1100, 2000, 3000, std::nullopt);
    net().GetServerTime(Into(noMonth));
    Wait(noMonth);

    EXPECT_EQ(first.reply["isDayReset"], true);
    EXPECT_EQ(first.reply["isWeekReset"], true);
    EXPECT_EQ(first.reply["isMonthReset"], true);
    EXPECT_EQ(second.reply["isDayReset"], false);
    EXPECT_EQ(second.reply["isWeekReset"], false);
    EXPECT_EQ(second.reply["isMonthReset"], false);
    EXPECT_FALSE(noMonth.reply.contains("isMonthReset"));
    // One day before the end, in seconds: 2000 - 86400 = -84400. The week works the same way with
    // 604800.
    EXPECT_EQ(net().day_end_last, 2000 - 86400);
    EXPECT_EQ(net().week_end_last, 3000 - 604800);
    EXPECT_GE(net().cursertime, 1100);
}

TEST_F(NetworkTest, OrdersAndTheirTextForm) {
    Network::Order order;
    // Empty fields still keep their "||" separators, so every field has a fixed position in the
    // text.
    EXPECT_EQ(order.ToString(), "2||scode||username||0||channel||1.0.0||订单号||||0||");
    order.order = "A-1";
    Reply first, repeat;
    net().NewPayOrder(order, Into(first));
    Wait(first);
    // The same order number a second time must come back as Resubmit, although nothing else about
    // the order has changed.
    net().NewPayOrder(order, Into(repeat));
    Wait(repeat);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(ErrorCodeOf(repeat.reply), ErrorCode::Resubmit);
}

TEST_F(NetworkTest, AreaRequestsWithoutAnAreaLoginFailAtOnceAndSendNothing) {
    // Wrapping the calls in one common signature lets a single loop run requests with different
    // parameters.
    const std::function<void(Network&, ServerReplyCallback)> requests[] = {
        [](Network& n, ServerReplyCallback cb) { n.GetPM(18889, "", "", cb); },
        [](Network& n, ServerReplyCallback cb) { n.GetMatch(18889, 10, "", "", cb); },
        [](Network& n, ServerReplyCallback cb) { n.UploadPM(18889, 10, 0, cb); },
        [](Network& n, ServerReplyCallback cb) { n.SetNickname("Lulu", cb); },
    };
    // The vector has its full size before any callback is made, so the replies do not move while
    // requests still refer to them.
    std::vector<Reply> replies(std::size(requests));
    for (std::size_t i = 0; i < std::size(requests); ++i) requests[i](net(), Into(replies[i]));
    // Two steps are enough for a refusal queued for a later frame, but far too short for a
    // time-out, so a request that was really sent could not have failed by now.
    engine_->Step(0.25f);
    engine_->Step(0.25f);
    for (const Reply& r : replies) {
        EXPECT_EQ(r.calls, 1) << "within a frame, not after the time-outs";
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(ErrorCodeOf(r.reply), ErrorCode::NoNetwork);
    }
    EXPECT_TRUE(server_->Requests().empty());
    EXPECT_EQ(log_.Count("Network: no area login yet"), 1) << "one line, not one per request";
}

// A reply that comes back after the session it was sent in ended writes nothing.
TEST_F(NetworkTest, RepliesOfAnEarlierSessionWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(Network&)> newSession;
    };
    const Case cases[] = {
        {"a new area login", [](Network& n) { n.Login_Server("s4", nullptr); }},
        {"a new member login", [](Network& n) { n.Login("player-1", "player-1", nullptr); }},
    };
    // Gives the board a row, so that a late reply merged by mistake would leave something in
    // tempRankData.
    server_->PutRow(18889, "s4999", 50, "Old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogIn();
        net().tempRankData.clear();
        // A different nickname per case, so a name left over from the previous round cannot be
        // mistaken for this one.
        const std::string nickname = std::string("Nick-") + c.name;
        // The delays hold both answers back, so that the new session can begin while they are
        // outstanding.
        server_->AddFault("getpm2", Fault::Delay(300));
        server_->AddFault("setnickname", Fault::Delay(300));
        Reply board, name;
        net().GetPM(18889, "", "", Into(board));
        net().SetNickname(nickname, Into(name));
        // Both requests must have reached the server before the session changes; otherwise they
        // might be sent within the new session and test nothing.
        RunUntil([&] { return server_->Count("setnickname") > 0 && server_->Count("getpm2") > 0; });
        c.newSession(net());
        // The callers are still answered, with NoNetwork, so a waiting screen is not left hanging;
        // only the data of the old session is thrown away.
        Wait(board);
        Wait(name);
        EXPECT_FALSE(board.ok);
        EXPECT_FALSE(name.ok);
        EXPECT_EQ(ErrorCodeOf(board.reply), ErrorCode::NoNetwork);
        EXPECT_TRUE(net().tempRankData.empty()) << "the old session's board was not merged";
        EXPECT_NE(net().userdata.nickname, nickname);
        EXPECT_TRUE(log_.Has("Network: a reply of an earlier session was dropped"));
        // Removes faults that are still queued, so the next round's LogIn and requests start from
        // a server that behaves.
        server_->ClearFaults();
    }
}

}  // namespace
}  // namespace BrenloFW
