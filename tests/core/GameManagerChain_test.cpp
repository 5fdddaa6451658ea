// The game-server login chain as GameManager drives it, against the loopback server.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "core/UIBase.h"
#include "platform/android/desktop_sdk.h"
#include "server/BnlFWSettings.h"
#include "server/CloudSave.h"
#include "server/Network.h"
#include "tests/support/game_server_settings.h"
#include "tests/support/game_statics.h"
#include "tests/support/loopback_fixture.h"

namespace {

using Fault = testsupport::TestGameServer::Fault;
using BrenloFW::Network;

// Boots a GameManager against the loopback server and observes its login chain from outside,
// through the requests the server saw and the lines the game logged. The SDK's guest id is both
// user name and password.
class GameManagerChainTest : public testsupport::LoopbackFixture {
protected:
    void SetUp() override {
        // The base fixture comes first: it provides the server, engine and data directory used
        // below. The client must point at the server before Boot() starts the chain.
        LoopbackFixture::SetUp();
        testsupport::PointClientAt(*server_, 1);
        testsupport::ResetGameStatics();
        sdk_ = eng::android::DesktopSdk::Install(dataDir_.string());
        // The SDK answers without delay, so the waits seen in virtual time are the chain's own.
        sdk_->Configure({{"init", {{"delayMs", 0}}}, {"login", {{"delayMs", 0}}}});
        uid_ = sdk_->GuestUserId();
    }
    // The table test also calls this between its rows, so it has to leave everything ready for
    // another SetUp().
    void TearDown() override {
        sdk_->Uninstall();
        LoopbackFixture::TearDown();
        testsupport::ResetGameStatics();
        Network::ResetInstance();
        BrenloFW::BnlFWSettings::ResetInstance();
    }

    // The carrier of the first scene; an existing host object keeps the session manager out.
    GameManager& Boot() {
        engine_->CreateObject("GameManager");
        eng::SceneObject* carrier = engine_->CreateObject("Game");
        engine_->CreateObject("Sounds", carrier);
        return *carrier->AddComponent<GameManager>();
    }

    // As the fixture's, letting the SDK stand-in's worker deliver first on every frame.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        return LoopbackFixture::RunUntil(
            [&] {
                sdk_->WaitIdle();
                return done();
            },
            maxFrames);
    }
    // The condition never holds, so the full number of frames runs.
    void Settle(int frames) {
        RunUntil([] { return false; }, frames);
    }

    // The chain's requests in the order the server saw them.
    std::vector<std::string> Journal() const {
        // Requests with other actions are dropped, so they cannot disturb the exact comparison of
        // the order.
        static const std::set<std::string> chain = {"login", "reg", "serlist2", "arealogin", "load3", "date", "save4"};
        std::vector<std::string> out;
        for (const auto& seen : server_->Requests())
            if (chain.count(seen.action)) out.push_back(seen.action);
        return out;
    }
    std::vector<std::string> LogSinceMark() const {
        std::vector<std::string> out;
        std::istringstream all(log_.All());
        std::size_t n = 0;
        for (std::string line; std::getline(all, line); ++n)
            if (n >= logMark_) out.push_back(line);
        return out;
    }
    // The old mark is cleared first because LogSinceMark() skips up to it. With a mark of 5 and 8
    // lines logged, counting without the reset would store 3 instead of 8.
    void MarkLog() {
        logMark_ = 0;
        logMark_ = LogSinceMark().size();
    }
    // Lines since the mark equal to `line`, or starting with it when it ends in "*".
    int Lines(const std::string& line) const {
        // "nickname = Player*" counts each line that begins with "nickname = Player", while the
        // same text without the star must equal the whole line. The empty check guards back().
        const bool prefix = !line.empty() && line.back() == '*';
        const std::string want = prefix ? line.substr(0, line.size() - 1) : line;
        int n = 0;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // without a search through the rest.
        for (const std::string& l : LogSinceMark()) n += prefix ? l.rfind(want, 0) == 0 : l == want;
        return n;
    }

    std::shared_ptr<eng::android::DesktopSdk> sdk_;
    // Must never appear in the log, since it is also the account's password.
    std::string uid_;
    std::size_t logMark_ = 0;
};

// A default player record in the packed form that the server stores as a save, used to make the
// download find one.
std::string PackedRecord() {
    return BrenloFW::CloudSave::Pack(BrenloFW::CloudRecord<PlayerData>::ToJson(PlayerData{}));
}

