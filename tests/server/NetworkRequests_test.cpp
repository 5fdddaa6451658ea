/*
 * Checks the requests that carry files, tables, level data, gift codes and logs, using the
 * loopback server's record of what was asked as the second witness. Downloads end with a report
 * whose Total is 0, while the other calls end in one reply that the tests wait for before looking
 * further. Several tests build on their first half: a cached table or an earlier request count is
 * what the second half relies on.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/crypto/md5.h"
#include "platform/files/files.h"
#include "server/Network.h"
#include "tests/server/server_fixture.h"

namespace BrenloFW {
namespace {

using servertest::ServerFixture;
using Fault = testsupport::TestGameServer::Fault;

class NetworkRequestsTest : public ServerFixture {};

TEST_F(NetworkRequestsTest, UpdateDownloadsSkipPresentFilesAndCheckDigests) {
    // The server has no a.bin, and the old text is checked at the end, so fetching this file again
    // would show.
    ASSERT_TRUE(eng::Files::Write(DataPath("a.bin"), std::string_view("old")));
    const std::string b(9000, 'b');
    server_->PutFile("b.bin", b);
    server_->PutFile("evil.bin", "x");
    // The local name keeps its folder although the server offers the file as plain b.bin. The
    // digest is that of the real content, so this entry must pass.
    const std::vector<Network::UpdateList> list = {{1, "a.bin", ""}, {2, "pack/b.bin", eng::Md5Hex(b)}};
    std::vector<Network::DownloadData> reports;
    net().DownloadUpdate(list, [&](const Network::DownloadData& d) { reports.push_back(d); });
    ASSERT_TRUE(RunUntil([&] { return !reports.empty() && reports.back().Total == 0; }));
    EXPECT_EQ(reports.back().index, 2);
    EXPECT_EQ(reports.back().FileCount, 2);
    EXPECT_EQ(reports.back().ABName, "pack/b.bin");
    EXPECT_EQ(reports[reports.size() - 2].Downloaded, 9000) << "the completed file is reported before the end";
    EXPECT_EQ(eng::Files::ReadText(DataPath("pack/b.bin")), b);
    // Data is collected under a .temp name; none may remain, either after success or after a
    // failed digest.
    EXPECT_FALSE(eng::Files::Exists(DataPath("pack/b.bin.temp")));
    EXPECT_EQ(eng::Files::ReadText(DataPath("a.bin")), "old");

    server_->PutFile("c.bin", "tampered");
    reports.clear();
    // The digest belongs to "original" while the server sends "tampered", so the transfer itself
    // succeeds and only the comparison can reject it.
    net().DownloadUpdate({{1, "c.bin", eng::Md5Hex(std::string_view("original"))}},
                         [&](const Network::DownloadData& d) { reports.push_back(d); });
    // No report will come, so the end is read from the server and the transport. The count
    // includes the requests of the first download, and InFlight must reach 0 so that the last one
    // is finished as well.
    RunUntil([&] { return server_->Count("file") >= 4 && eng::Http::InFlight() == 0; });
    Settle();
    EXPECT_TRUE(reports.empty()) << "a file that fails its digest is never used";
    EXPECT_FALSE(eng::Files::Exists(DataPath("c.bin")));
    EXPECT_FALSE(eng::Files::Exists(DataPath("c.bin.temp")));
}

TEST_F(NetworkRequestsTest, TablesComeThroughTheCacheAndBecomeUpdateLists) {
    server_->SetAnswer("gameexcel", {{"code", 1}, {"updtime", 77}, {"data", {{{"ver", 3}, {"abname", "ui.bundle"}}}}});
    int calls = 0;
    std::vector<Network::UpdateList> list;
    net().CheckUpdate("upd", [&](bool ok, const std::vector<Network::UpdateList>& l) {
        ++calls;
        EXPECT_TRUE(ok);
        list = l;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].ver, 3);
    EXPECT_EQ(list[0].abname, "ui.bundle");
    // The updtime of the answer is kept with the cached table; the next request sends it back as
    // 77.
    EXPECT_EQ(net().GetCacheTime("upd"), 77);
    EXPECT_EQ(server_->Last("gameexcel")->query.at("time"), "0") << "cached requests are timed 0";

    // The server now refuses, yet the reply must have code 1, because the table stored by
    // CheckUpdate is handed on instead.
    server_->SetAnswer("gameexcel", {{"code", -1}});
    Reply refused;
    net().GetExcel("upd", Into(refused));
    Wait(refused);
    EXPECT_EQ(CodeOf(refused.reply), 1) << "a refusal hands on the verified cached table";
    EXPECT_EQ(server_->Last("gameexcel")->query.at("updtime"), "77");
}

TEST_F(NetworkRequestsTest, LevelDataWithinItsIntervalComesFromTheCache) {
    server_->SetAnswer("getpass", {{"code", 1}, {"updtime", 5}, {"data", "levels"}});
    Reply first, second;
    net().GetLevelData("lv", 600, Into(first));
    Wait(first);
    // The second call falls within the interval of 600, so it gets its data without another
    // request, as the count of 1 shows.
    net().GetLevelData("lv", 600, Into(second));
    Wait(second);
    EXPECT_EQ(second.reply["data"], "levels");
    EXPECT_EQ(server_->Count("getpass"), 1);
}

TEST_F(NetworkRequestsTest, GiftCodesMustEchoTheirIdAndLogsNeedAnAreaLogin) {
    Reply echoed, foreign;
    net().LibaoCard("GIFT1", Into(echoed));
    Wait(echoed);
    EXPECT_TRUE(echoed.ok);
    // The answer has the success code 1 but a different cid, so a client that looked only at the
    // code would accept it.
    server_->AddFault("use3", Fault::Refuse(1, {{"cid", "someone-else"}}));
    net().LibaoCard("GIFT1", Into(foreign));
    Wait(foreign);
    EXPECT_EQ(ErrorCodeOf(foreign.reply), ErrorCode::Fail);

    const std::vector<ActionLog> entries = {{"ui", 5, "open", "UIMain"}};
    Reply early;
    net().UploadLog(entries, Into(early));
    Wait(early);
    EXPECT_FALSE(early.ok);
    // A refusal before sending has no server answer to pass on, so the reply is null and holds no
    // error code.
    EXPECT_TRUE(early.reply.is_null());
    EXPECT_EQ(server_->Count("uploadlog"), 0);

    LogIn();
    Reply sent;
    net().UploadLog(entries, Into(sent));
    Wait(sent);
    EXPECT_TRUE(sent.ok);
    auto seen = server_->Last("uploadlog");
    ASSERT_TRUE(seen);
    // The text is compared as a whole, so the field order and the "target" wrapper are part of
    // what is checked.
    EXPECT_EQ(seen->body.at("data"), R"({"target":[{"actionType":"ui","time":5,"action":"open","data":"UIMain"}]})");
    EXPECT_EQ(seen->query.count("data"), 0u);
    EXPECT_TRUE(seen->signOk) << "the body is not part of the signature";
}

}  // namespace
}  // namespace BrenloFW
