/*
 * Checks the score boards of Network: pages merged into an in-memory board under a RankKey, and
 * requests that upload scores, fetch pages, find a match or read a past board. Replies reach the
 * callback as JSON, and the tests turn rows into PMRank themselves. GetPMCache adds a file per
 * CacheKey, which answers first and is refreshed afterwards. For the requests, Into collects the
 * reply and Wait runs the loop until it is there.
 */
#include <gtest/gtest.h>

#include "server/Network.h"
#include "server/PMData.h"
#include "tests/server/server_fixture.h"

namespace BrenloFW {
namespace {

using servertest::ServerFixture;
using Fault = testsupport::TestGameServer::Fault;

eng::Json Row(const std::string& sid, std::int64_t ceng) { return {{"pm_sid", sid}, {"pm_ceng", ceng}}; }

// Flattens a board to "sid:ceng" and position, so one comparison covers order, score and
// numbering.
std::vector<std::pair<std::string, int>> Order(const PMData& board) {
    std::vector<std::pair<std::string, int>> out;
    for (const PMRank& r : board.rankList) out.emplace_back(r.sid + ":" + std::to_string(r.ceng), r.pm);
    return out;
}

class NetworkRankTest : public ServerFixture {};

TEST_F(NetworkRankTest, PagesMergeByPlayerAndRenumberByScore) {
    Network& net = Network::instance;
    const std::string key = Network::RankKey(PMType::PkScore, "", "");
    EXPECT_EQ(key, "18889cnct");
    // B is in both pages, with 200 and then 300. The later row replaces the earlier one, and
    // sorting by score gives B 300, C 250, A 100 at positions 1 to 3. The own row A takes its 3
    // from the merged list.
    net.SaveTempRankData(key, {{"list", {Row("B", 200), Row("C", 250)}}, {"data", Row("A", 100)}});
    net.SaveTempRankData(key, {{"list", {Row("A", 100), Row("B", 300)}}, {"data", Row("A", 100)}});
    PMData* board = net.GetTempRankData(PMType::PkScore, "", "");
    ASSERT_TRUE(board);
    EXPECT_EQ(Order(*board), (std::vector<std::pair<std::string, int>>{{"B:300", 1}, {"C:250", 2}, {"A:100", 3}}));
    EXPECT_EQ(board->myRank.pm, 3);

    // The pointer fetched before this call is read again after it, so saving a page has to update
    // the stored board in place.
    net.SaveTempRankData(key, {{"list", eng::Json::array()}, {"data", Row("A", 900)}});
    EXPECT_EQ(board->myRank.ceng, 900) << "an empty page still updates the own row";
    EXPECT_EQ(board->myRank.pm, PMRank::kNoPosition) << "and leaves the numbering alone";
    EXPECT_EQ(Order(*board).front(), (std::pair<std::string, int>{"B:300", 1}));

    // Clearing drops the stored board, so the pointer taken from it is not used past this point.
    EXPECT_TRUE(net.ClearTempRankData(PMType::PkScore));
    EXPECT_FALSE(net.GetTempRankData(PMType::PkScore, "", ""));
}

TEST_F(NetworkRankTest, UploadedScoresComeBackInPagesAndMatches) {
    LogIn();
    net().userdata.icon = 3;
    // With 5000 and 250 on the server, the player's 300 lands between them: rows[1], position 2.
    server_->PutRow(PMType::PkScore, "s4other", 250, "Other");
    server_->PutRow(PMType::PkScore, "s4far", 5000, "Far");
    Reply up;
    net().UploadPM(PMType::PkScore, 300, 1900000000, "{\"target\":[]}", "outfit", Into(up));
    Wait(up);
    ASSERT_TRUE(up.ok);
    EXPECT_EQ(server_->Last("uploadpm2")->query.at("ext1"), "{\"target\":[]}");

    Reply page;
    net().GetPM(PMType::PkScore, "", "", Into(page));
    Wait(page);
    ASSERT_TRUE(page.ok);
    std::vector<PMRank> rows;
    for (const eng::Json& row : page.reply["list"]) rows.emplace_back(row);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].sid, net().userdata.uid);
    EXPECT_EQ(rows[1].pm, 2);
    EXPECT_EQ(rows[1].ext2, "outfit");
    EXPECT_EQ(rows[1].icon, "3");
    EXPECT_EQ(PMRank(page.reply["data"]).ceng, 300);