TEST_F(GameManagerChainTest, EachAnswerLeadsToItsNextStep) {
    struct Row {
        const char* name;
        // Runs after the server is fresh and before the boot; null where the server needs neither
        // an account nor a fault.
        std::function<void(testsupport::TestGameServer&, const std::string& uid)> setup;
        // The exact order of the chain's requests, repeats included; an extra request fails the
        // row as a missing one does.
        std::vector<std::string> journal;
        std::vector<std::string> onceLines;  // each logged exactly once
        std::vector<std::string> absentLines;
    };
    // The steps that follow a good area list when the area holds no save.
    const std::vector<std::string> afterList = {"arealogin", "load3", "date", "save4"};
    // Takes the head by value and appends to that copy, so afterList stays whole for the next row.
    // {"login", "serlist2"} becomes the full six requests.
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // With the account in place the first login succeeds and no registration is made.
    auto account = [](testsupport::TestGameServer& s, const std::string& uid) { s.AddAccount(uid, uid); };
    // Each row spoils or refuses one answer, or leaves all of them good. A spoilt answer has its
    // own step repeated, except that a failed download goes back to the area login. A refusal is
    // judged by its code: login -1 leads to registering, while -3 ends the chain.
    const Row rows[] = {
        {"login 1, no save: server time and the session upload",
         account,
         with({"login", "serlist2"}, afterList),
         {"EEEE", "进入游戏", "获取服务器", "nickname = Player*", "获取服务器时间", "network.userdata.nickname======>Player*"},
         {}},
        {"login -1: register, then login",
         nullptr,
         with({"login", "reg", "login", "serlist2"}, afterList),
         {"登录失败   value  -1  需要注册", "进入游戏"},
         {"logon Value -1"}},
        {"login with another code ends the chain",
         [](auto& s, auto&) { s.AddFault("login", Fault::Refuse(-3, {}, -1)); },
         {"login"},
         {},
         {"进入游戏", "登录失败*"}},
        {"login not ok: login again, logged once",
         [&](auto& s, auto& uid) {
             account(s, uid);
             // Spoils the first two answers, so the third login gets through; the failure is still
             // logged just once.
             s.AddFault("login", Fault::BadDigest(2));
         },
         with({"login", "login", "login", "serlist2"}, afterList),
         {"登录失败  isOkFalse", "进入游戏"},
         {}},
        {"register -2: login again",
         [](auto& s, auto&) { s.AddFault("reg", Fault::Refuse(-2)); },
         with({"login", "reg", "login", "reg", "login", "serlist2"}, afterList),
         {"logon Value -1", "登录失败   value  -1  需要注册"},
         {}},
        {"register with another code: register again",
         [](auto& s, auto&) { s.AddFault("reg", Fault::Refuse(-3)); },
         with({"login", "reg", "reg", "login", "serlist2"}, afterList),
         {"logon Value -1"},
         {}},
        // The server made the account before its answer was spoilt: the repeat finds it (-2).
        {"register not ok: register again",
         [](auto& s, auto&) { s.AddFault("reg", Fault::BadDigest()); },
         with({"login", "reg", "reg", "login", "serlist2"}, afterList),
         {"logon Value -1"},
         {}},
        {"area list not ok: ask again",
         [&](auto& s, auto& uid) {
             account(s, uid);
             // One spoilt answer: the list is asked for twice and the login is not repeated.
             s.AddFault("serlist2", Fault::BadDigest());
         },
         with({"login", "serlist2", "serlist2"}, afterList),
         {"获取服务器"},
         {}},
        {"area login busy: log in to the area again",
         [&](auto& s, auto& uid) {
             account(s, uid);
             s.AddFault("arealogin", Fault::Refuse(-1));
         },
         {"login", "serlist2", "arealogin", "arealogin", "load3", "date", "save4"},
         {"nickname = Player*"},
         {}},
        {"a save on the area ends the chain",
         [&](auto& s, auto& uid) {
             account(s, uid);
             // Finding a save stops the chain after load3: neither the server time nor the session
             // upload is requested.
             s.PutSave(uid, PackedRecord(), 3);
         },
         {"login", "serlist2", "arealogin", "load3"},
         {},
         {"获取服务器时间"}},
        {"the download not ok: area login again, logged once",
         [&](auto& s, auto& uid) {
             account(s, uid);
             // Two refusals make three pairs of area login and download, and the third pair goes
             // on to the server time.
             s.AddFault("load3", Fault::Refuse(-2, {}, 2));
         },
         {"login", "serlist2", "arealogin", "load3", "arealogin", "load3", "arealogin", "load3", "date", "save4"},
         {"get data fail ...*"},
         {}},
        {"another area answer to the download ends the chain",
         [&](auto& s, auto& uid) {
             account(s, uid);
             // Unlike -2 in the row above, this code brings no new area login.
             s.AddFault("load3", Fault::Refuse(-7));
         },
         {"login", "serlist2", "arealogin", "load3"},
         {},
         {"获取服务器时间", "get data fail ...*"}},
        {"server time not ok: ask again",
         [&](auto& s, auto& uid) {
             account(s, uid);
             s.AddFault("date", Fault::BadDigest());
         },
         {"login", "serlist2", "arealogin", "load3", "date", "date", "save4"},
         {"获取服务器时间"},
         {}},
        {"session upload not ok: upload again",
         [&](auto& s, auto& uid) {
             account(s, uid);
             // Only the upload is sent again; the server time before it is not asked for twice.
             s.AddFault("save4", Fault::BadDigest());
         },
         {"login", "serlist2", "arealogin", "load3", "date", "save4", "save4"},
         {"network.userdata.nickname======>*"},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GoogleTest sets the fixture up once for the whole test, so each row renews the server,
        // engine and SDK itself. The first pass takes down GoogleTest's own set-up, and the last
        // row is left to its final TearDown().
        TearDown();
        SetUp();
        if (row.setup) row.setup(*server_, uid_);
        // Marked after the row's setup and before the boot, so the counts cover just what the
        // chain logs.
        MarkLog();
        Boot();
        const std::size_t steps = row.journal.size();
        // The frame limit ends a stalled chain, and the comparison below then shows how far it
        // came.
        RunUntil([&] { return Journal().size() >= steps; }, 1200);
        Settle(40);  // 10 s: a further step would show
        EXPECT_EQ(Journal(), row.journal);
        for (const std::string& line : row.onceLines) EXPECT_EQ(Lines(line), 1) << line;
        for (const std::string& line : row.absentLines) EXPECT_EQ(Lines(line), 0) << line;
        // Searches the whole log rather than the part since the mark.
        EXPECT_EQ(log_.All().find(uid_), std::string::npos) << "the guest id is the password: " << log_.All();
    }
}

TEST_F(GameManagerChainTest, AFinishedChainLeavesTheSessionAndItsUploadOnTheServer) {
    Boot();
    // The upload is the chain's last step, so a stored blob means that every earlier step went
    // through. No account was added, so this run registers one on the way.
    ASSERT_TRUE(RunUntil([&] { return server_->SavedBlob(uid_).has_value(); }, 400)) << log_.All();
    const Network::UserData& u = Network::instance.userdata;
    EXPECT_EQ(u.username, uid_);
    EXPECT_EQ(u.scode, "s4");
    EXPECT_TRUE(Network::instance.HasAreaSession());
    // An upload that cannot be unpacked gives an empty result, which must stop the test before it
    // is read.
    std::optional<eng::Json> entry = BrenloFW::CloudSave::Unpack(*server_->SavedBlob(uid_));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->get<Network::UserData>(), u) << "the upload carries the session record";
}

