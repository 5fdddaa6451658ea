/*
 * Drives the static BrenloAppWeb calls against a loopback game server and checks both ends: what
 * the callback received and what the server saw. Each request is started first and its result read
 * after the loop has run, because the answers arrive when the call has already returned. User,
 * clock and day ends live in static members of BrenloAppWeb, so the fixture resets them before and
 * after each test. The callbacks capture locals by reference and must not fire once the test body
 * has ended.
 */
#include "sdk/BrenloAppWeb.h"

#include <gtest/gtest.h>

#include "sdk/BnlSDK.h"
#include "sdk/BrenloSettings.h"
#include "sdk/Http.h"
#include "tests/support/loopback_fixture.h"

namespace BrenloSDK {
namespace {

class BrenloAppWebTest : public testsupport::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        BrenloSettings::ResetInstance();
        // The key, address and timeout are set after ResetInstance so that they land on the
        // instance the test goes on to use.
        BrenloSettings::AndAdjustToken(testsupport::kTestSdkKey);
        BrenloSettings::Instance().serverAddress = server_->webApiAddress();
        BrenloSettings::Instance().timeoutSeconds = 1;
        BrenloAppWeb::Reset();
    }
    void TearDown() override {
        BrenloAppWeb::Reset();
        BrenloSettings::ResetInstance();
        LoopbackFixture::TearDown();
    }
    // Writes the session fields directly, so no login request shows up among those the server has
    // seen.
    void LogInAs(const std::string& uid, const std::string& nickname) {
        BrenloAppWeb::userdata.uid = uid;
        BrenloAppWeb::userdata.nickname = nickname;
    }
};

TEST_F(BrenloAppWebTest, CallsWithoutAUserOrWithAPastEndSendNothing) {
    int calls = 0;
    BrenloAppWeb::GetPM(1, [&](const PMData&) { ++calls; });
    BrenloAppWeb::GetPMHist(1, 123, [&](const PMData&) { ++calls; });
    BrenloAppWeb::UploadPM(1, 100, [&](const DataResult&) { ++calls; });
    LogInAs("u1", "Ann");
    // With the clock at 5000 an end of 4999 is already past, so being logged in is not enough to
    // get the upload sent.
    BrenloAppWeb::cursertime = 5000;
    BrenloAppWeb::UploadPM(1, 100, [&](const DataResult&) { ++calls; }, 4999);
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(BrenloAppWebTest, ServerTimeSetsTheClockAndTheEndsOnlyWhenTheyMove) {
    server_->SetClock(1000, 2000, 3000, std::nullopt);
    // day_end already equals the 2000 the server will send, so day_end_last has to keep its 7. The
    // week end does move, and week_end_last becomes 3000 - 604800 = -601800, one week before the
    // new end.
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
    EXPECT_EQ(BrenloAppWeb::week_end_last, 3000 - 604800);
    EXPECT_GE(BrenloAppWeb::cursertime, 1000);
    EXPECT_TRUE(server_->Last("cfgdate")->signOk);

    server_->AddFault("cfgdate", testsupport::TestGameServer::Fault::BadDigest());
    // Back to zero before the second request; otherwise RunUntil would be satisfied at once by the
    // first callback.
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
    BrenloAppWeb::GetPM(1, [&](const PMData& r) {
        ++calls;
        page = r;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    ASSERT_EQ(page.list.size(), 1u);
    EXPECT_EQ(page.list[0].ceng, 100);
    EXPECT_EQ(page.myRank.sid, "u1");
    // A row without a position gets kNoPosition, not a number that could pass for a rank.
    EXPECT_EQ(PMRank(eng::Json{{"pm_sid", "x"}}).pm, PMRank::kNoPosition);

    PMData empty;
    calls = 0;
    // Nothing was stored for board 7. An empty board still calls back, with code -1 and a message,
    // unlike a call without a user, which stays silent.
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
    EXPECT_EQ(seen->body.at("data1"), "d1");
    EXPECT_EQ(seen->query.count("data1"), 0u);
    EXPECT_TRUE(seen->signOk);
    EXPECT_EQ(seen->query.at("pkg"), eng::Device::AppIdentifier());
}

}  // namespace
}  // namespace BrenloSDK