    Reply match;
    // 250 is 50 away from the asked 300 and 5000 is 4700 away, so "Other" wins. The player's own
    // 300 would be nearer still but is left out.
    net().GetMatch(PMType::PkScore, 300, "", "", Into(match), 1);
    Wait(match);
    ASSERT_TRUE(match.ok);
    ASSERT_EQ(match.reply["list"].size(), 1u);
    EXPECT_EQ(PMRank(match.reply["list"][0]).nickname, "Other") << "the nearest score, never the player";
}

TEST_F(NetworkRankTest, RefusalsFailAndUnknownCodesEndSilently) {
    LogIn();
    server_->AddFault("uploadpm2", Fault::Refuse(-1));
    Reply refused;
    net().UploadPM(PMType::PkScore, 1, 1, Into(refused));
    Wait(refused);
    EXPECT_EQ(ErrorCodeOf(refused.reply), ErrorCode::Fail);

    server_->AddFault("getpm2", Fault::Refuse(3));
    Reply odd;
    net().GetPM(PMType::PkScore, "", "", Into(odd));
    // Code 3 brings no callback for Wait to wait for. The test watches for the request instead,
    // then gives a late callback time to show up.
    RunUntil([&] { return server_->Count("getpm2") == 1; });
    Settle();
    EXPECT_EQ(odd.calls, 0);

    // Seeds the past board, whose key is the ordinary one plus "hist". Without a copy in place the
    // last check would pass even if the refusal removed nothing.
    net().SaveTempRankData(Network::RankKey(PMType::PkScore, "", "") + "hist", {{"list", {Row("A", 1)}}});
    server_->AddFault("getpmhist2", Fault::Refuse(-1));
    Reply hist;
    net().GetPMHist(PMType::PkScore, 123, "", "", Into(hist));
    Wait(hist);
    EXPECT_EQ(ErrorCodeOf(hist.reply), ErrorCode::Fail);
    EXPECT_FALSE(net().GetTempRankDataHist(PMType::PkScore, "", "")) << "a refused past board drops its copy";
}

TEST_F(NetworkRankTest, CacheFirstPagesCallBackOnceAndRefreshQuietly) {
    LogIn();
    server_->PutRow(PMType::PkScore, "s4a", 10, "A");
    Reply first;
    // The first argument is the age up to which a cached page counts as fresh. 60 lets the second
    // call be served from the file, while the 0 further down makes the same file stale at once.
    net().GetPMCache(60, PMType::PkScore, "", "", Into(first));
    Wait(first);
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(server_->Count("getpm2"), 1) << "no cache yet: fetched";

    Reply cached;
    net().GetPMCache(60, PMType::PkScore, "", "", Into(cached));
    Wait(cached);
    EXPECT_EQ(cached.calls, 1);
    EXPECT_EQ(cached.reply["list"].size(), 1u);
    EXPECT_EQ(server_->Count("getpm2"), 1) << "a fresh cache sends nothing";

    server_->PutRow(PMType::PkScore, "s4b", 20, "B");
    Reply stale;
    net().GetPMCache(0, PMType::PkScore, "", "", Into(stale));
    Wait(stale);
    // Wait returns as soon as the cached page is handed over, with the refresh still under way.
    // Its request and the file write need this extra run before the file is read.
    RunUntil([&] { return server_->Count("getpm2") == 2; });
    Settle();
    EXPECT_EQ(stale.calls, 1) << "the cached page only";
    EXPECT_EQ(stale.reply["list"].size(), 1u);
    std::optional<eng::Json> file = net().GetCacheData(Network::CacheKey(PMType::PkScore, 0, 100, "", ""));
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["list"].size(), 2u) << "the refresh went to the file for the next call";
}

}  // namespace
}  // namespace BrenloFW
