/*
 * Runs the static web API client against a loopback game server and checks both what the callbacks
 * receive and which requests the server recorded. A test starts a call, steps the engine through
 * RunUntil until the callback has counted itself, and only then reads the reply. User, clock and
 * day or week ends are static members of the client, so one test could disturb the next; the
 * fixture resets them before and after. The last test goes through a scene component instead of
 * calling the client directly.
 */
#include "sdk/BrenloAppWeb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/android/desktop_sdk.h"
#include "sdk/BnlSDK.h"
#include "sdk/BrenloApp.h"
#include "sdk/BrenloSettings.h"
#include "sdk/DemoBrenlo.h"
#include "sdk/Http.h"
#include "server/BnlFWSettings.h"
#include "tests/support/loopback_fixture.h"

namespace BrenloSDK {
namespace {

class BrenloAppWebTest : public testsupport::LoopbackFixture {
protected:
    // The base comes first because server_ is used below. The settings are reset before the token,
    // address and time-out go in, since a later reset would throw those values away.
    void SetUp() override {
        LoopbackFixture::SetUp();
        BrenloSettings::ResetInstance();
        BrenloSettings::AndAdjustToken(testsupport::kTestSdkKey);
        BrenloSettings::Instance().serverAddress = server_->webApiAddress();
        BrenloSettings::Instance().timeoutSeconds = 1;
        BrenloAppWeb::Reset();
    }
    // The client and the settings are put back before the base class takes down what they talked
    // to. The app info and clock overrides are set by single tests but undone here, so a test that
    // stops at a failed ASSERT leaves none behind.
    void TearDown() override {
        BrenloAppWeb::Reset();
        BrenloSettings::ResetInstance();
        BrenloFW::BnlFWSettings::ResetInstance();
        eng::Device::OverrideAppInfo(std::nullopt, std::nullopt);
        eng::Device::SetClock(nullptr);
        LoopbackFixture::TearDown();
    }
    // Writes the static user record directly; no login request is sent, so the server's request
    // list stays empty until the call under test.
    void LogInAs(const std::string& uid, const std::string& nickname) {
        BrenloAppWeb::userdata.uid = uid;
        BrenloAppWeb::userdata.nickname = nickname;
    }
};

TEST_F(BrenloAppWebTest, CallsWithoutAUserOrWithAPastEndSendNothing) {
    int calls = 0;
    // These three calls run before LogInAs, so the missing user alone has to hold them back.
    BrenloAppWeb::GetPM(1, [&](const PMData&) { ++calls; });
    BrenloAppWeb::GetPMHist(1, 123, [&](const PMData&) { ++calls; });
    BrenloAppWeb::UploadPM(1, 100, [&](const DataResult&) { ++calls; });
    LogInAs("u1", "Ann");
    // Now a user is set and only the end is wrong: 4999 lies one below the current time of 5000.
    BrenloAppWeb::cursertime = 5000;
    BrenloAppWeb::UploadPM(1, 100, [&](const DataResult&) { ++calls; }, 4999);
    // Gives a request that was sent by mistake time to reach the server; without it the zero
    // counts below would prove nothing.
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(BrenloAppWebTest, ServerTimeSetsTheClockAndTheEndsOnlyWhenTheyMove) {
    server_->SetClock(1000, 2000, 3000, std::nullopt);
    // The day end already equals the 2000 the server will send, so it does not move, and the
    // marker 7 must survive. The week end is left as Reset made it, so 3000 counts as a move.
    BrenloAppWeb::day_end = 2000;
    BrenloAppWeb::day_end_last = 7;
    int calls = 0;
    DateResult got;
    BrenloAppWeb::GetServerTime([&](const DateResult& r) {
        ++calls;
        got = r;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(got.status, HttpResult::Success);
    EXPECT_EQ(BrenloAppWeb::day_end_last, 7) << "an unchanged day end keeps the last one";
    // The last end is one week before the new one: 3000 - 604800 = -601800. A negative value is
    // fine with these small test times.
    EXPECT_EQ(BrenloAppWeb::week_end_last, 3000 - 604800);
    // A lower bound, because the client's time may have run on since the answer arrived.
    EXPECT_GE(BrenloAppWeb::cursertime, 1000);
    EXPECT_TRUE(server_->Last("cfgdate")->signOk);

    // An answer whose digest does not match still reaches the callback, but as a failure with the
    // general network message.
    server_->AddFault("cfgdate", testsupport::TestGameServer::Fault::BadDigest());
    calls = 0;
    BrenloAppWeb::GetServerTime([&](const DateResult& r) {
        ++calls;
        got = r;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(got.status, HttpResult::Fail);
    EXPECT_EQ(got.msg, "网络错误");
}

TEST_F(BrenloAppWebTest, AnUploadedScoreComesBackOnThePage) {
    LogInAs("u1", "Ann");
    int calls = 0;
    DataResult uploaded;
    BrenloAppWeb::UploadPM(1, 100, [&](const DataResult& r) {
        ++calls;
        uploaded = r;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(uploaded.code, 1);

    PMData page;
    calls = 0;
    // Reads board 1 back from the server, so this step depends on the upload above having been
    // answered.
    BrenloAppWeb::GetPM(1, [&](const PMData& r) {
        ++calls;
        page = r;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    ASSERT_EQ(page.list.size(), 1u);
    EXPECT_EQ(page.list[0].ceng, 100);
    EXPECT_EQ(page.myRank.sid, "u1");
    // A row without a position gets the kNoPosition marker instead of a number that looks like a
    // rank. This needs no server.
    EXPECT_EQ(PMRank(eng::Json{{"pm_sid", "x"}}).pm, PMRank::kNoPosition);

    PMData empty;
    calls = 0;
    // Nothing was uploaded to board 7, so the client has to turn an empty page into code -1 with
    // its own message.
    BrenloAppWeb::GetPMHist(7, 123, [&](const PMData& r) {
        ++calls;
        empty = r;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(empty.code, -1);
    EXPECT_EQ(empty.msg, "排行榜没有数据");
}

TEST_F(BrenloAppWebTest, FeedbackSendsItsDataUnsigned) {
    LogInAs("u1", "Ann");
    int calls = 0;
    DataResult got;
    BrenloAppWeb::Feedback("ad-1", "hello", "a@b.c", "d1", "d2", [&](const DataResult& r) {
        ++calls;
        got = r;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(got.code, 1);
    auto seen = server_->Last("feedback");
    ASSERT_TRUE(seen);
    // data1 has to be in the body and absent from the query, while the signature still checks out;
    // a client that signed the body fields too would fail signOk.
    EXPECT_EQ(seen->body.at("data1"), "d1");
    EXPECT_EQ(seen->query.count("data1"), 0u);
    EXPECT_TRUE(seen->signOk);
    EXPECT_EQ(seen->query.at("pkg"), eng::Device::AppIdentifier());
}

TEST_F(BrenloAppWebTest, FeedbackLeavesOutWhatTheAppCannotReadAboutItself) {
    LogInAs("u1", "Ann");
    // pkg and ver say whether the query parameter must be present. In the last row the version is
    // readable but must still be left out, because the identifier is missing.
    struct Case {
        const char* name;
        const char* identifier;  // "" = unreadable
        const char* version;
        bool pkg, ver;
    } cases[] = {
        {"both read", "com.example.app", "2.3.4", true, true},
        {"no version", "com.example.app", "", true, false},
        {"no identifier", "", "2.3.4", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string here stands for a value that cannot be read, unlike the nullopt in
        // TearDown, which removes the override.
        eng::Device::OverrideAppInfo(std::string(c.identifier), std::string(c.version));
        // Without this, Last could return the request of the previous case.
        server_->ClearRequests();
        int calls = 0;
        BrenloAppWeb::Feedback("ad-1", "hello", [&](const DataResult&) { ++calls; });
        ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
        auto seen = server_->Last("feedback");
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen->signOk);
        EXPECT_EQ(seen->query.count("pkg"), c.pkg ? 1u : 0u);
        EXPECT_EQ(seen->query.count("ver"), c.ver ? 1u : 0u);
        // The value is compared only where the key is expected, because at() throws on a missing
        // key.
        if (c.pkg) {
            EXPECT_EQ(seen->query.at("pkg"), c.identifier);
        }
        if (c.ver) {
            EXPECT_EQ(seen->query.at("ver"), c.version);
        }
        EXPECT_EQ(seen->query.at("msg"), "hello");
    }
}

TEST_F(BrenloAppWebTest, RequestTimesCarryTheGameServersTimeOffset) {
    const std::int64_t now = 1'750'000'000;
    // The device clock is in milliseconds and the request's time in seconds, hence the factor
    // 1000. A fixed clock makes the sum below exact: 1750000000 + 4321 = 1750004321.
    eng::Device::SetClock([now] { return now * 1000; });
    BrenloFW::BnlFWSettings::Instance().timeOffset = 4321;
    int calls = 0;
    BrenloAppWeb::GetServerTime([&](const DateResult&) { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    auto seen = server_->Last("cfgdate");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->query.at("time"), std::to_string(now + 4321));
    EXPECT_TRUE(seen->signOk);
}

// The developer demo on a scene object, with the desktop SDK stand-in answering its init.
TEST_F(BrenloAppWebTest, TheDemoCallsTheWebApiAsATestUserOnceTheSdkHasStarted) {
    std::shared_ptr<eng::android::DesktopSdk> sdk = eng::android::DesktopSdk::Install(dataDir_.string());
    ASSERT_TRUE(sdk->Configure({{"init", {{"delayMs", 0}}}, {"login", {{"delayMs", 0}}}}));
    engine_->CreateObject("Demo")->AddComponent<DemoBrenlo>();
    const bool asked = RunUntil([&] {
        sdk->WaitIdle();
        return server_->Count("getpmhist2") > 0;
    }, 400);
    sdk->Uninstall();
    ASSERT_TRUE(asked) << log_.All();
    // The wait above ends when the history request arrives at the server; these further steps let
    // outstanding replies and the log line checked at the end come in.
    Settle(8);

    EXPECT_EQ(BrenloApp::userdata.uid, DemoBrenlo::kDemoUid);
    EXPECT_EQ(BrenloApp::userdata.nickname, DemoBrenlo::kDemoNickname);
    EXPECT_EQ(server_->Count("cfgdate"), 1);
    auto upload = server_->Last("uploadpm3");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->query.at("pmtype"), "1");
    EXPECT_EQ(upload->query.at("ceng"), "100");
    // The largest 64-bit value can never lie before the current time, so the check for a past end
    // does not stop the demo's upload.
    EXPECT_EQ(upload->query.at("end"), std::to_string(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(upload->query.at("sid"), DemoBrenlo::kDemoUid);
    EXPECT_EQ(upload->query.at("nickname"), DemoBrenlo::kDemoNickname);
    auto page = server_->Last("getpm2");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->query.at("pmtype"), "1");
    EXPECT_EQ(page->query.at("count"), "100");
    auto past = server_->Last("getpmhist2");
    EXPECT_EQ(past->query.at("pmtype"), "1");
    EXPECT_EQ(past->query.at("end"), "123");
    EXPECT_EQ(past->query.at("count"), "100");
    for (const auto& seen : server_->Requests()) {
        EXPECT_EQ(seen.host, "webapi") << seen.action;
        EXPECT_TRUE(seen.signOk) << seen.action;
    }
    EXPECT_TRUE(log_.Has("DemoBrenlo: upload 1")) << log_.All();
}

}  // namespace
}  // namespace BrenloSDK
