#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleComponents.h"
#include "battle/InstructPlayer.h"
#include "battle/UIPKReadly.h"
#include "battle/UIPKReadlyShowItem.h"
#include "battle/UIPKScores.h"
#include "platform/http/http.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "server/BnlFWSettings.h"
#include "server/Network.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_server_settings.h"
#include "tests/support/loopback_fixture.h"
#include "tests/support/test_game_server.h"

namespace pktest {

// The whole game headless with the battle round registered. Opens the preparation with a
// chosen match state and watches it on virtual time measured from the panel's first frame.
class PKRoundTest : public testsupport::GameTest {
protected:
    // The client always points at the loopback server: nothing leaves this machine.
    void SetUp() override {
        GameTest::SetUp();
        ResetRound();
        StartServer();
    }
    void TearDown() override {
        if (server_) {
            eng::Http::AbortAll();
            server_->Stop();
            server_.reset();
        }
        BrenloFW::Network::ResetInstance();
        BrenloFW::BnlFWSettings::ResetInstance();
        GameTest::TearDown();
        ResetRound();
    }
    static void ResetRound() {
        UIBase::PkId = 3;
        UIBase::PkAiStyle = "3";
        UIBase::PkAiString.clear();
        UIBase::pkName.clear();
        UIBase::icon.clear();
        UIBase::PKnameList.clear();
        InstructPlayer::lisDate.clear();
        UIPKReadly::useRegionitem = false;
        UIPKReadly::strID.clear();
    }

    void BootGame() {
        RegisterBattleComponents();
        Boot();
        StepSeconds(0.3);
    }

    // Opens the preparation and runs its first frame; times below count from that frame.
    UIPKReadly& OpenPreparation(const std::string& pickLog) {
        UIBase::PkAiString = pickLog;
        UIBase::LoadPanel(UIPanelType::UIPKReadly);
        Step();
        start_ = eng::Time().time;
        UIPKReadly* panel = UIBase::GetPanel<UIPKReadly>(UIPanelType::UIPKReadly);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    double Elapsed() const { return eng::Time().time - start_; }
    // Steps until `seconds` after the first frame.
    void StepTo(double seconds) {
        while (Elapsed() < seconds - 1e-6) Step();
    }
    UIPKReadly* Prep() { return UIBase::GetPanel<UIPKReadly>(UIPanelType::UIPKReadly); }
    UIPKScores* Scores() { return UIBase::GetPanel<UIPKScores>(UIPanelType::UIPKScores); }

    eng::SceneObject* PrepWidget(const std::string& path) {
        eng::SceneObject* panel = UIBase::GetPanelObject(UIPanelType::UIPKReadly);
        return panel ? panel->FindChild(path) : nullptr;
    }
    bool PrepShown(const std::string& path) {
        eng::SceneObject* o = PrepWidget(path);
        return o && o->activeSelf();
    }
    std::string PrepText(const std::string& path) {
        eng::SceneObject* o = PrepWidget(path);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    void TapPrep(const std::string& path) {
        eng::SceneObject* o = PrepWidget(path);
        ASSERT_NE(o, nullptr) << path;
        Tap(o);
    }
    // The listed cell of an item id; nullptr when the current list lacks it.
    UIPKReadlyShowItem* PrepCell(const std::string& id) {
        eng::SceneObject* list = UIPKReadly::content.Get();
        if (!list) return nullptr;
        for (const auto& child : list->children())
            if (auto* cell = child->GetComponent<UIPKReadlyShowItem>(); cell && !child->IsDestroying() && cell->Key() == id)
                return cell;
        return nullptr;
    }
    std::vector<std::string> ListedIds() {
        std::vector<std::string> out;
        if (eng::SceneObject* list = UIPKReadly::content.Get())
            for (const auto& child : list->children())
                if (auto* cell = child->GetComponent<UIPKReadlyShowItem>(); cell && !child->IsDestroying())
                    out.push_back(cell->Key());
        return out;
    }

    // What a doll shows on a layer: the sprite name, or "" when hidden.
    static std::string Wearing(UIModel* doll, ModelType slot) {
        eng::Image* layer = doll ? doll->Layer(slot) : nullptr;
        return layer && layer->gameObject().activeSelf() && layer->sprite ? layer->sprite->name : std::string();
    }

    // Steps until `until` seconds after the first frame, noting when the opponent's doll
    // first shows each of `ids` (a negative time: never).
    std::vector<double> WhenOpponentWears(const std::vector<std::pair<ModelType, std::string>>& ids, double until) {
        std::vector<double> seen(ids.size(), -1);
        while (Elapsed() < until - 1e-6) {
            Step();
            UIModel* doll = UIPKReadly::ai.Get();
            for (std::size_t i = 0; i < ids.size(); ++i)
                if (seen[i] < 0 && Wearing(doll, ids[i].first) == ids[i].second) seen[i] = Elapsed();
        }
        return seen;
    }

    // [Game server] A loopback server, the client pointed at it and an area login.
    void StartServer() {
        server_ = std::make_unique<testsupport::TestGameServer>(testsupport::kTestSignKey, testsupport::kTestSdkKey,
                                                                eng::Device::AppIdentifier());
        ASSERT_TRUE(server_->Start());
        testsupport::PointClientAt(*server_, 1);
    }
    bool StepUntilNet(const std::function<bool()>& done, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
            eng::Http::Wait(5);
        }
        return done();
    }
    void LogIn(const std::string& uid) {
        BrenloFW::Network& net = BrenloFW::Network::instance;
        // The game's own login chain (the SDK's guest account) ends with its first upload;
        // logging in by hand before that would race it.
        ASSERT_TRUE(StepUntilNet([&] { return server_->Count("save4") > 0; })) << "the game's login chain";
        StepUntilNet([] { return false; }, 6);
        server_->AddAccount(uid, uid);
        int calls = 0;
        bool ok = false;
        auto count = [&](bool o, const eng::Json&) { ++calls, ok = o; };
        net.Login(uid, uid, count);
        ASSERT_TRUE(StepUntilNet([&] { return calls == 1; }));
        net.GetServerList(count);
        ASSERT_TRUE(StepUntilNet([&] { return calls == 2; }));
        net.Login_Server("s4", count);
        ASSERT_TRUE(StepUntilNet([&] { return calls == 3; }));
        ASSERT_TRUE(ok);
    }

    double start_ = 0;
    std::unique_ptr<testsupport::TestGameServer> server_;
};

// One frame of 1/60 s, and a little for the sum of steps.
inline constexpr double kFrame = 1.0 / 60 + 1e-6;

}  // namespace pktest
