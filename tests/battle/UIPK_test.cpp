/*
 * Exercises the battle lobby: its attempts and their refill, the honour rewards, the week's
 * ranking board and the doll that wears other players' outfits. The tests write
 * UIBase::playerData, the cache file or the test server's answer first, then open or tap the lobby
 * and read its widgets, the saved record and the log. A full set is five attempts and each one
 * returns after 600 s; PKRemain, PKCountDownTime and EndTime describe that same refill and have to
 * agree. Tests that shut the game down and boot it again check what survives in the saved record
 * and the cached board.
 */
#include "pk_fixture.h"

#include "battle/PlayerAiDate.h"
#include "battle/UIPKDescribe.h"
#include "battle/UIPKScores.h"
#include "platform/ui/input_field.h"
#include "tables/PK.h"
#include "tables/suit.h"

namespace battletest {
namespace {

// Adds outfit and board-row builders and readers for the ranking rows to the lobby fixture.
class UIPKTest : public PKTest {
protected:
    // Runs until the one-second ticker has just ticked, so the next second is all the test's.
    void AfterTick() {
        PlayerData& d = UIBase::playerData;
        // Seeing 100 turn into 99 is the sign of a tick, and the 2.0 s limit is longer than one
        // interval. This overwrites the countdown, so a test must set its own value afterwards.
        d.PKCountDownTime = 100;
        ASSERT_TRUE(StepUntil([&] { return d.PKCountDownTime == 99; }, 2.0));
    }

    // Builds the text through UIPKScores::OutfitText, so board rows carry an outfit in the form
    // the score panel writes. Slots other than body, hair and dress keep their defaults.
    static std::string Outfit(const std::string& hair, const std::string& dress) {
        ItemData o;
        o.body = "16.1";
        o.hair = hair;
        o.Dress = dress;
        return UIPKScores::OutfitText(o);
    }
    // Honour goes in as a number here, while the cached row holds it as text: 900 becomes "900".
    static eng::Json Row(const std::string& name, const std::string& head, int honour, const std::string& outfit) {
        return {{"pm_nickname", name}, {"pm_icon", head}, {"pm_ceng", honour}, {"pm_ext2", outfit}};
    }
    // Row objects are named by rank, counting from 1.
    static std::string RowPath(int rank) { return "bg/rank/Scroll View/Viewport/Content/" + std::to_string(rank); }
    std::string RowText(int rank, const char* child) {
        return TextOf(UIPanelType::UIPK, RowPath(rank) + "/kuang/" + child);
    }
    bool RowShown(int rank) { return ShownIn(UIPanelType::UIPK, RowPath(rank)); }

