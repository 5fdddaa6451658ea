#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleComponents.h"
#include "battle/PKRewardHook.h"
#include "battle/UIPK.h"
#include "dressing/DressingComponents.h"
#include "platform/files/files.h"
#include "platform/http/http.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "server/BnlFWSettings.h"
#include "server/Network.h"
#include "tables/PK.h"
#include "tables/suit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_server_settings.h"
#include "tests/support/loopback_fixture.h"

namespace battletest {

using testsupport::kDayMs;
using testsupport::kToday;

// The whole game headless with the lobby and match panels registered, a loopback game
// server, a clock the test moves, and the reward pop-up's call recorded.
class PKTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SetNow(std::int64_t(kToday) * kDayMs + 7'200'000);
        server_ = std::make_unique<testsupport::TestGameServer>(testsupport::kTestSignKey, testsupport::kTestSdkKey,
                                                                eng::Device::AppIdentifier());
        ASSERT_TRUE(server_->Start());
        testsupport::PointClientAt(*server_, 1);
        PKRewardHook::Set([this](const std::string& id) { rewards_.push_back(id); });
    }
    void TearDown() override {
        PKRewardHook::Set(nullptr);
        eng::Http::AbortAll();
        GameTest::TearDown();
        server_->Stop();
        BrenloFW::Network::ResetInstance();
        BrenloFW::BnlFWSettings::ResetInstance();
    }

    void BootGame() {
        RegisterDressingComponents();
        RegisterBattleComponents();
        Boot();
        StepSeconds(0.2);  // the launch check is over
    }

    void SetNow(std::int64_t ms) {
        nowMs_ = ms;
        // The clock reads nowMs_ on each call, and stepping frames does not change it. End times
        // can therefore be compared exactly, however many frames a test runs.
        eng::Device::SetClock([this] { return nowMs_; });
    }
    std::int64_t NowSeconds() const { return nowMs_ / 1000; }

    // Frames of 1/60 s while the loopback server answers on its own threads.
    template <class Pred>
    bool Pump(Pred done, double maxSeconds = 5) {
        // The limit counts frames, not real time: 5 s is 300 frames. The condition is tested
        // before each frame, so one that already holds costs none, and once more after the last.
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (done()) return true;
            Step();
            eng::Http::Wait(2);
        }
        return done();
    }
    void PumpSeconds(double seconds) {
        Pump([] { return false; }, seconds);
    }

    // A member account, its area list and the area login to "s4", as the login chain does.
    void LogIn(const std::string& uid) {
        BrenloFW::Network& net = BrenloFW::Network::instance;
        // The game's own login chain (the SDK's guest account) ends with its first upload;
        // logging in by hand before that would race it.
        ASSERT_TRUE(Pump([&] { return server_->Count("save4") > 0; })) << "the game's login chain";
        Pump([] { return false; }, 0.1);
        server_->AddAccount(uid, uid);
        int step = 0;
        bool ok = false;
        auto next = [&](bool answerOk, const eng::Json&) {
            ok = answerOk;
            ++step;
        };
        net.Login(uid, uid, next);
        ASSERT_TRUE(Pump([&] { return step == 1; })) << "login";
        net.GetServerList(next);
        ASSERT_TRUE(Pump([&] { return step == 2; })) << "area list";
        net.Login_Server("s4", next);
        ASSERT_TRUE(Pump([&] { return step == 3; })) << "area login";
        ASSERT_TRUE(ok);
    }

    static eng::SceneObject* Panel(UIPanelType type) { return UIBase::GetPanelObject(type); }
    // Differs from Panel, which also returns a panel that exists but is hidden.
    static bool Open(UIPanelType type) {
        eng::SceneObject* o = Panel(type);
        return o && o->activeInHierarchy();
    }
    static UIPK* Lobby() { return UIBase::GetPanel<UIPK>(UIPanelType::UIPK); }
    eng::SceneObject* Widget(UIPanelType type, const std::string& path) {
        eng::SceneObject* panel = Panel(type);
        return panel ? panel->FindChild(path) : nullptr;
    }
    void TapIn(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        // Ends this helper alone: the test is marked as failed but runs on after the call.
        ASSERT_NE(o, nullptr) << path;
        Tap(o);
    }
    std::string TextOf(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        // The marker keeps a wrong path from looking like an empty label and puts the path into
        // the failure message.
        return t ? t->text : "<missing " + path + ">";
    }
    // The sprite an image shows; "" when hidden or empty.
    std::string SpriteOf(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        auto* i = o ? o->GetComponent<eng::Image>() : nullptr;
        return i && o->activeInHierarchy() && i->enabled() && i->sprite ? i->sprite->name : "";
    }
    bool ShownIn(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        return o && o->activeInHierarchy();
    }

    // Opens the lobby and lets its first frame run.
    void OpenLobby() {
        UIBase::LoadPanel(UIPanelType::UIPK);
        Step(2);
        ASSERT_TRUE(Open(UIPanelType::UIPK));
    }
    // The lobby's doll: what a layer wears ("" when hidden).
    std::string LobbyWears(ModelType t) {
        UIModel* doll = Lobby() ? Lobby()->showUIModel.Get() : nullptr;
        eng::Image* layer = doll ? doll->Layer(t) : nullptr;
        // A missing lobby, doll or layer gives "" just as a hidden layer does, so a check for ""
        // relies on the lobby being open.
        return layer && layer->gameObject().activeSelf() && layer->sprite ? layer->sprite->name : "";
    }

    // Marks every piece of a theme's suit as owned or locked.
    static void OwnThemeSuit(int theme, bool owned = true) {
        const Class_suit* row = suit::list().Find(PK::list().Find(theme)->suit);
        for (const std::string* piece : {&row->sort, &row->hairfront, &row->makeup, &row->brow, &row->eye, &row->mouth,
                                         &row->neck, &row->bag, &row->coat, &row->dress, &row->shirt, &row->kilt,
                                         &row->shoe, &row->trousers, &row->socks, &row->hairbehind, &row->wing})
            if (*piece != "0" && *piece != "0.0.0") UIBase::playerData.UnLock[*piece] = owned ? "false" : "pkTrue";
    }

    // Has to name the same file the lobby writes, as tests both read it and plant broken content
    // there.
    std::string CacheFile() const { return (data() / "Rank" / "Data" / "da.json").string(); }

    std::unique_ptr<testsupport::TestGameServer> server_;
    std::vector<std::string> rewards_;  // item ids handed to the reward pop-up
    std::int64_t nowMs_ = 0;
};

}  // namespace battletest
