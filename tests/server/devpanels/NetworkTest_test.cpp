/*
 * Drives the network developer panel as a user would, by filling its fields and tapping its
 * buttons, and compares three views of the outcome: the requests the loopback server received, the
 * lines the client logged, and the slider and labels on the panel. The fixture opens a fresh panel
 * for each test. Server faults and files are set up before the tap that meets them, then the test
 * runs frames until a line or request turns up. Many checks settle for a few more frames before
 * they count, so that a surplus request or line would show too.
 */
#include "server/devpanels/NetworkTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "devpanels_fixture.h"
#include "platform/files/files.h"
#include "platform/http/http.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "server/ABManager.h"
#include "server/CloudSave.h"

namespace devpanelstest {
namespace {

using BrenloFW::Network;
using Fault = testsupport::TestGameServer::Fault;

class NetworkTestPanel : public DevPanelsTest {
protected:
    void SetUp() override {
        DevPanelsTest::SetUp();
        root_ = Open("DevNetworkTest");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use root_ and
        // panel_ without checking them again.
        ASSERT_NE(root_, nullptr);
        panel_ = root_->GetComponent<NetworkTest>();
        ASSERT_NE(panel_, nullptr);
    }
    void Press(const std::string& button) { Tap(root_, "BG/Buttons/" + button); }
    // Writes straight into the field without focus or key events. The assertion ends only this
    // helper, not the calling test.
    void Type(const std::string& field, const std::string& text) {
        eng::SceneObject* o = root_->FindChild("BG/Inputs/" + field);
        ASSERT_NE(o, nullptr) << field;
        o->GetComponent<eng::InputField>()->SetText(text);
    }
    // Looks through all lines since the last Clear, so a line left over from an earlier step would
    // satisfy it at once.
    bool WaitFor(const std::string& line) { return RunUntil([&] { return lines_.Has(line); }); }
    float SliderValue() const { return panel_->ProgressBar->value(); }
    std::string SliderText() const { return panel_->SliderValue->text; }
    std::string PauseLabel() const {
        return root_->FindChild("BG/Buttons/pauseBtn/Text")->GetComponent<eng::Text>()->text;
    }

