/*
 * Drives the step from the lobby's Challenge to the start of a battle: the matching panel, then
 * the theme panel, which asks the test server for a recorded opponent with "getmatch". A test sets
 * the server's answer or fault first, opens the panel, lets virtual time run until suitId leaves
 * 0, and then reads the opponent from the static fields of UIBase. Those fields outlive the panel,
 * so the tests fill them with known old values before checking what a match changes. The last test
 * follows the Challenge button onward to the preparation or the suit draw.
 */
#include "pk_fixture.h"

#include "battle/UIMatchopponent.h"
#include "battle/UIPKDescribe.h"
#include "battle/UIPKGetSuit.h"
#include "core/Utility.h"
#include "tables/PK.h"
#include "tables/suit.h"

namespace battletest {
namespace {

using Fault = testsupport::TestGameServer::Fault;

// Differs from kLog in both ID and time, so a log left over from an earlier match cannot pass for
// a fresh one.
const std::string kStaleLog = "{\"target\":[{\"ID\":\"2.4\",\"time\":\"0.50\"}]}";

class UIPKDescribeTest : public PKTest {
protected:
    // Builds one row of the server's "getmatch" list. Only the theme and the pick log vary; the
    // name "Rival" and the head "5" are what the cases expect whenever a row is used.
    static eng::Json Record(const std::string& theme, const std::string& log) {
        return {
            {"pm_nickname", "Rival"}, {"pm_icon", "5"}, {"pm_ceng", 410}, {"pm_continent", theme}, {"pm_ext1", log}};
    }
    static UIPKDescribe* Theme() { return UIBase::GetPanel<UIPKDescribe>(UIPanelType::UIPKDescribe); }
    // Opens the theme panel and waits for its theme.
    void ChooseTheme() {
        UIBase::LoadPanel(UIPanelType::UIPKDescribe);
        // The limit of 6 s lies above the 5 s after which the panel draws a theme by itself, so
        // this holds with or without an answer. A failed ASSERT here leaves only this helper, and
        // the calling test goes on.
        ASSERT_TRUE(Pump([] { return Theme() && Theme()->suitId != 0; }, 6));
        Step();
    }
    static void StaleOpponent() {
        UIBase::pkName = "Old";
        UIBase::icon = "9";
        UIBase::PkAiString = kStaleLog;
    }
    // The theme must exist in the PK table, since the row found is dereferenced unchecked.
    static std::string Question(int theme) {
        return Utility::GetLanguage(static_cast<int>(PK::list().Find(theme)->language), UIBase::playerData.currLanague);
    }
};

const std::string kLog = "{\"target\":[{\"ID\":\"2.3\",\"time\":\"1.25\"}]}";

TEST_F(UIPKDescribeTest, MatchingWaitsUpToFiveSecondsThenLeavesTheLobbyForTheTheme) {
    BootGame();
    // With this preference set, Challenge goes straight to matching and does not ask for a profile
    // first.
    eng::Prefs::Shared().SetString("FirstOpenPk", "1");
    OpenLobby();
    TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");
    ASSERT_TRUE(Open(UIPanelType::UIMatchopponent));
    EXPECT_EQ(TextOf(UIPanelType::UIMatchopponent, "bg/tips"), "Matching");
    EXPECT_EQ(TextOf(UIPanelType::UIMatchopponent, "bg/clock/time"), "0");
    StepSeconds(0.95);
    // Matching may already be over by now, so the clock is read only while the panel is open. At
    // 0.95 + 0.1 = 1.05 s it must have moved on to 1.
    if (Open(UIPanelType::UIMatchopponent)) {
        StepSeconds(0.1);
        if (Open(UIPanelType::UIMatchopponent)) {
            EXPECT_EQ(TextOf(UIPanelType::UIMatchopponent, "bg/clock/time"), "1");
        }
    }
    // Together with the 1.05 s above this allows 5.15 s, just over the longest match of five
    // seconds.
    ASSERT_TRUE(StepUntil([] { return Panel(UIPanelType::UIPKDescribe) != nullptr; }, 4.1));
    Step();
    EXPECT_FALSE(Open(UIPanelType::UIPK));
    EXPECT_NE(Panel(UIPanelType::UIPK), nullptr);  // hidden, still registered
    EXPECT_EQ(Panel(UIPanelType::UIMatchopponent), nullptr);

    // Cancel: no theme follows, and the attempt stays spent.
    UIBase::RemovePanel(UIPanelType::UIPKDescribe);
    UIBase::LoadPanel(UIPanelType::UIPK);
    Step();
    TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");
    TapIn(UIPanelType::UIMatchopponent, "bg/clean");
    EXPECT_EQ(Panel(UIPanelType::UIMatchopponent), nullptr);
    // Longer than any match lasts, so a timer that survived the cancel would have opened the theme
    // panel by now.
    StepSeconds(6);
    EXPECT_EQ(Panel(UIPanelType::UIPKDescribe), nullptr);
    EXPECT_TRUE(Open(UIPanelType::UIPK));
    // Both Challenges count, the cancelled one too: the first leaves 4 attempts and the second 3.
    EXPECT_EQ(UIBase::playerData.PKRemain, 3);
}

TEST_F(UIPKDescribeTest, TheOpponentAndThemeComeFromARecordedPlayer) {
    BootGame();
    LogIn("me");
    UIBase::playerData.PkScore = 420;
    // The last three fields are the name, head and pick log expected in UIBase afterwards. A
    // record's theme is taken only together with a readable pick log: theme "3" with an empty or
    // broken log gives a random theme, yet the name and head still come from the record.
    struct Case {
        const char* name;
        eng::Json answer;  // null: refused
        int theme;         // 0: random
        std::string name_, head, log;
    } cases[] = {
        {"theme and pick log", {{"code", 1}, {"list", {Record("3", kLog)}}}, 3, "Rival", "5", kLog},
        {"pick log, no theme", {{"code", 1}, {"list", {Record("", kLog)}}}, 0, "Rival", "5", kLog},
        {"theme, no pick log", {{"code", 1}, {"list", {Record("3", "")}}}, 0, "Rival", "5", ""},
        {"a theme that is none", {{"code", 1}, {"list", {Record("99", kLog)}}}, 0, "Rival", "5", kLog},
        {"an unreadable pick log", {{"code", 1}, {"list", {Record("3", "{\"target\": 7")}}}, 0, "Rival", "5", ""},
        // Without a record the last match's opponent and pick log stay.
        {"no rows", {{"code", 1}, {"list", eng::Json::array()}}, 0, "Old", "9", kStaleLog},
        {"no list", {{"code", 1}}, 0, "Old", "9", kStaleLog},
        {"refused", nullptr, 0, "Old", "9", kStaleLog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the panel opens, as the panel's request may overwrite these values.
        // The cases without a row then show that they were left alone.
        StaleOpponent();
        server_->ClearFaults();
        if (c.answer.is_null())
            server_->AddFault("getmatch", Fault::Refuse(-1));
        else
            server_->SetAnswer("getmatch", c.answer);
        ChooseTheme();
        const int theme = UIBase::PkId;
        // A random theme cannot be foretold, so those cases are held only to the range 1 to 8
        // below.
        if (c.theme) {
            EXPECT_EQ(theme, c.theme);
        }
        EXPECT_TRUE(theme >= 1 && theme <= 8) << theme;
        EXPECT_EQ(Theme()->suitId, theme);
        EXPECT_EQ(UIBase::PkAiStyle, std::to_string(theme));
        EXPECT_EQ(UIBase::pkName, c.name_);
        EXPECT_EQ(UIBase::icon, c.head);
        EXPECT_EQ(UIBase::PkAiString, c.log);
        EXPECT_EQ(TextOf(UIPanelType::UIPKDescribe, "bg/question/Text"), Question(theme));
        EXPECT_TRUE(Theme()->toGo->interactable);
        // Closes the panel so that the next case waits for a theme of its own and does not find
        // this one.
        UIBase::RemovePanel(UIPanelType::UIPKDescribe);
        Step();
    }
    std::optional<testsupport::TestGameServer::Seen> asked = server_->Last("getmatch");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->query["pmtype"], "18889");
    // The player's own PkScore, set to 420 above, is what the server is asked to match.
    EXPECT_EQ(asked->query["ceng"], "420");
    EXPECT_EQ(asked->query["count"], "10");
    // Counted over all the cases: one record names theme 99 and one has a broken log, so each line
    // appears once.
    EXPECT_EQ(log_.Count("UIPKDescribe: opponent's theme \"99\" is no theme"), 1);
    EXPECT_EQ(log_.Count("UIPKDescribe: Rival's pick log is unreadable"), 1);
}

TEST_F(UIPKDescribeTest, WithoutAnAnswerTheThemeIsDrawnAfterFiveSeconds) {
    BootGame();
    LogIn("me");
    // A code the request does not name ends it without any answer.
    server_->AddFault("getmatch", Fault::Refuse(-5, {}, -1));
    StaleOpponent();
    UIBase::LoadPanel(UIPanelType::UIPKDescribe);
    PumpSeconds(4.8);
    ASSERT_EQ(Theme()->suitId, 0);
    EXPECT_FALSE(Theme()->toGo->interactable);
    Theme()->toGo->onClick.Invoke();  // not wired to anything until there is a theme
    Step();
    EXPECT_NE(Panel(UIPanelType::UIPKDescribe), nullptr);
    EXPECT_EQ(Panel(UIPanelType::UIPKReadly), nullptr);

    // Brings the wait to 4.8 + 0.3 = 5.1 s, just past the five-second limit, so the theme must now
    // be there.
    PumpSeconds(0.3);
    EXPECT_NE(Theme()->suitId, 0);
    EXPECT_EQ(UIBase::pkName, "Old");
    EXPECT_EQ(UIBase::PkAiString, kStaleLog);
    EXPECT_TRUE(Theme()->toGo->interactable);
}

TEST_F(UIPKDescribeTest, ChallengeGoesThroughTheSuitDrawOnlyWhileTheThemeSuitHasLockedPieces) {
    BootGame();
    LogIn("me");
    server_->SetAnswer("getmatch", {{"code", 1}, {"list", {Record("2", kLog)}}});
    for (bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "suit owned" : "suit locked");
        OwnThemeSuit(2, owned);
        ChooseTheme();
        TapIn(UIPanelType::UIPKDescribe, "bg/toGo");
        EXPECT_EQ(Panel(UIPanelType::UIPKDescribe), nullptr);
        const Class_suit* row = suit::list().Find(PK::list().Find(2)->suit);
        // The list has one entry for each of the 17 suit columns, from sort to wing, whether or
        // not the suit fills them all.
        ASSERT_EQ(UIBase::PKnameList.size(), 17u);
        EXPECT_EQ(UIBase::PKnameList.front(), row->sort);
        EXPECT_EQ(UIBase::PKnameList.back(), row->wing);
        // Exactly one panel follows: the preparation when the suit is owned, the suit draw when
        // pieces of it are locked.
        EXPECT_EQ(Panel(UIPanelType::UIPKReadly) != nullptr, owned);
        auto* draw = UIBase::GetPanel<UIPKGetSuit>(UIPanelType::UIPKGetSuit);
        EXPECT_EQ(draw != nullptr, !owned);
        if (draw) {
            EXPECT_EQ(draw->thisShowSuit.ID, row->ID);
        }
        // Only one of the two is open in a pass; removing both serves either pass.
        UIBase::RemovePanel(UIPanelType::UIPKReadly);
        UIBase::RemovePanel(UIPanelType::UIPKGetSuit);
        Step();
    }
    // Closing the theme panel goes nowhere: the lobby stays hidden.
    ChooseTheme();
    TapIn(UIPanelType::UIPKDescribe, "bg/close");
    EXPECT_EQ(Panel(UIPanelType::UIPKDescribe), nullptr);
    EXPECT_EQ(Panel(UIPanelType::UIPKReadly), nullptr);
}

}  // namespace
}  // namespace battletest