    // Logs in, serves `board` as the week's board and opens the lobby on it.
    void LobbyWithBoard(const eng::Json& board) {
        LogIn("me");
        // The answer has to be in place before the lobby opens, since opening it sends the
        // request. rankDatas stays empty until a usable board has arrived.
        server_->SetAnswer("getpm2", board);
        OpenLobby();
        ASSERT_TRUE(Pump([] { return Lobby()->rankDatas.has_value(); }));
    }
};

TEST_F(UIPKTest, ShowingTheLobbyCatchesUpOnAttemptsFromTheirEndTime) {
    BootGame();
    OpenLobby();
    // The cases are built from this one reading and compared exactly, so the lobby has to work
    // from the same second.
    const std::int64_t now = NowSeconds();
    // The seconds left to the end time decide the count, whatever was stored: each missing attempt
    // stands for up to 600 s. 601 and 1000 both mean two missing, so 5 - 2 = 3 remain, and exactly
    // 1200 also means two, which corrects the stale 1 to 3. An end 100000 s away is cut to a full
    // refill of 5 * 600 = 3000 s and moved to match. A past end gives back all five and clears the
    // time, but a record already at five is left as it is.
    struct Case {
        const char* name;
        int remain;
        std::int64_t end;
        int wantRemain;
        std::int64_t wantT, wantEnd;
    } cases[] = {
        {"all five: nothing to do", 5, now - 50, 5, 0, now - 50},
        {"1000 s to go", 3, now + 1000, 3, 1000, now + 1000},
        {"601 s to go", 3, now + 601, 3, 601, now + 601},
        {"a stale count", 1, now + 1200, 3, 1200, now + 1200},
        {"all back", 2, now - 1, 5, 0, 0},
        {"an end beyond a full refill", 0, now + 100000, 0, 3000, now + 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The catch-up runs while the panel loads, so the old lobby must go before the record is
        // changed. Nothing is stepped between loading and checking, so the ticker can't alter the
        // result.
        UIBase::RemovePanel(UIPanelType::UIPK);
        PlayerData& d = UIBase::playerData;
        d.PKRemain = c.remain;
        d.PKCountDownTime = 0;
        d.EndTime = c.end;
        UIBase::LoadPanel(UIPanelType::UIPK);
        EXPECT_EQ(d.PKRemain, c.wantRemain);
        EXPECT_EQ(d.PKCountDownTime, c.wantT);
        EXPECT_EQ(d.EndTime, c.wantEnd);
    }
}

TEST_F(UIPKTest, TheAttemptsTextShowsTheTimeToTheNextAttempt) {
    BootGame();
    OpenLobby();
    // The clock shows the time to the next attempt, which is the countdown modulo 600. 1199 leaves
    // 599 s, or 09:59, and so does 2999; 65 gives 01:05. At exactly 600 the remainder is 0 and no
    // clock is shown. The badge appears when no attempt remains.
    struct Case {
        int remain;
        std::int64_t T;
        const char* text;
        bool badge;
    } cases[] = {
        {3, 1199, "Remain:3(09:59)", false}, {3, 600, "Remain:3", false},        {4, 65, "Remain:4(01:05)", false},
        {5, 0, "Remain:5", false},           {0, 2999, "Remain:0(09:59)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Waiting for a tick first leaves almost a second to set the values and read the text. A
        // tick in between would turn 09:59 into 09:58.
        AfterTick();
        UIBase::playerData.PKRemain = c.remain;
        UIBase::playerData.PKCountDownTime = c.T;
        Step();
        EXPECT_EQ(TextOf(UIPanelType::UIPK, "bg/socreEmpty/Time"), c.text);
        EXPECT_EQ(ShownIn(UIPanelType::UIPK, "bg/socreEmpty/go/ads"), c.badge);
    }
}

TEST_F(UIPKTest, ChallengeSpendsAnAttemptAndTheFirstOneAsksForAProfile) {
    BootGame();
    OpenLobby();
    const std::int64_t now = NowSeconds();
    TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");
    // Read from the stored record: the attempt is spent and saved at the tap, even though this
    // first tap leads to the profile panel and not to an opponent.
    PlayerData saved = Saved();
    EXPECT_EQ(saved.PKRemain, 4);
    EXPECT_EQ(saved.PKCountDownTime, 600);
    EXPECT_EQ(saved.EndTime, now + 600);
    EXPECT_EQ(eng::Prefs::Shared().GetString("FirstOpenPk"), "1");
    ASSERT_TRUE(Open(UIPanelType::UISettingName));
    EXPECT_FALSE(Open(UIPanelType::UIMatchopponent));
    UIBase::RemovePanel(UIPanelType::UISettingName);
    Step();

    TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");
    EXPECT_EQ(UIBase::playerData.PKRemain, 3);
    // A second attempt adds its 600 s to the refill already running: 600 + 600 = 1200, with the
    // end moved to match.
    EXPECT_EQ(UIBase::playerData.PKCountDownTime, 1200);
    EXPECT_EQ(UIBase::playerData.EndTime, now + 1200);
    EXPECT_TRUE(Open(UIPanelType::UIMatchopponent));
    EXPECT_FALSE(Open(UIPanelType::UISettingName));
    UIBase::RemovePanel(UIPanelType::UIMatchopponent);
    Step();

    // At zero the tap must not push the count below 0 or open the opponent panel; it just logs.
    UIBase::playerData.PKRemain = 0;
    TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");
    EXPECT_EQ(UIBase::playerData.PKRemain, 0);
    EXPECT_FALSE(Open(UIPanelType::UIMatchopponent));
    EXPECT_EQ(log_.Count("UIPK: no attempt left"), 1);
}

TEST_F(UIPKTest, TheTickerReturnsAttemptsWhileTheLobbyIsHidden) {
    BootGame();
    // With the flag already set, both taps below go straight to the opponent panel and skip the
    // profile.
    eng::Prefs::Shared().SetString("FirstOpenPk", "1");
    OpenLobby();
    for (int i = 0; i < 2; ++i) {
        TapIn(UIPanelType::UIPK, "bg/socreEmpty/go");
        UIBase::RemovePanel(UIPanelType::UIMatchopponent);
        Step();
    }
    ASSERT_EQ(UIBase::playerData.PKRemain, 3);
    ASSERT_FALSE(Open(UIPanelType::UIWardrobe));  // made hidden by the launch check
    TapIn(UIPanelType::UIPK, "bg/close");
    ASSERT_FALSE(Open(UIPanelType::UIPK));
    // Closing hides the lobby but keeps the object, and the refill below goes on while it is
    // hidden.
    ASSERT_NE(Panel(UIPanelType::UIPK), nullptr);
    EXPECT_TRUE(Open(UIPanelType::UIWardrobe));  // closing the lobby shows the closet again

    // 600 steps of one second make one refill: 1200 falls to 600 and the count goes from 3 to 4.
    // The next 600 bring it to 5 and the countdown to 0.
    for (int i = 0; i < 600; ++i) engine_->Step(1.0f);
    EXPECT_EQ(UIBase::playerData.PKRemain, 4);
    EXPECT_EQ(UIBase::playerData.PKCountDownTime, 600);
    for (int i = 0; i < 600; ++i) engine_->Step(1.0f);
    EXPECT_EQ(UIBase::playerData.PKRemain, 5);
    EXPECT_EQ(UIBase::playerData.PKCountDownTime, 0);
}

TEST_F(UIPKTest, HonourRewardsAreClaimedOnceTheHonourReachesThem) {
    BootGame();
    // One point below what the second reward needs, so the first can be claimed and the second
    // can't.
    UIBase::playerData.PkScore = 299;
    OpenLobby();
    const std::string track = "bg/socreEmpty/track/";
    EXPECT_EQ(SpriteOf(UIPanelType::UIPK, track + "reward1/Background"), "cell_selected");
    EXPECT_EQ(SpriteOf(UIPanelType::UIPK, track + "reward2/Background"), "cell");
    auto toggle = [&](int n) {
        return Widget(UIPanelType::UIPK, track + "reward" + std::to_string(n))->GetComponent<eng::Toggle>();
    };

    TapIn(UIPanelType::UIPK, track + "reward2");
    // A tap on a reward that is out of reach must leave the toggle off, the item locked and
    // nothing granted. In UnLock the text "false" marks an item as unlocked, hence the comparison
    // with it.
    EXPECT_FALSE(toggle(2)->isOn());
    EXPECT_NE(*UIBase::playerData.UnLock.Find("1.9"), "false");
    EXPECT_TRUE(rewards_.empty());

    TapIn(UIPanelType::UIPK, track + "reward1");
    EXPECT_EQ(rewards_, std::vector<std::string>{"5.16"});
    EXPECT_EQ(*Saved().UnLock.Find("5.16"), "false");
    EXPECT_FALSE(toggle(1)->interactable);
    EXPECT_TRUE(ShownIn(UIPanelType::UIPK, track + "reward1/Image"));
    EXPECT_TRUE(Open(UIPanelType::UIShowReward));
    UIBase::RemovePanel(UIPanelType::UIShowReward);
    Step();

    // The honour changes while the lobby stays open, so the claim must test the current value and
    // not the one it was opened with.
    UIBase::playerData.PkScore = 300;
    TapIn(UIPanelType::UIPK, track + "reward2");
    EXPECT_EQ(rewards_.back(), "1.9");
    EXPECT_EQ(*Saved().UnLock.Find("1.9"), "false");

    // Claimed rewards read as claimed when the lobby is made again in the next run.
    Shutdown();
    BootGame();
    OpenLobby();
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(toggle(n)->isOn());
        EXPECT_FALSE(toggle(n)->interactable);
        EXPECT_TRUE(ShownIn(UIPanelType::UIPK, track + "reward" + std::to_string(n) + "/Image"));
    }
    // An unclaimed reward must still read as off, which shows that the toggles follow the saved
    // claims.
    EXPECT_FALSE(toggle(3)->isOn());
}

TEST_F(UIPKTest, TheWeeksBoardFillsTheRowsTheCacheAndTheDoll) {
    BootGame();
    // Four rows for ten places, two of them awkward: Bea's head "42" has no icon, and Cid's "ext2"
    // is no outfit. Neither may stop the rows after it from being filled.
    const eng::Json board = {
        {"code", 1},
        {"list",
         {Row("Ann", "4", 900, Outfit("2.3", "10.3")), Row("Bea", "42", 700, Outfit("2.4", "10.4")),
          Row("Cid", "1", 650, "ext2"), Row("Dot", "2", 600, Outfit("2.5", "10.5"))}},
        {"data", {{"pm_paiming", 7}}}};
    LobbyWithBoard(board);
    Step();
    std::optional<testsupport::TestGameServer::Seen> asked = server_->Last("getpm2");
    ASSERT_TRUE(asked);
    for (const auto& [key, value] : std::map<std::string, std::string>{{"pmtype", "18889"},
                                                                       {"country", ""},
                                                                       {"continent", ""},
                                                                       {"needsum", "0"},
                                                                       {"count", "100"},
                                                                       {"start", "0"}})
        EXPECT_EQ(asked->query[key], value) << key;

    EXPECT_EQ(RowText(1, "titleName"), "Ann");
    EXPECT_EQ(RowText(2, "scoreText"), "700");
    EXPECT_EQ(RowText(4, "titleName"), "Dot");
    EXPECT_EQ(SpriteOf(UIPanelType::UIPK, "bg/rank/Scroll View/Viewport/Content/1/kuang/portraitID"), "4");
    // The missing icon is logged once, and the rest of that row is still filled in.
    EXPECT_EQ(log_.Count("UIPkItemInfo: no head icon \"42\""), 1);
    // Ranks past this week's board keep their rows with their numbers; the top three their medals.
    for (int rank = 1; rank <= 10; ++rank) {
        SCOPED_TRACE(rank);
        EXPECT_TRUE(RowShown(rank));
        EXPECT_EQ(ShownIn(UIPanelType::UIPK, RowPath(rank) + "/kuang/first"), rank <= 3);
        EXPECT_EQ(ShownIn(UIPanelType::UIPK, RowPath(rank) + "/kuang/firstText"), rank > 3);
        EXPECT_EQ(RowText(rank, "firstText"), std::to_string(rank));
    }
    // The doll wears the first row's outfit before anything is tapped.
    EXPECT_EQ(LobbyWears(ModelType::BeforHair), "2.3");
    EXPECT_EQ(LobbyWears(ModelType::Dress), "10.3");
    EXPECT_EQ(TextOf(UIPanelType::UIPK, "bg/info/paiming"), "7");
    EXPECT_EQ(TextOf(UIPanelType::UIPK, "bg/info/thelist"), "");

    std::optional<std::string> cache = eng::Files::ReadText(CacheFile());
    ASSERT_TRUE(cache);
    std::optional<std::vector<PlayerAiDate>> rows = ReadPlayerAiDateList(*cache);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ(rows->at(0), PlayerAiDate("Ann", "4", "900", Outfit("2.3", "10.3")));
    // The cache keeps the outfit text as it came, even when it can't be worn.
    EXPECT_EQ(rows->at(2).ext2, "ext2");

    TapIn(UIPanelType::UIPK, "bg/rank/Scroll View/Viewport/Content/4");
    EXPECT_EQ(LobbyWears(ModelType::BeforHair), "2.5");
    TapIn(UIPanelType::UIPK, "bg/rank/Scroll View/Viewport/Content/3");  // no outfit: unchanged
    EXPECT_EQ(LobbyWears(ModelType::BeforHair), "2.5");

    // The next run shows the cached rows until its own answer comes.
    Shutdown();
    BootGame();
    // With the request refused, the names checked below can come from nowhere but the cache file.
    server_->AddFault("getpm2", testsupport::TestGameServer::Fault::Refuse(-1, {}, -1));
    OpenLobby();
    EXPECT_EQ(RowText(1, "titleName"), "Ann");
    EXPECT_EQ(RowText(4, "titleName"), "Dot");
    for (int rank : {5, 10}) {
        EXPECT_TRUE(RowShown(rank));
        EXPECT_EQ(RowText(rank, "firstText"), std::to_string(rank));
    }
    // Cached rows keep their outfits too, so a tap still dresses the doll.
    TapIn(UIPanelType::UIPK, "bg/rank/Scroll View/Viewport/Content/2");
    EXPECT_EQ(LobbyWears(ModelType::Dress), "10.4");
}

TEST_F(UIPKTest, ABoardThatCannotBeUsedLeavesThePackedOrCachedRows) {
    struct Case {
        const char* name;
        const char* cacheFile;  // nullptr: none
        eng::Json answer;       // null: the request is refused
        bool dollShown;
    } cases[] = {
        {"refused request, no cache", nullptr, nullptr, true},
        {"answer without a list", nullptr, {{"code", 1}}, false},
        {"corrupt cache file", "{\"target\": [1, 2", nullptr, true},
        {"cache row of the wrong kind", "{\"target\": [\"Zed\"]}", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cacheFile) {
            // The cache must be on disk before the game boots and opens the lobby, and its folder
            // may not exist yet.
            ASSERT_TRUE(eng::Files::MakeFolders((data() / "Rank" / "Data").string()));
            ASSERT_TRUE(eng::Files::Write(CacheFile(), std::string(c.cacheFile)));
        }
        BootGame();
        LogIn("me");
        if (c.answer.is_null())
            server_->AddFault("getpm2", testsupport::TestGameServer::Fault::Refuse(-1));
        else
            server_->SetAnswer("getpm2", c.answer);
        OpenLobby();
        PumpSeconds(1);
        EXPECT_EQ(RowText(1, "titleName"), "Lily");  // the packed board
        EXPECT_EQ(RowText(10, "titleName"), "Ivy");
        // Neither packed nor cached rows count as the week's board, so rankDatas stays empty in
        // each case.
        EXPECT_FALSE(Lobby()->rankDatas.has_value());
        EXPECT_EQ(Lobby()->showUIModel->gameObject().activeSelf(), c.dollShown);
        // Each case has to start as a first run. The saved data, the cache file, the server's
        // faults and the network instance would otherwise carry over into the next one.
        ShutdownAndWipe();
        eng::Files::Delete(CacheFile());
        server_->ClearFaults();
        BrenloFW::Network::ResetInstance();
    }
}

TEST_F(UIPKTest, OutfitsFromOtherPlayersDressOnlyWhatHasAPicture) {
    BootGame();
    OpenLobby();
    UIPK* lobby = Lobby();
    // The cases run in order on the same doll. The last two expect the 2.4 and 10.3 that the third
    // one put on, because text that isn't an outfit must change nothing.
    lobby->SetShowImage(Outfit("2.3", "10.3"));
    ASSERT_EQ(LobbyWears(ModelType::BeforHair), "2.3");
    const std::string body = LobbyWears(ModelType::Body);
    struct Case {
        const char* name;
        std::string outfit;
        std::string hair, dress;
    } cases[] = {
        {"unknown hair", Outfit("2.999", "10.4"), "", "10.4"},
        {"a shoe on the hair layer", Outfit("13.1", "10.5"), "", "10.5"},
        {"a saved doll's layer text", Outfit("2.4&Atlas_Apparel/BeforHair", "10.3"), "2.4", "10.3"},
        {"not an outfit", "{\"hair\": ", "2.4", "10.3"},
        {"a list, not an outfit", "[\"2.3\"]", "2.4", "10.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lobby->SetShowImage(c.outfit);
        EXPECT_EQ(LobbyWears(ModelType::BeforHair), c.hair);
        EXPECT_EQ(LobbyWears(ModelType::Dress), c.dress);
    }
    // The body is the exception: an unknown one keeps the present body, so the doll isn't left
    // without one.
    ItemData bad;
    bad.body = "16.999";
    lobby->SetShowImage(UIPKScores::OutfitText(bad));
    EXPECT_EQ(LobbyWears(ModelType::Body), body);
    // The pieces 2.999, 13.1 and 16.999 are each reported at least once.
    EXPECT_GE(log_.Count("UIPK: outfit piece"), 3);
    EXPECT_EQ(log_.Count("UIPK: not an outfit"), 2);
}

}  // namespace
}  // namespace battletest