    eng::SceneObject* root_ = nullptr;
    NetworkTest* panel_ = nullptr;
};

TEST_F(NetworkTestPanel, TemplateBindsEveryControlAndStartsEmpty) {
    for (const auto* b : {&panel_->startBtn, &panel_->pauseBtn, &panel_->loginBtn, &panel_->regBtn, &panel_->serlistBtn,
                          &panel_->btnlogser, &panel_->btnNickname, &panel_->btnGetTime, &panel_->btnuploadpm,
                          &panel_->btngetpm, &panel_->btnappstore, &panel_->btncheckversion, &panel_->btnGetMail,
                          &panel_->btnLibaoCard, &panel_->btngetexcel, &panel_->btngethuodong, &panel_->btndownloadab,
                          &panel_->btngetlevel})
        EXPECT_TRUE(*b);
    for (const auto* f : {&panel_->userField, &panel_->pwdField, &panel_->inNickname, &panel_->inLibaoCard})
        EXPECT_TRUE(*f);
    EXPECT_EQ(panel_->imgList.size(), 5u) << "the grid's own images, not the grid";
    EXPECT_EQ(SliderValue(), 0.0f);
    EXPECT_EQ(SliderText(), "0.0%");
    EXPECT_EQ(panel_->net, &Network::instance);
}

// The login test and its registration follow-up, each case with its own account.
TEST_F(NetworkTestPanel, LoginButtonRegistersUnknownAccounts) {
    struct Case {
        const char* user;
        bool exists;
        bool refuseLogin;  // the member host answers -1 although the account exists
        std::vector<const char*> expected;
        int registrations;
    };
    // An unknown account is refused, registered and logged in, which makes one registration. A
    // known one logs in directly. The third is known too, but its login is refused with -1, so the
    // panel tries to register it, finds the name taken and reports a wrong password.
    const Case cases[] = {
        {"new-player", false, false, {"登陆失败", "注册并登陆成功"}, 1},
        {"old-player", true, false, {"登陆成功"}, 0},
        {"taken-name", true, true, {"登陆失败", "密码不正确"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Both records start empty for each row; otherwise the previous row's lines and requests
        // would spoil the exact counts below.
        lines_.Clear();
        server_->ClearRequests();
        if (c.exists) server_->AddAccount(c.user, "pw");
        if (c.refuseLogin) server_->AddFault("login", Fault::Refuse(-1));
        Type("userField", c.user);
        Type("pwdField", "pw");
        Press("loginBtn");
        ASSERT_TRUE(WaitFor(c.expected.back())) << lines_.All();
        Settle(6);
        for (const char* line : c.expected) EXPECT_EQ(lines_.CountExact(line), 1) << line;
        EXPECT_EQ(server_->Count("reg"), c.registrations);
        // An exact match is needed because the line for a registered account, 注册并登陆成功, contains
        // this text; a substring count would give 1 for new-player instead of 0.
        EXPECT_EQ(lines_.CountExact("登陆成功"), c.exists && !c.refuseLogin ? 1 : 0);
        EXPECT_TRUE(server_->HasAccount(c.user));
    }
}

TEST_F(NetworkTestPanel, EveryRequestButtonReachesTheServer) {
    // The session and the server time come first because the upload button sends nothing until the
    // time is known. The rows below share this one session, so their order matters as well: the
    // server list is fetched before the area login that needs it.
    LogIn("dev-1");
    Reply time;
    net().GetServerTime(Into(time));
    Wait(time);
    // Gives startBtn a real file to fetch; its arrival in the data folder is checked after the
    // table.
    server_->PutFile(NetworkTest::kSampleFile, std::string(3000, 'v'));
    Type("inLibaoCard", "GIFT-42");

    struct Case {
        const char* button;
        std::vector<std::pair<const char*, int>> actions;  // action, requests it sends
        // Compared with the last request of each action in the row, so for btnGetMail both check
        // and gonggao must carry lasttime=0.
        const char* key = nullptr;                        // a query field the request carries
        const char* value = nullptr;
    };
    const Case cases[] = {
        {"regBtn", {{"reg", 1}}},
        {"serlistBtn", {{"serlist2", 1}}},
        {"btnlogser", {{"arealogin", 1}}},
        {"btnGetTime", {{"date", 1}}},
        {"btnuploadpm", {{"uploadpm2", 2}}, "end", "1700300000"},
        {"btngetpm", {{"getpm2", 4}}},
        {"btncheckversion", {{"gameexcel", 1}}, "code", "updatetest"},
        {"btnGetMail", {{"check", 1}, {"gonggao", 1}}, "lasttime", "0"},
        {"btnLibaoCard", {{"use3", 1}}, "code", "GIFT-42"},
        {"btngetexcel", {{"gameexcel", 1}}, "code", "morvalethv101"},
        {"btngethuodong", {{"huodongv3", 1}}, "last", "0"},
        {"btngetlevel", {{"getpass", 1}}, "code", "leveldata"},
        {"btndownloadab", {{"gameexcel", 1}}, "code", "updatetest"},
        {"btnNickname", {{"load3", 1}}},
        {"startBtn", {{"file", 2}}},  // the length, then the bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Counts are taken as increases, since several rows use the same action: gameexcel is sent
        // by btncheckversion, btngetexcel and btndownloadab.
        std::vector<int> before;
        for (const auto& [action, n] : c.actions) before.push_back(server_->Count(action));
        Press(c.button);
        // Waits for at least the expected number of requests. The equality check after Settle then
        // catches any beyond that number.
        auto arrived = [&] {
            for (std::size_t i = 0; i < c.actions.size(); ++i)
                if (server_->Count(c.actions[i].first) < before[i] + c.actions[i].second) return false;
            return true;
        };
        EXPECT_TRUE(RunUntil(arrived));
        Settle(4);
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            EXPECT_EQ(server_->Count(c.actions[i].first), before[i] + c.actions[i].second) << c.actions[i].first;
            std::optional<testsupport::TestGameServer::Seen> last = server_->Last(c.actions[i].first);
            ASSERT_TRUE(last);
            // File downloads are exempt from the signature check; the other actions must be signed
            // correctly.
            EXPECT_TRUE(last->signOk || last->action == "file");
            if (c.key) {
                EXPECT_EQ(last->query[c.key], c.value);
            }
        }
    }
    std::multiset<std::string> kinds;  // both uploads travel at once, in either order
    // Each request becomes action:pmtype:country:continent, with an empty part where the field is
    // blank. For pmtype 1 the panel asks by country, by continent and with neither; for 20000 only
    // with neither. A multiset keeps duplicates, so a request sent twice would not pass as one.
    for (const auto& seen : server_->Requests())
        if (seen.action == "uploadpm2" || seen.action == "getpm2")
            kinds.insert(seen.action + ":" + seen.query.at("pmtype") + ":" + seen.query.at("country") + ":" +
                         seen.query.at("continent"));
    EXPECT_EQ(kinds, (std::multiset<std::string>{"uploadpm2:1:US:NA", "uploadpm2:20000:US:NA", "getpm2:1:US:",
                                                  "getpm2:1::NA", "getpm2:1::", "getpm2:20000::"}));
    EXPECT_TRUE(eng::Files::Exists(DataPath(NetworkTest::kSampleFile)));

    // Opens a store address on the device and not a server request, so it has no row in the table.
    Press("btnappstore");
    EXPECT_EQ(eng::Device::LastOpenedURL(), "market://details?id=" + eng::Device::AppIdentifier());
}

TEST_F(NetworkTestPanel, AreaAndRankButtonsWaitForTheirPrerequisites) {
    // Neither a login nor a server time has been fetched here, so both buttons should log what is
    // lacking and send nothing.
    Press("btnuploadpm");
    Press("btnlogser");
    Settle(8);
    EXPECT_EQ(lines_.Count("请先获取服务器时间"), 2);
    EXPECT_EQ(lines_.Count("请先获取服务器列表"), 1);
    EXPECT_EQ(server_->Count("uploadpm2"), 0);
    EXPECT_EQ(server_->Count("arealogin"), 0);
}

TEST_F(NetworkTestPanel, CloudSaveCreatesTheFirstSaveThenTheNickname) {
    LogIn("saver");
    Type("inNickname", "Rosie");

    // Meets only the first save: the second press below succeeds without the fault being taken
    // away.
    server_->AddFault("save4", Fault::Refuse(-3));
    Press("btnNickname");
    // The count rises when the server gets the request; the frames after it let the refusal travel
    // back to the client.
    ASSERT_TRUE(RunUntil([&] { return server_->Count("save4") == 1; }));
    Settle(8);
    EXPECT_EQ(lines_.Count("当前区服没有档案"), 1);
    EXPECT_FALSE(lines_.Has("存档成功:")) << "a refused save stops the test";
    EXPECT_EQ(server_->Count("setnickname"), 0);

    Press("btnNickname");
    ASSERT_TRUE(WaitFor("创角成功: "));
    // The refused save left the area empty, so the second press finds no save again and the count
    // goes from 1 to 2.
    EXPECT_EQ(lines_.Count("当前区服没有档案"), 2);
    EXPECT_EQ(lines_.Count("存档成功:"), 1);
    EXPECT_EQ(net().userdata.nickname, "Rosie");
    // Reads the record back from the server and unpacks it, so the check covers what was stored
    // and not just what the client logged.
    std::optional<std::string> blob = server_->SavedBlob("saver");
    ASSERT_TRUE(blob);
    std::optional<eng::Json> entry = BrenloFW::CloudSave::Unpack(*blob);
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)["userdata"]["username"], "saver") << "the client's own session is the record";