// When each repeat goes out, in virtual seconds after the previous request of its step.
TEST_F(GameManagerChainTest, RepeatsWaitOneSecondDoublingToAMinuteAndProgressStartsAgain) {
    // The account exists beforehand, so the login repeats come from spoilt answers alone and no
    // registration mixes in.
    server_->AddAccount(uid_, uid_);
    // Eight spoilt answers make nine logins and eight gaps: enough to double from 1 to 32 s and
    // then see the limit of 60 hold twice.
    server_->AddFault("login", Fault::BadDigest(8));
    server_->AddFault("serlist2", Fault::BadDigest(1));
    Boot();
    std::vector<double> loginTimes, listTimes;
    // 2400 frames of 0.25 s are 600 s of virtual time, against 183 s for the eight login waits
    // together.
    for (int frame = 0; frame < 2400 && listTimes.size() < 2; ++frame) {
        sdk_->WaitIdle();
        engine_->Step(0.25f);
        // Gives the server's threads real time to answer; virtual time moves only with Step().
        eng::Http::Wait(5);
        std::vector<std::string> j = Journal();
        const auto logins = static_cast<std::size_t>(std::count(j.begin(), j.end(), "login"));
        const auto lists = static_cast<std::size_t>(std::count(j.begin(), j.end(), "serlist2"));
        // Notes at most one time per frame. That loses none, as repeats lie at least 1 s, or four
        // frames, apart.
        if (logins > loginTimes.size()) loginTimes.push_back(engine_->Time().time);
        if (lists > listTimes.size()) listTimes.push_back(engine_->Time().time);
    }
    ASSERT_EQ(loginTimes.size(), 9u);
    const double waits[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (std::size_t i = 0; i < 8; ++i) {
        const double gap = loginTimes[i + 1] - loginTimes[i];
        EXPECT_GE(gap, waits[i]) << "repeat " << i + 1;
        // The allowance covers the answer's way back and the 0.25 s frames, since a time is noted
        // only once the server has seen the request.
        EXPECT_LE(gap, waits[i] + 1.5) << "repeat " << i + 1;
    }
    ASSERT_EQ(listTimes.size(), 2u);
    // A wait carried over from the logins would be 60 s; a fresh one is 1 s plus the same 1.5 s
    // allowance.
    EXPECT_LE(listTimes[1] - listTimes[0], 2.5) << "the login's success started the waits again";
    // Eight failed logins leave a single line in the log.
    EXPECT_EQ(Lines("登录失败  isOkFalse"), 1);
}

}  // namespace
