/*
 * Drives the nickname and head-icon pop-up through the headless game and checks what a choice or a
 * way out leaves in the player data, the session record, the save and the open panels. The tests
 * reach the pop-up by the lobby's head icon, by the first Challenge, or by loading it directly
 * with a callback. Each way out is then followed until the panel object is gone. Sending a
 * nickname needs an area session, so the tests that expect a request log in first, while the
 * interstitial test keeps the login failing.
 */
#include "pk_fixture.h"

#include "battle/UISettingName.h"
#include "platform/ui/input_field.h"

namespace battletest {
namespace {

using Fault = testsupport::TestGameServer::Fault;

class UISettingNameTest : public PKTest {
protected:
    // Looked up again on each call, so no pointer is kept across a pop-up that has closed. Type()
    // dereferences the result unchecked and needs the pop-up loaded.
    static UISettingName* Profile() { return UIBase::GetPanel<UISettingName>(UIPanelType::UISettingName); }
    // The pop-up as the first Challenge opens it.
    void OpenFromChallenge() {
        // The panel has to be loaded before Profile() can find it, and the callback is set before
        // the first frame runs.
        UIBase::LoadPanel(UIPanelType::UISettingName);
        Profile()->AddCallBack("true");
        Step(2);
    }
    void Type(const std::string& name) { Profile()->input->SetText(name); }
    // Tests that the panel object no longer exists; a panel that is only hidden has not left.
    bool Left() const { return Panel(UIPanelType::UISettingName) == nullptr; }
};

TEST_F(UISettingNameTest, TheHeadIconVisitChoosesAHeadAndLeadsOnToMatchingForAnAttempt) {
    BootGame();
    OpenLobby();
    TapIn(UIPanelType::UIPK, "bg/info/kuang");
    ASSERT_TRUE(Open(UIPanelType::UISettingName));
    EXPECT_EQ(UIBase::playerData.PKRemain, 5);  // nothing spent while choosing
    eng::SceneObject* grid = Widget(UIPanelType::UISettingName, "bg/scrollview");
    ASSERT_EQ(grid->ChildCount(), 10u);
    EXPECT_EQ(SpriteOf(UIPanelType::UISettingName, "bg/scrollview/7"), "7");

    TapIn(UIPanelType::UISettingName, "bg/scrollview/4");
    EXPECT_EQ(UIBase::playerData.playerHeadid, 4);
    // The choice must reach three places: the player data, the session record and the save.
    EXPECT_EQ(BrenloFW::Network::instance.userdata.icon, 4);
    EXPECT_EQ(Saved().playerHeadid, 4);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(ShownIn(UIPanelType::UISettingName, "bg/scrollview/" + std::to_string(k) + "/select"), k == 4) << k;

    // Every way out leads on to matching, and the battle it leads to costs its attempt.
    struct Case {
        const char* name;
        const char* button;
        int attemptsBefore;
        bool matches;
    } cases[] = {
        {"close", "bg/close", 5, true},
        {"submit", "bg/subit", 4, true},
        {"close without an attempt left", "bg/close", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the match panel open, which would make the check for it
        // below pass or fail for the wrong reason.
        UIBase::RemovePanel(UIPanelType::UIMatchopponent);
        Step();
        // The first case still has the pop-up open from choosing the head; a later one reopens it
        // through the lobby's icon.
        if (!Open(UIPanelType::UISettingName)) TapIn(UIPanelType::UIPK, "bg/info/kuang");
        UIBase::playerData.PKRemain = c.attemptsBefore;
        // The countdown holds 600 s per missing attempt: 5, 4 and 0 attempts start at 0, 600 and
        // 3000 s. Spending one adds 600, so the cases end near 600, 1200 and 3000.
        UIBase::playerData.PKCountDownTime = (5 - c.attemptsBefore) * 600;
        TapIn(UIPanelType::UISettingName, c.button);
        // Through the interstitial gate's short wait, and the server's answer when the game's
        // login has given it a name to send.
        EXPECT_TRUE(Pump([&] { return Left(); }));
        EXPECT_EQ(Panel(UIPanelType::UIMatchopponent) != nullptr, c.matches);
        const int spent = c.matches ? 1 : 0;
        EXPECT_EQ(UIBase::playerData.PKRemain, c.attemptsBefore - spent);
        if (c.matches) {
            // The count was set in memory only, so the save is compared just where an attempt was
            // spent and written.
            EXPECT_EQ(Saved().PKRemain, c.attemptsBefore - spent);
        }
        // The one-second ticker may have run meanwhile.
        EXPECT_NEAR(UIBase::playerData.PKCountDownTime, (5 - c.attemptsBefore + spent) * 600, 1);
        EXPECT_EQ(SpriteOf(UIPanelType::UIPK, "bg/info/kuang"), "4");
        // No attempt left: the lobby stays, as after a Challenge without one.
        EXPECT_EQ(Open(UIPanelType::UIPK), true);
    }
}

TEST_F(UISettingNameTest, TheFirstSubmitSendsTheNicknameAtOnceAndMatchingFollows) {
    BootGame();
    // Gives the game an area session, without which the submit would send no nickname.
    LogIn("me");
    const std::string before = BrenloFW::Network::instance.userdata.nickname;
    ASSERT_FALSE(before.empty());
    OpenLobby();
    TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");  // the first Challenge of the install
    ASSERT_TRUE(Open(UIPanelType::UISettingName));
    EXPECT_EQ(Profile()->input->text(), before);
    EXPECT_EQ(TextOf(UIPanelType::UISettingName, "bg/subit/Text"), "Submit");
    Type("Lulu");
    TapIn(UIPanelType::UISettingName, "bg/subit");
    ASSERT_TRUE(Pump([&] { return Left(); }));
    EXPECT_EQ(server_->Last("setnickname")->query["nickname"], "Lulu");
    EXPECT_EQ(BrenloFW::Network::instance.userdata.nickname, "Lulu");
    EXPECT_TRUE(Open(UIPanelType::UIMatchopponent));
    // This mark tells later submits from the first; the tests below set it by hand to start as a
    // later one.
    EXPECT_EQ(eng::Prefs::Shared().GetString("subit"), "1");
    EXPECT_TRUE(sdk_->CallsTo("ShowInterstitialAd").empty());
}

TEST_F(UISettingNameTest, LaterSubmitsComeAfterTheInterstitialGate) {
    struct Case {
        const char* name;
        bool iscp, adReady;
        // Counted after the 0.2 s already waited where the gate applies, so those cases must be
        // gone by 0.55 s. The bought-off case has just 0.05 s in all.
        double leftBy;  // seconds
        bool adShown;
    } cases[] = {
        {"interstitials bought off", true, false, 0.05, false},
        {"an ad plays over the game", false, true, 0.35, true},
        {"no ad ready", false, false, 0.35, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guest login never succeeds, so the game gets no session of its own.
        Configure({{"interstitial", {{"ready", c.adReady}, {"outcome", "never"}}}, {"login", {{"failFirst", 1000}}}});
        // A session kept from before would let the submit send a name and break the zero count
        // below.
        BrenloFW::Network::ResetInstance();
        BootGame();
        eng::Prefs::Shared().SetString("subit", "1");
        UIBase::playerData.iscp = c.iscp;
        OpenFromChallenge();
        TapIn(UIPanelType::UISettingName, "bg/subit");
        // Both gated cases must still show the pop-up at 0.2 s, whether or not an ad was ready.
        if (c.leftBy > 0.1) {
            StepSeconds(0.2);
            EXPECT_FALSE(Left());
        }
        StepSeconds(c.leftBy);
        EXPECT_TRUE(Left());
        EXPECT_TRUE(Open(UIPanelType::UIMatchopponent));
        bool shown = false;
        // Matching the placement's own text keeps an interstitial shown from elsewhere in the game
        // out of the result.
        for (const auto& call : sdk_->CallsTo("ShowInterstitialAd"))
            shown = shown || call.Text().find("subitSettNamePlay") != std::string::npos;
        EXPECT_EQ(shown, c.adShown);
        EXPECT_EQ(server_->Count("setnickname"), 0);  // no session: nothing sent
        sdk_->ClearCalls();
        ShutdownAndWipe();
    }
}

TEST_F(UISettingNameTest, ARefusedOrEmptyNicknameStillLeadsToMatching) {
    BootGame();
    LogIn("me");
    eng::Prefs::Shared().SetString("subit", "1");
    // With interstitials bought off, the submit goes on without the gate's wait.
    UIBase::playerData.iscp = true;
    const std::string before = BrenloFW::Network::instance.userdata.nickname;
    server_->AddFault("setnickname", Fault::Refuse(-1));
    for (const char* typed : {"Taken", "   "}) {
        SCOPED_TRACE(typed);
        OpenFromChallenge();
        Type(typed);
        TapIn(UIPanelType::UISettingName, "bg/subit");
        ASSERT_TRUE(Pump([&] { return Left(); }));
        EXPECT_TRUE(Open(UIPanelType::UIMatchopponent));
        EXPECT_EQ(BrenloFW::Network::instance.userdata.nickname, before);
        UIBase::RemovePanel(UIPanelType::UIMatchopponent);
        Step();
    }
    // Only "Taken" reaches the server and is refused. The three spaces send no request and log no
    // failure, so both counts stay at 1.
    EXPECT_EQ(server_->Count("setnickname"), 1);
    EXPECT_EQ(log_.Count("UISettingName: nickname not set"), 1);
}

}  // namespace
}  // namespace battletest
