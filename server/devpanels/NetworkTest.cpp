/*
 * Drives the shared network client from a test panel: a button press sends a request, and answers
 * mostly end up in the log. Deserialize binds the widgets, then Start sets net and connects the
 * buttons; the handlers use net unchecked, so Start has to run first. Replies arrive through
 * callbacks, and those that need the panel hold a Ref and look it up on arrival, since the panel
 * may be gone by then. Some tests depend on client state: the area login needs a server list, the
 * score upload a week end.
 */
#include "server/devpanels/NetworkTest.h"

#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/files/files.h"
#include "platform/engine/templates.h"
#include "platform/http/json_fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "server/ABManager.h"
#include "server/Config.h"
#include "server/Network.h"

namespace BrenloFW {

// The client as a cloud-save record: its session and server clock. The cloud-save test
// stores the client object itself, so it needs a record form of its own.
template <>
struct CloudRecord<Network> {
    // The keys written here must match the ones FromJson reads. A client member that is not listed
    // is not part of the record.
    static eng::Json ToJson(const Network& n) {
        return eng::Json{{"token", n.token},         {"userdata", n.userdata},     {"cursertime", n.cursertime},
                         {"day_end", n.day_end},     {"day_end_last", n.day_end_last}, {"week_end", n.week_end},
                         {"week_end_last", n.week_end_last}, {"month_end", n.month_end}};
    }
    // A missing key leaves 0, an empty text or the default userdata, so a partial record still
    // loads. A key with a value of the wrong type throws, and the whole record is then refused
    // rather than returned half filled.
    static std::optional<Network> FromJson(const eng::Json& entry) {
        if (!entry.is_object()) return std::nullopt;
        try {
            Network n;
            n.token = entry.value("token", std::string());
            if (entry.contains("userdata")) n.userdata = entry.at("userdata").get<Network::UserData>();
            n.cursertime = entry.value("cursertime", std::int64_t{0});
            n.day_end = entry.value("day_end", std::int64_t{0});
            n.day_end_last = entry.value("day_end_last", std::int64_t{0});
            n.week_end = entry.value("week_end", std::int64_t{0});
            n.week_end_last = entry.value("week_end_last", std::int64_t{0});
            n.month_end = entry.value("month_end", std::int64_t{0});
            return n;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

}  // namespace BrenloFW

namespace {

using BrenloFW::ErrorCode;
using BrenloFW::Network;

// A reply without a code reads as 0, which is none of the values -2, -1 and 1 compared below.
int CodeOf(const eng::Json& reply) { return static_cast<int>(eng::JsonInt(reply, "code", 0)); }
bool IsNoNetwork(const eng::Json& reply) { return eng::JsonInt(reply, "errorcode", 0) == ErrorCode::NoNetwork; }
void LogAnswer(const eng::Json& reply) { eng::Log(reply.dump()); }
// A lost connection has its own line; other failures show their error object.
void LogFailure(const eng::Json& reply) {
    if (IsNoNetwork(reply)) eng::Log("网络失败");
    else LogAnswer(reply);
}

// An unbound field reads as empty text, so the request using it is still sent.
std::string TextOf(const eng::Ref<eng::InputField>& field) {
    const eng::InputField* f = field.Get();
    return f ? f->text() : std::string();
}

}  // namespace

void NetworkTest::Deserialize(const eng::TemplateFields& f) {
    ProgressBar = f.ComponentRef<eng::Slider>("ProgressBar");
    SliderValue = f.ComponentRef<eng::Text>("SliderValue");
    // Pairing each template key with the member's address lets one loop bind all the buttons. A
    // new button needs a row here and a listener in Start.
    const std::pair<const char*, eng::Ref<eng::Button>*> buttons[] = {
        {"startBtn", &startBtn},           {"pauseBtn", &pauseBtn},         {"loginBtn", &loginBtn},
        {"regBtn", &regBtn},               {"serlistBtn", &serlistBtn},     {"btnlogser", &btnlogser},
        {"btnNickname", &btnNickname},     {"btnGetTime", &btnGetTime},     {"btnuploadpm", &btnuploadpm},
        {"btngetpm", &btngetpm},           {"btnappstore", &btnappstore},   {"btncheckversion", &btncheckversion},
        {"btnGetMail", &btnGetMail},       {"btnLibaoCard", &btnLibaoCard}, {"btngetexcel", &btngetexcel},
        {"btngethuodong", &btngethuodong}, {"btndownloadab", &btndownloadab}, {"btngetlevel", &btngetlevel}};
    for (const auto& [key, field] : buttons) *field = f.ComponentRef<eng::Button>(key);
    userField = f.ComponentRef<eng::InputField>("userField");
    pwdField = f.ComponentRef<eng::InputField>("pwdField");
    inNickname = f.ComponentRef<eng::InputField>("inNickname");
    inLibaoCard = f.ComponentRef<eng::InputField>("inLibaoCard");
    Url = f.String("Url", Url);
    ImgGrid = f.ObjectRef("ImgGrid");
}

void NetworkTest::Start() {
    // The list is rebuilt from the grid's children, so images from an earlier run do not remain in
    // it.
    imgList.clear();
    if (eng::SceneObject* grid = ImgGrid.Get())
        for (eng::Image* image : grid->GetComponentsInChildren<eng::Image>(true))
            if (&image->gameObject() != grid) imgList.emplace_back(image);
    if (eng::Slider* slider = ProgressBar.Get()) slider->SetValue(0);
    if (eng::Text* text = SliderValue.Get()) text->text = "0.0%";
    net = &Network::instance;

    eng::Ref<NetworkTest> self(this);
    // Connects a button to a member function and skips a button the template did not bind. The
    // listener keeps a Ref instead of a bare pointer, so a click after the panel is destroyed does
    // nothing.
    auto wire = [&](const eng::Ref<eng::Button>& button, void (NetworkTest::*handler)()) {
        if (eng::Button* b = button.Get())
            b->onClick.AddListener([self, handler] {
                if (NetworkTest* panel = self.Get()) (panel->*handler)();
            });
    };
    wire(startBtn, &NetworkTest::StartDownload);
    wire(pauseBtn, &NetworkTest::TogglePause);
    wire(loginBtn, &NetworkTest::TestLogin);
    wire(regBtn, &NetworkTest::TestRegister);
    wire(serlistBtn, &NetworkTest::GetServerList);
    wire(btnlogser, &NetworkTest::LoginServer);
    wire(btnGetTime, &NetworkTest::GetServerTime);
    wire(btnNickname, &NetworkTest::TestCloudSave);
    wire(btnuploadpm, &NetworkTest::UploadPM);
    wire(btngetpm, &NetworkTest::GetPM);
    wire(btncheckversion, &NetworkTest::CheckVersion);
    // JumpToAppStore is called on the class, so this listener needs neither the panel nor the wire
    // helper.
    if (eng::Button* b = btnappstore.Get()) b->onClick.AddListener([] { Network::JumpToAppStore(); });
    wire(btnGetMail, &NetworkTest::GetMailAndNotice);
    wire(btnLibaoCard, &NetworkTest::UseGiftCode);
    wire(btngetexcel, &NetworkTest::GetExcel);
    wire(btngethuodong, &NetworkTest::GetHuodong);
    wire(btndownloadab, &NetworkTest::DownloadBundles);
    wire(btngetlevel, &NetworkTest::GetLevel);
}

void NetworkTest::ShowImage(std::shared_ptr<eng::Sprite> sprite) {
    // Once the slots are used up, further sprites are dropped: with 3 images, index 3 returns
    // here.
    if (imgIndex < 0 || imgIndex >= static_cast<int>(imgList.size())) return;
    if (eng::Image* image = imgList[imgIndex].Get()) image->sprite = std::move(sprite);
    // The index advances even when the slot's image no longer exists, so one lost image does not
    // block the slots behind it.
    ++imgIndex;
}

void NetworkTest::CallBack() { eng::Log("下载完成"); }

// [Download] ------------------------------------------------------------------------------

std::string NetworkTest::DownloadUrl() const {
    // An address set in the template takes precedence over the sample file.
    return Url.empty() ? BrenloFW::Config::staticUrl() + kSampleFile : Url;
}

// Derives the local file from the last part of the address: "files/a.bin?v=2" is cut to
// "files/a.bin" and gives "a.bin". An address ending in a slash leaves no name and yields nullopt.
std::optional<std::string> NetworkTest::DownloadPath(const std::string& url) {
    // The query and fragment go first, because a slash inside them would otherwise be taken for
    // the last path separator: "a.bin?p=x/y" would give "y".
    std::string path = url.substr(0, url.find_first_of("?#"));
    // Without any slash, npos + 1 wraps to 0 and the whole text is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // These two name directories, not files, so they are treated like a missing name.
    if (name == "." || name == "..") name.clear();
    if (name.empty()) {
        eng::LogWarning("NetworkTest: no file name in the download address");
        return std::nullopt;
    }
    return eng::Files::UnderBase(eng::Device::PersistentDataPath(), name);
}

void NetworkTest::ShowProgress(std::int64_t received, std::int64_t total) {
    // A total of 0 counts as no progress, which avoids dividing by it.
    const double fraction = total > 0 ? static_cast<double>(received) / static_cast<double>(total) : 0.0;
    if (eng::Slider* slider = ProgressBar.Get()) slider->SetValue(static_cast<float>(fraction));
    if (eng::Text* text = SliderValue.Get())
        text->text = std::to_string(static_cast<int>(std::floor(fraction * 100))) + "%";
}

void NetworkTest::StartDownload() {
    const std::string url = DownloadUrl();
    std::optional<std::string> file = DownloadPath(url);
    // DownloadPath has already logged the missing name when it is the cause.
    if (!file) return;
    eng::Ref<NetworkTest> self(this);
    net->DownloadFile(url, *file, [self](std::int64_t received, std::int64_t total) {
        // The byte count is logged even after the panel is gone; only the widgets need it alive.
        eng::Log("已接收数据: " + std::to_string(received));
        if (NetworkTest* panel = self.Get()) panel->ShowProgress(received, total);
    });
}

// The label names what the next press will do, so it reads "pause" while downloading and "resume"
// while paused. The flag lives in the shared client, not in this panel.
void NetworkTest::TogglePause() {
    eng::Text* label = nullptr;
    if (eng::Button* b = pauseBtn.Get()) label = b->gameObject().GetComponentInChildren<eng::Text>(true);
    if (net->Pause) {
        if (label) label->text = "暂停下载";
        eng::Log("继续下载");
        // The flag is cleared before the new download begins, so that the request does not start
        // in the paused state.
        net->Pause = false;
        // The file on disk keeps what came before the pause: the download resumes there.
        StartDownload();
    } else {
        if (label) label->text = "继续下载";
        eng::Log("暂停下载");
        net->Pause = true;
    }
}

// [Account and area] ------------------------------------------------------------------------

void NetworkTest::TestLogin() {
    // The texts are copied now, so a registration that follows uses the same account even if the
    // fields are edited in the meantime.
    const std::string user = TextOf(userField), pwd = TextOf(pwdField);
    eng::Ref<NetworkTest> self(this);
    net->Login(user, pwd, [self, user, pwd](bool ok, const eng::Json& reply) {
        if (!ok) return LogFailure(reply);
        // Code -1 is the one answer that leads on to registering the account with the same texts.
        if (CodeOf(reply) != -1) return eng::Log("登陆成功");
        eng::Log("登陆失败");
        // The panel is needed here only to reach the client for the second request.
        NetworkTest* panel = self.Get();
        if (!panel) return;
        panel->net->Register(user, pwd, [](bool ok, const eng::Json& reply) {
            if (!ok) return LogFailure(reply);
            if (CodeOf(reply) == 1) eng::Log("注册并登陆成功");
            else if (CodeOf(reply) == -2) eng::Log("密码不正确");
        });
    });
}

// No callback is passed, so this panel logs nothing about the outcome.
void NetworkTest::TestRegister() { net->Register(TextOf(userField), TextOf(pwdField), nullptr); }

void NetworkTest::GetServerList() {
    net->GetServerList([](bool, const eng::Json& reply) { LogAnswer(reply); });
}

void NetworkTest::LoginServer() {
    // A list that is absent and one that is empty are both refused, with a hint to fetch it first.
    if (!net->server_list || net->server_list->empty()) {
        eng::Log("请先获取服务器列表");
        return;
    }
    net->Login_Server("", [](bool, const eng::Json& reply) { LogAnswer(reply); });
}

void NetworkTest::GetServerTime() {
    net->GetServerTime([](bool, const eng::Json& reply) { LogAnswer(reply); });
}

// Runs up to three requests, each started from the previous one's reply: load the save, store one
// if there is none, then set the nickname. A failure, or an existing save, ends the chain with a
// log line.
void NetworkTest::TestCloudSave() {
    eng::Ref<NetworkTest> self(this);
    net->LoadData<Network>([self](bool ok, const eng::Json& reply, const std::optional<Network>& record) {
        // Got through without a record: the area server holds no save for this account yet.
        if (!ok || record) return LogAnswer(reply);
        eng::Log("当前区服没有档案");
        NetworkTest* panel = self.Get();
        if (!panel) return;
        // The client itself is the object saved, which is what the CloudRecord form above is for.
        panel->net->SaveData(*panel->net, [self](bool ok, const eng::Json& reply) {
            if (!ok || CodeOf(reply) != 1) return LogAnswer(reply);
            eng::Log("存档成功:" + reply.dump());
            // The panel is looked up again because it may have been destroyed while the save was
            // under way.
            NetworkTest* panel = self.Get();
            if (!panel) return;
            // The nickname is read at this point, not at the button press, so later edits to the
            // field count.
            panel->net->SetNickname(TextOf(panel->inNickname), [](bool ok, const eng::Json& reply) {
                if (ok) eng::Log("创角成功: " + reply.dump());
                else LogAnswer(reply);
            });
        });
    });
}

// [Leaderboards] ------------------------------------------------------------------------------

void NetworkTest::UploadPM() {
    // These kinds are PMType's Pass and GroupMatch; both are sent with a score of 1.
    for (int kind : {1, 20000}) {
        // A week end of 0 means the client has no server clock yet, so there is no closing time to
        // send.
        if (net->week_end == 0) {
            eng::Log("请先获取服务器时间");
            continue;
        }
        net->UploadPM(kind, 1, net->week_end, [](bool, const eng::Json& reply) { LogAnswer(reply); });
    }
}

// Sends four queries without waiting for replies. The heading logged before each answer tells them
// apart, whatever order they arrive in.
void NetworkTest::GetPM() {
    const std::string country = net->userdata.country, continent = net->userdata.continent;
    auto logged = [](const char* what) {
        // Capturing the bare pointer is enough, because the headings are string literals and
        // outlive the later reply.
        return [what](bool, const eng::Json& reply) {
            eng::Log(what);
            LogAnswer(reply);
        };
    };
    net->GetPM(1, country, "", logged("查询国家排行榜"), false, 100, 0);
    net->GetPM(1, "", continent, logged("查询七大州排行榜"), false, 100, 0);
    net->GetPM(1, "", "", logged("查询全球排行榜"), false, 100, 0);
    net->GetPM(20000, "", "", logged("查询分组赛排行榜"), false, 100, 0);
}

// [Other requests] -----------------------------------------------------------------------------

void NetworkTest::CheckVersion() { net->CheckUpdate("updatetest", nullptr); }

// The two requests are independent, so a failed one does not hold back the other. The heading
// appears on success only, while the reply is logged either way.
void NetworkTest::GetMailAndNotice() {
    net->GetMail("0", [](bool ok, const eng::Json& reply) {
        if (ok) eng::Log("获取邮件内容");
        LogAnswer(reply);
    });
    net->GetNotice("0", [](bool ok, const eng::Json& reply) {
        if (ok) eng::Log("获取公告内容");
        LogAnswer(reply);
    });
}

void NetworkTest::UseGiftCode() {
    net->LibaoCard(TextOf(inLibaoCard), [](bool, const eng::Json& reply) { LogAnswer(reply); });
}

void NetworkTest::GetExcel() {
    eng::Log(eng::Device::PersistentDataPath());
    net->GetExcel("morvalethv101", [](bool, const eng::Json& reply) { LogAnswer(reply); });
}

void NetworkTest::GetLevel() {
    eng::Log(eng::Device::PersistentDataPath());
    net->GetLevelData("leveldata", 300, [](bool, const eng::Json& reply) { LogAnswer(reply); });
}

void NetworkTest::GetHuodong() {
    net->GetHuodong("0", [](bool, const eng::Json& reply) { LogAnswer(reply); });
}

void NetworkTest::DownloadBundles() {
    eng::Ref<NetworkTest> self(this);
    net->CheckUpdate("updatetest", [self](bool ok, const std::vector<Network::UpdateList>& list) {
        NetworkTest* panel = self.Get();
        // This comes before the panel check, so a failure is logged even when the panel is gone.
        if (!ok) return eng::Log("NetworkTest: no update list");
        if (!panel) return;
        // The list is captured by value, because the progress calls can come after this reply, and
        // the list it refers to, have ended.
        panel->net->DownloadUpdate(list, [self, list](const Network::DownloadData& d) {
            // The zero test must come first: 0 of 0 is not less than the total, so it would
            // otherwise be logged as one more finished file.
            if (d.Total == 0) {
                // Nothing left to fetch: every file of the list is on disk.
                for (const Network::UpdateList& entry : list) BrenloFW::ABManager::LoadAssetBundle(entry.abname);
                eng::Log("全部下载完毕");
            } else if (d.Downloaded < d.Total) {
                if (NetworkTest* p = self.Get()) p->ShowProgress(d.Downloaded, d.Total);
                // A file at 250 of 1000 bytes lands here, and at 1000 of 1000 it goes to the last
                // branch.
                eng::Log("下载中: " + d.ABName + "  " + std::to_string(d.Downloaded) + "/" + std::to_string(d.Total));
            } else {
                eng::Log(d.ABName + " 下载完毕");
            }
        }, 0);
    });
}