    // The area now holds a save: the answer is logged and nothing is uploaded.
    const int saves = server_->Count("save4");
    Press("btnNickname");
    // Each press loads the save once, so the third load belongs to this press.
    ASSERT_TRUE(RunUntil([&] { return server_->Count("load3") == 3; }));
    Settle(8);
    EXPECT_EQ(server_->Count("save4"), saves);
    EXPECT_EQ(lines_.Count("当前区服没有档案"), 2);
}

TEST_F(NetworkTestPanel, PauseThenResumeContinuesTheFileFromItsStoredLength) {
    std::string content;
    // The repeating alphabet exposes a wrong resume: bytes lost, doubled or shifted break the
    // sequence, unless the shift is a multiple of 26.
    for (int i = 0; i < 20000; ++i) content.push_back(static_cast<char>('a' + i % 26));
    server_->PutFile("clip.mp4", content);
    // The query is not part of the stored name; the file is looked up below as clip.mp4.
    panel_->Url = StaticUrl("clip.mp4") + "?v=2";
    server_->AddFault("file", Fault::CutFile(6000));

    Press("startBtn");
    // The first request asks for the length and the second for the bytes. Once nothing is in
    // flight, the cut transfer is over.
    ASSERT_TRUE(RunUntil([&] { return server_->Count("file") >= 2 && eng::Http::InFlight() == 0; }));
    Settle(4);
    // Taken from the disk, because the resume must start from what was really stored. With 6000
    // bytes the slider would stand at 0.3, the text at 30% and the next range at bytes=6000-19999.
    const std::int64_t partial = static_cast<std::int64_t>(eng::Files::Size(DataPath("clip.mp4")).value_or(0));
    ASSERT_GT(partial, 0);
    ASSERT_LT(partial, 20000);
    EXPECT_NEAR(SliderValue(), partial / 20000.0f, 1e-4);
    // Whole-number division rounds down: 7999 bytes would read 39%.
    EXPECT_EQ(SliderText(), std::to_string(partial * 100 / 20000) + "%");
    EXPECT_TRUE(lines_.Has("已接收数据: " + std::to_string(partial)));

    Press("pauseBtn");
    EXPECT_TRUE(net().Pause);
    // The label names what the next press will do, while the log line names what this press did,
    // so the two texts swap places on resume.
    EXPECT_EQ(PauseLabel(), "继续下载");
    EXPECT_TRUE(lines_.Has("暂停下载"));

    Press("pauseBtn");
    EXPECT_FALSE(net().Pause);
    EXPECT_EQ(PauseLabel(), "暂停下载");
    EXPECT_TRUE(lines_.Has("继续下载"));
    ASSERT_TRUE(RunUntil([&] { return SliderText() == "100%"; }));
    // Range ends are inclusive, so the last byte of 20000 is 19999.
    EXPECT_EQ(server_->Last("file")->range, "bytes=" + std::to_string(partial) + "-19999");
    EXPECT_EQ(eng::Files::ReadText(DataPath("clip.mp4")), content);
    EXPECT_EQ(SliderValue(), 1.0f);
}

TEST_F(NetworkTestPanel, DownloadTargetStaysInTheDataFolder) {
    // Only the last path segment is kept, without query or fragment, and placed in the data
    // folder.
    EXPECT_EQ(NetworkTest::DownloadPath("http://h/a/b/movie.mp4?x=1#t"), DataPath("movie.mp4"));
    // These leave an empty name, "..", "." once the query is gone, and nothing at all. None can
    // name a file inside the folder, so there is no path.
    for (const char* bad : {"http://h/a/", "http://h/..", "http://h/a/.?x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(NetworkTest::DownloadPath(bad), std::nullopt);
    }
    panel_->Url = "http://h/dir/";
    Press("startBtn");
    Settle(4);
    // Without a target path not even the request for the length goes out.
    EXPECT_EQ(server_->Count("file"), 0);
}

TEST_F(NetworkTestPanel, BundleButtonDownloadsTheListAndLoadsEveryBundle) {
    const eng::Json bundle = {{"assets", {{"assets/text/hello.json", {{"text", "{}"}}}}}};
    server_->PutFile("ui.bundle", bundle.dump());
    server_->PutFile("sfx.bundle", bundle.dump());
    // Replaces the server's table answer with a list of two bundles, whose names match the files
    // put up above.
    server_->SetAnswer("gameexcel", {{"code", 1}, {"data", {{{"ver", 1}, {"abname", "ui.bundle"}},
                                                          {{"ver", 1}, {"abname", "sfx.bundle"}}}}});
    Press("btndownloadab");
    ASSERT_TRUE(WaitFor("全部下载完毕")) << lines_.All();
    EXPECT_TRUE(lines_.Has("ui.bundle 下载完毕"));
    EXPECT_TRUE(lines_.Has("sfx.bundle 下载完毕"));
    EXPECT_TRUE(BrenloFW::ABManager::DicAssetBundle.count("ui.bundle"));
    EXPECT_TRUE(BrenloFW::ABManager::DicAssetBundle.count("sfx.bundle"));
}

TEST_F(NetworkTestPanel, BundleProgressShowsTheShareOfTheFile) {
    server_->PutFile("part.bundle", std::string(200, 'p'));
    server_->SetAnswer("gameexcel", {{"code", 1}, {"data", {{{"ver", 1}, {"abname", "part.bundle"}}}}});
    server_->AddFault("file", Fault::CutFile(50));
    Press("btndownloadab");
    ASSERT_TRUE(RunUntil([&] { return server_->Count("file") >= 2 && eng::Http::InFlight() == 0; }));
    Settle(4);
    // 50 of 200 bytes is 0.25, which a float holds exactly. The slider follows the bytes of the
    // bundle in progress, and a cut bundle must not lead to the line that says all are done.
    EXPECT_FLOAT_EQ(SliderValue(), 0.25f);
    EXPECT_EQ(SliderText(), "25%");
    EXPECT_TRUE(lines_.Has("下载中: part.bundle  50/200")) << lines_.All();
    EXPECT_FALSE(lines_.Has("全部下载完毕"));
}

}  // namespace
}  // namespace devpanelstest
