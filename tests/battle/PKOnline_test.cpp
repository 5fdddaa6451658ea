#include "pk_fixture.h"

#include <map>

#include "battle/BattleComponents.h"
#include "battle/UIPKDescribe.h"
#include "battle/UIPKScores.h"
#include "battle/UISettingName.h"
#include "platform/ui/input_field.h"
#include "tables/PK.h"
#include "tables/suit.h"
#include "tests/support/log_capture.h"

namespace battletest {
namespace {

using Fault = testsupport::TestGameServer::Fault;

// A battle of the running game against the loopback game server: the board, the recorded
// opponent, the nickname and the upload all go through the server.
class PKOnlineTest : public PKTest {
protected:
    void BootOnline() {
        RegisterBattleComponents();
        BootGame();
    }
    static UIPKDescribe* Theme() { return UIBase::GetPanel<UIPKDescribe>(UIPanelType::UIPKDescribe); }
    void OpenLobbyFromTheMainScreen() {
        eng::SceneObject* main = Panel(UIPanelType::UIMain);
        ASSERT_NE(main, nullptr);
        main->FindChild("LeftBtn/PK")->GetComponent<eng::Button>()->onClick.Invoke();
        Step(2);
        ASSERT_TRUE(Open(UIPanelType::UIPK));
    }
    std::string RowName(int rank) {
        return TextOf(UIPanelType::UIPK,
                      "bg/rank/Scroll View/Viewport/Content/" + std::to_string(rank) + "/kuang/titleName");
    }
};

const std::string kRivalLog = "{\"target\":[{\"ID\":\"2.3\",\"time\":\"1.25\"}]}";

TEST_F(PKOnlineTest, ABattleMeetsTheServersOpponentAndItsResultReachesTheBoard) {
    ItemData rivalOutfit;
    rivalOutfit.body = "16.1";
    rivalOutfit.hair = "2.4";
    rivalOutfit.Dress = "10.4";
    server_->PutUpload(18889, {{"sid", "s4777"},
                               {"ceng", "30"},
                               {"nickname", "Rival"},
                               {"icon", "5"},
                               {"continent", "2"},
                               {"ext1", kRivalLog},
                               {"ext2", UIPKScores::OutfitText(rivalOutfit)}});
    BootOnline();
    LogIn("me");
    const std::string me = BrenloFW::Network::instance.userdata.uid;
    OwnThemeSuit(2);

    // The lobby shows this week's board of the server, and dresses its doll in the top outfit.
    OpenLobbyFromTheMainScreen();
    ASSERT_TRUE(Pump([] { return Lobby()->rankDatas.has_value(); }));
    EXPECT_EQ(RowName(1), "Rival");
    EXPECT_EQ(LobbyWears(ModelType::Dress), "10.4");

    // The first Challenge asks for a profile; the nickname goes to the server.
    TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");
    ASSERT_TRUE(Open(UIPanelType::UISettingName));
    TapIn(UIPanelType::UISettingName, "bg/scrollview/3");
    Widget(UIPanelType::UISettingName, "bg/InputField")->GetComponent<eng::InputField>()->SetText("Lulu");
    TapIn(UIPanelType::UISettingName, "bg/subit");
    ASSERT_TRUE(Pump([] { return Open(UIPanelType::UIMatchopponent); }));
    ASSERT_TRUE(server_->Last("setnickname"));
    EXPECT_EQ(server_->Last("setnickname")->query["nickname"], "Lulu");
    EXPECT_EQ(server_->Last("setnickname")->query["uname"], "me");

    // Matching asks the server for players near the honour and takes its one record.
    ASSERT_TRUE(Pump([] { return Theme() && Theme()->suitId != 0; }, 7));
    EXPECT_EQ(server_->Last("getmatch")->query["sid"], me);
    EXPECT_EQ(UIBase::PkId, 2);
    EXPECT_EQ(UIBase::pkName, "Rival");
    EXPECT_EQ(UIBase::icon, "5");
    EXPECT_EQ(UIBase::PkAiString, kRivalLog);
    Step();
    TapIn(UIPanelType::UIPKDescribe, "bg/toGo");
    ASSERT_NE(Panel(UIPanelType::UIPKReadly), nullptr);
    EXPECT_EQ(Saved().PKRemain, 4);

    // Finish at once: the opponent's replay is hurried, the round is scored.
    Step(2);
    TapIn(UIPanelType::UIPKReadly, "bg/finish");
    ASSERT_TRUE(Pump([] { return Panel(UIPanelType::UIPKScores) != nullptr; }, 5));
    StepSeconds(2.2);
    TapIn(UIPanelType::UIPKScores, "bg/over");
    const int honour = UIBase::playerData.PkScore;
    EXPECT_TRUE(honour == 5 || honour == 20) << honour;
    ASSERT_TRUE(Pump([&] { return server_->Count("uploadpm2") > 0; }, 10));
    const auto upload = server_->Last("uploadpm2");
    EXPECT_EQ(upload->query.at("sid"), me);
    EXPECT_EQ(upload->query.at("nickname"), "Lulu");
    EXPECT_EQ(upload->query.at("ceng"), std::to_string(honour));
    EXPECT_EQ(upload->query.at("continent"), "2");
    EXPECT_EQ(upload->query.at("icon"), "3");
    EXPECT_TRUE(upload->signOk);

    // Back in the lobby. The upload runs in the background, so the board the lobby asks for
    // next time it is shown holds the player's own row.
    ASSERT_TRUE(Pump([] { return Open(UIPanelType::UIPK); }, 3));
    TapIn(UIPanelType::UIPK, "bg/close");
    OpenLobbyFromTheMainScreen();
    ASSERT_TRUE(Pump([&] {
        for (int rank = 1; rank <= 2; ++rank)
            if (RowName(rank) == "Lulu") return true;
        return false;
    }));
    EXPECT_EQ(TextOf(UIPanelType::UIPK, "bg/info/paiming"), honour > 30 ? "1" : "2");
    EXPECT_EQ(SpriteOf(UIPanelType::UIPK, "bg/info/kuang"), "3");
}

// Ten virtual minutes with a server that takes every connection and never answers one.
TEST_F(PKOnlineTest, WithTheServerDownTheGamePlaysAndItsRequestsStayPaced) {
    server_->AddFault("*", Fault::Drop(-1));
    testsupport::LogCapture log;
    BootOnline();
    BrenloFW::Network::onAfterSceneLoad();  // the game init, as the game binary sends it
    for (int i = 0; i < 4 * 600; ++i) {
        engine_->Step(0.25f);
        eng::Http::Wait(2);
    }
    std::map<std::string, int> perAction;
    for (const auto& seen : server_->Requests()) ++perAction[seen.action];
    ASSERT_GT(perAction["login"], 1) << "the login was tried again";
    ASSERT_GT(perAction["init"], 1) << "the game init was tried again";
    for (const auto& [action, count] : perAction) EXPECT_LE(count, 20) << action << ": at most two a minute";
    EXPECT_FALSE(BrenloFW::Network::instance.HasAreaSession());
    EXPECT_EQ(log.Count("Network: no answer from"), 2) << "one line per request, not one per attempt\n"
                                                         << log.All();

    // The lobby and matching do not wait for the server: the theme is drawn at once.
    for (int theme = 1; theme <= static_cast<int>(PK::list().size()); ++theme) OwnThemeSuit(theme);
    OpenLobbyFromTheMainScreen();
    TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");
    ASSERT_TRUE(Pump([] { return Open(UIPanelType::UISettingName); }, 1));
    TapIn(UIPanelType::UISettingName, "bg/subit");
    ASSERT_TRUE(Pump([] { return Theme() != nullptr; }, 8)) << "after the matching panel";
    ASSERT_TRUE(Pump([] { return Theme()->suitId != 0; }, 0.2)) << "the local random theme, without a wait";
    Step();
    TapIn(UIPanelType::UIPKDescribe, "bg/toGo");
    EXPECT_NE(Panel(UIPanelType::UIPKReadly), nullptr);
    EXPECT_EQ(Saved().PKRemain, 4);

    // Once the server answers again the login chain goes through within its longest wait.
    server_->ClearFaults();
    ASSERT_TRUE(Pump([&] { return server_->Count("save4") > 0; }, 75));
    EXPECT_TRUE(BrenloFW::Network::instance.HasAreaSession());
}

}  // namespace
}  // namespace battletest
