/*
 * Checks how a battle round is scored, shown, booked and uploaded, from the points of one item up
 * to the query the server receives. Most round tests take one route: open the preparation panel,
 * dress two dolls, tap finish, step the clock past the count-up of about two seconds, then tap
 * bg/over to leave. What they compare is read back from panel texts, the recorded sdk calls, the
 * log, the saved record and the test server. UIBase::PkId, UIBase::playerData and the table lists
 * are shared statics, so their values carry over from one loop case to the next unless a test sets
 * them again.
 */
#include "battle/PKKit.h"
#include "battle/UIPKScores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/InformationManager.h"
#include "core/UIModel.h"
#include "core/Utility.h"
#include "pk_round_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "tables/SlotTables.h"
#include "tables/shoe.h"
#include "tables/sort.h"

namespace {

// Themes count from 1 and score columns from 0, so theme 3 reads scores[2], and a caller must pass
// at least 1. An id the slot doesn't list gives -1, which keeps a missing row apart from a row
// worth 0.
double TablePoints(int slot, const std::string& id, int theme) {
    for (const SlotItem& row : SlotItems(slot))
        if (row.resourceid == id) return row.scores[static_cast<std::size_t>(theme - 1)];
    return -1;
}

TEST(ItemScore, TakesTheThemeColumnOfTheSlotsTable) {
    // This level outlasts the test body, so the last statement sets it to Log again.
    eng::SetLogEchoLevel(eng::LogKind::Assert);
    UIPKScores scores;
    struct Case {
        int theme, slot;
        const char* sprite;
        double points;
    };
    // A sprite named "5.10.1(Clone)" must score like the plain id 5.10.1. Slots 16, 19 and 0 give
    // 0, as do an unknown id and a shoe id asked of slot 5. Theme 8 still has a column but 0 and 9
    // don't, so the same shoe 13.2 that scores in theme 8 is worth 0 there.
    const Case cases[] = {
        {3, 5, "S.5.3", TablePoints(5, "S.5.3", 3)},
        {3, 10, "5.10.1(Clone)", TablePoints(10, "5.10.1", 3)},
        {8, 13, "13.2", TablePoints(13, "13.2", 8)},
        {3, 16, "16.1", 0},
        {3, 19, "19.1", 0},
        {3, 0, "0.1", 0},
        {3, 13, "13.99999", 0},
        {3, 5, "13.2", 0},
        {0, 13, "13.2", 0},
        {9, 13, "13.2", 0},
    };
    for (const Case& c : cases) {
        // BeginAddScore is given just the slot and the sprite name; the theme reaches it through
        // this static.
        UIBase::PkId = c.theme;
        EXPECT_DOUBLE_EQ(scores.BeginAddScore(c.slot, c.sprite), c.points) << c.sprite << " theme " << c.theme;
    }
    // If these two rows held 0, the first two cases would pass even with a scorer that returns 0
    // for everything.
    EXPECT_GT(TablePoints(5, "S.5.3", 3), 0);
    EXPECT_GT(TablePoints(10, "5.10.1", 3), 0);
    // The loop leaves theme 9 behind, which has no score column.
    UIBase::PkId = 0;
    eng::SetLogEchoLevel(eng::LogKind::Log);
}

// Adds dressing, widget and event helpers to the round fixture. PlayRound returns with the score
// panel open and the count-up not yet stepped, so each test moves the time on itself.
class ScoreRound : public pktest::PKRoundTest {
protected:
    // Two shoes of different points in the current theme: higher first.
    std::pair<std::string, std::string> ShoePair() {
        std::vector<SlotItem> shoes = SlotItems(static_cast<int>(ModelType::Shoes));
        // Needs a current theme: with PkId at 0 the index would wrap round to a huge value. The
        // tests here call ShoePair after BootGame for that reason.
        const std::size_t column = static_cast<std::size_t>(UIBase::PkId - 1);
        for (const SlotItem& a : shoes)
            for (const SlotItem& b : shoes)
                if (a.scores[column] > b.scores[column]) return {a.resourceid, b.resourceid};
        // Reached when no pair differs strictly. ASSERT macros need a void function, so the
        // failure is recorded here and the caller goes on with two empty ids.
        ADD_FAILURE() << "every shoe scores the same";
        return {};
    }
    // Dresses one slot with the sprite that slot's own atlas holds under the id. A failed ASSERT
    // leaves Put but not the test that called it.
    static void Put(UIModel* doll, ModelType slot, const std::string& id) {
        auto* atlas = GameManager::AtlasByName(SlotName(static_cast<int>(slot)), false);
        ASSERT_TRUE(doll && atlas && *atlas);
        doll->SetModel(slot, (*atlas)->GetSprite(id), true);
    }
    // A round whose dolls differ only in their shoes, ended by Finish; runs the count-up.
    void PlayRound(const std::string& selfShoes, const std::string& aiShoes) {
        // The dolls are fetched after the preparation panel opens, and both must be dressed before
        // the finish tap ends the round.
        OpenPreparation(R"js({"target":[]})js");
        Put(UIPKReadly::uimodel.Get(), ModelType::Shoes, selfShoes);
        Put(UIPKReadly::ai.Get(), ModelType::Shoes, aiShoes);
        TapPrep("bg/finish");
        ASSERT_NE(Scores(), nullptr);
    }
    eng::SceneObject* ScoreWidget(const std::string& path) {
        eng::SceneObject* panel = UIBase::GetPanelObject(UIPanelType::UIPKScores);
        return panel ? panel->FindChild(path) : nullptr;
    }
    // A missing widget gives a text that names its path, so a failed comparison shows what was
    // absent. Passing that text to std::stoi would throw.
    std::string ScoreText(const std::string& path) {
        eng::SceneObject* o = ScoreWidget(path);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    // A missing widget and a hidden one both read as false.
    bool ScoreShown(const std::string& path) {
        eng::SceneObject* o = ScoreWidget(path);
        return o && o->activeSelf();
    }
    // Keeps the "Event" calls whose second argument starts with "VS" and joins it to the third,
    // giving for example "VSwinner=1". The size test comes first because args[2] is read. Calls
    // pile up until ClearCalls, so clear them before a round to see that round alone.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& call : sdk_->CallsTo("Event"))
            if (call.args.size() >= 3 && call.args[1].starts_with("VS")) out.push_back(call.args[1] + "=" + call.args[2]);
        return out;
    }
};

TEST_F(ScoreRound, CountsUpShowsTheResultAndBooksItOnContinue) {
    // The ad never closes: only the 0.3 s fallback leaves, so a second tap finds the panel.
    Configure({{"interstitial", {{"outcome", "never"}}}});
    BootGame();
    const auto [high, low] = ShoePair();
    // The dolls differ in nothing but their shoes, so their totals must differ by this much. The 3
    // has to match the theme ShoePair picked the shoes in.
    const double gap = TablePoints(13, high, 3) - TablePoints(13, low, 3);
    struct Case {
        std::string self, ai;
        bool won;
    };
    // The last case is a tie, which counts as a loss: "Failed", +5 and no win added.
    const Case cases[] = {{high, low, true}, {low, high, false}, {high, high, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.self + " against " + c.ai);
        sdk_->ClearCalls();
        log_.Clear();
        // A copy, because the three rounds run in one game and add 20, 5 and 5 to the same record.
        // Each round is measured from its own start.
        const PlayerData before = UIBase::playerData;
        PlayRound(c.self, c.ai);
        EXPECT_EQ(ScoreText("bg/scoresSelf/Text"), "0");
        // These two steps bracket the count-up: at 1.0 s the continue button is still hidden, at
        // 2.1 s the totals are final and it shows.
        StepSeconds(1.0);
        EXPECT_FALSE(ScoreShown("bg/over"));
        StepSeconds(1.1);
        const int self = std::stoi(ScoreText("bg/scoresSelf/Text"));
        const int ai = std::stoi(ScoreText("bg/scoresAi/Text"));
        // Shown totals are cut to whole points, so this equality relies on whole shoe scores. With
        // totals of 50.2 and 45.9 the screen would differ by 5 while the cut gap of 4.3 is 4.
        EXPECT_EQ(self - ai, c.self == c.ai ? 0 : c.won ? static_cast<int>(gap) : -static_cast<int>(gap));
        EXPECT_TRUE(ScoreShown("bg/over"));
        EXPECT_TRUE(ScoreShown("bg/score"));
        EXPECT_EQ(ScoreText("bg/title"), c.won ? "Victory" : "Failed");
        EXPECT_EQ(ScoreText("bg/score/Text"), c.won ? "+20" : "+5");
        EXPECT_EQ(ScoreText("bg/over/Text"), "Continue");
        EXPECT_EQ(Scores()->tog->isOn(), !c.won);

        // A second tap while the panel is leaving books nothing more.
        Tap(ScoreWidget("bg/over"));
        // Without the panel still in place, the second tap would have nothing to hit and would
        // prove nothing about double booking.
        ASSERT_NE(ScoreWidget("bg/over"), nullptr);
        Tap(ScoreWidget("bg/over"));
        StepSeconds(0.5);
        EXPECT_EQ(Scores(), nullptr);
        EXPECT_EQ(log_.Count("UIPKScores: back to the lobby"), 1);
        EXPECT_EQ(UIBase::playerData.PkScore, before.PkScore + (c.won ? 20 : 5));
        EXPECT_EQ(UIBase::playerData.pkWinCount, before.pkWinCount + (c.won ? 1 : 0));
        EXPECT_EQ(Events(), std::vector<std::string>{c.won ? "VSwinner=1" : "VSfailed=1"});
        // Reads the stored record back, so the booking must have been written and not just changed
        // in memory.
        EXPECT_EQ(Saved().PkScore, UIBase::playerData.PkScore);
    }
}

// Literal totals in theme 3: coat "10.9.1" holds the coat's mid value 50 there, headdress
// "1.1" the headdress mid 10; plain coat, shoes, bag, wing and back hair hold their bases
// 35, 20, 10, 10, 10. With two scores made fractional the sum is cut, not each item.
TEST_F(ScoreRound, TotalsAreTheThemeColumnsSummedAndCutToWholePoints) {
    BootGame();
    using Outfit = std::vector<std::pair<ModelType, std::string>>;
    // Unlike PlayRound, this empties every slot from 1 to 18 but the body before dressing. The
    // totals then hold the listed pieces and no points from default clothes.
    auto play = [&](const Outfit& self, const Outfit& ai) {
        OpenPreparation(R"js({"target":[]})js");
        for (UIModel* doll : {UIPKReadly::uimodel.Get(), UIPKReadly::ai.Get()}) {
            ASSERT_NE(doll, nullptr);
            for (int slot = 1; slot <= 18; ++slot)
                if (slot != static_cast<int>(ModelType::Body)) doll->SetModel(static_cast<ModelType>(slot), nullptr, false);
        }
        for (const auto& [slot, id] : self) Put(UIPKReadly::uimodel.Get(), slot, id);
        for (const auto& [slot, id] : ai) Put(UIPKReadly::ai.Get(), slot, id);
        TapPrep("bg/finish");
        ASSERT_NE(Scores(), nullptr);
        StepSeconds(2.2);
    };
    // The first score panel must be gone before play opens the next preparation.
    auto leave = [&] {
        Tap(ScoreWidget("bg/over"));
        StepSeconds(0.5);
        ASSERT_EQ(Scores(), nullptr);
    };
    const Outfit self = {{ModelType::Loosecoat, "10.9.1"}, {ModelType::Shoes, "13.2"}, {ModelType::Headdress, "1.1"}};
    const Outfit ai = {{ModelType::Shoes, "13.2"}, {ModelType::Knapsack, "8.1"}, {ModelType::Wing, "18.1"},
                       {ModelType::AfterHair, "17.1"}};
    play(self, ai);
    EXPECT_EQ(ScoreText("bg/scoresSelf/Text"), "80");  // 50 + 20 + 10
    EXPECT_EQ(ScoreText("bg/scoresAi/Text"), "50");    // 20 + 10 + 10 + 10
    leave();

    // Shoes 13.2 worth 15.9 and headdress 1.1 worth 10.2 in theme 3.
    const TableMap<Class_shoe> shoes = shoe::list();
    const TableMap<Class_sort> sorts = sort::list();
    // Puts the full tables back when the test ends, also when an ASSERT returns early. It refers
    // to the two copies above, which are declared first and so outlive it.
    struct Restore {
        const TableMap<Class_shoe>& shoes;
        const TableMap<Class_sort>& sorts;
        ~Restore() {
            shoe::list() = shoes;
            sort::list() = sorts;
        }
    } restore{shoes, sorts};
    Class_shoe shoe2 = *shoes.Find(2);
    Class_sort sort1 = *sorts.Find(1);
    // Find goes by the numeric ID. These checks make sure rows 2 and 1 are still the pieces the
    // outfits wear; otherwise the changed scores would land on something else.
    ASSERT_EQ(shoe2.resourceid, "13.2");
    ASSERT_EQ(sort1.resourceid, "1.1");
    shoe2.score3 = 15.9;
    sort1.score3 = 10.2;
    shoe::list() = TableMap<Class_shoe>::Build(&Class_shoe::ID, {shoe2});
    sort::list() = TableMap<Class_sort>::Build(&Class_sort::ID, {sort1});
    play(self, ai);
    // Cutting each item first would give 50 + 15 + 10 = 75, so 76 shows that the sum is cut.
    EXPECT_EQ(ScoreText("bg/scoresSelf/Text"), "76");  // 50 + 15.9 + 10.2 = 76.1
    // Rounding 45.9 would show 46, so 45 shows that the total is cut down and not rounded.
    EXPECT_EQ(ScoreText("bg/scoresAi/Text"), "45");    // 15.9 + 10 + 10 + 10 = 45.9
    leave();
}

TEST_F(ScoreRound, ADollWearingOnlyItsBodyScoresNothing) {
    BootGame();
    OpenPreparation(R"js({"target":[]})js");
    // The layers are switched off here, not emptied, so this checks that a hidden layer earns no
    // points. Layer may return null for a slot, hence the test inside the loop.
    for (UIModel* doll : {UIPKReadly::uimodel.Get(), UIPKReadly::ai.Get()})
        for (int slot = 1; slot <= 18; ++slot)
            if (slot != static_cast<int>(ModelType::Body))
                if (eng::Image* layer = doll->Layer(static_cast<ModelType>(slot))) layer->gameObject().SetActive(false);
    TapPrep("bg/finish");
    StepSeconds(2.2);
    EXPECT_EQ(ScoreText("bg/scoresSelf/Text"), "0");
    EXPECT_EQ(ScoreText("bg/scoresAi/Text"), "0");
    // 0 against 0 is a tie, and a tie reads as a loss.
    EXPECT_EQ(ScoreText("bg/title"), "Failed");
}

TEST_F(ScoreRound, ContinueGoesThroughTheInterstitialGateOnce) {
    struct Case {
        bool iscp, ready;
        int adShows;
        bool closesAfterTheFallback;
    };
    // With iscp set, no ad is shown even though one is ready. With it off, a ready ad shows once,
    // and an ad that isn't ready is skipped. The third case closes its ad after the fallback has
    // already left.
    const Case cases[] = {{true, true, 0, false}, {false, true, 1, false}, {false, true, 1, true}, {false, false, 0, false}};
    BootGame();
    // The sdk's time now moves through AdvanceClock, apart from the engine steps, which lets the
    // test put the ad's closing after the 0.3 s fallback.
    sdk_->UseManualClock(true);
    const auto [high, low] = ShoePair();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("iscp ") + (c.iscp ? "on" : "off") + ", ad " + (c.ready ? "ready" : "not ready") +
                     (c.closesAfterTheFallback ? ", closed late" : ""));
        Configure({{"interstitial", {{"ready", c.ready}, {"delayMs", c.closesAfterTheFallback ? 1000 : 0}}}});
        UIBase::playerData.iscp = c.iscp;
        sdk_->ClearCalls();
        log_.Clear();
        PlayRound(high, low);
        StepSeconds(2.1);
        Tap(ScoreWidget("bg/over"));
        Settle(2);
        // Checked ahead of the 0.5 s step, to tell leaving at once from leaving by the fallback.
        if (c.iscp) {
            EXPECT_EQ(log_.Count("UIPKScores: back to the lobby"), 1) << "the queued continuation runs at once";
        }
        StepSeconds(0.5);
        // The closed callback after the 0.3 s fallback has already left must not leave again.
        sdk_->AdvanceClock(std::chrono::milliseconds(1000));
        Settle();
        EXPECT_EQ(static_cast<int>(sdk_->CallsTo("ShowInterstitialAd").size()), c.adShows);
        // With iscp off the gate asks whether an ad is ready; with it on it doesn't even ask.
        EXPECT_EQ(sdk_->CallsTo("InterstitialIsReady").empty(), c.iscp);
        EXPECT_EQ(log_.Count("UIPKScores: back to the lobby"), 1);
        EXPECT_EQ(Scores(), nullptr);
    }
}

TEST_F(ScoreRound, UploadsTheRoundToTheBattleBoard) {
    BootGame();
    LogIn("pk-player");
    server_->SetClock(1'700'000'000, 1'700'050'000, 1'700'400'000, std::nullopt);
    UIBase::PkAiStyle = "3";
    UIBase::playerData.playerHeadid = 4;
    // The upload's ceng is compared with PkScore as it stands after the round, so it must carry 95
    // plus whatever the round booked.
    UIBase::playerData.PkScore = 95;

    OpenPreparation(R"js({"target":[]})js");
    // Takes the second listed item, provided it has a cell to tap; an empty string stands for no
    // cell and stops the test below.
    const std::string hair = PrepCell(ListedIds().at(1)) ? ListedIds().at(1) : std::string();
    ASSERT_FALSE(hair.empty());
    StepTo(0.5);
    Tap(&PrepCell(hair)->gameObject());
    Step();
    ASSERT_EQ(InstructPlayer::lisDate.size(), 1u);
    // Taken before finish, so ext1 is compared with the steps as they were recorded during play.
    const std::string ext1 = Utility::Interface.ToJson(InstructPlayer::lisDate);
    UIModel* self = UIPKReadly::uimodel.Get();
    // The hidden wing must come back as an empty Wing in the uploaded outfit.
    self->Layer(ModelType::Wing)->gameObject().SetActive(false);
    TapPrep("bg/finish");
    StepSeconds(2.1);
    Tap(ScoreWidget("bg/over"));
    ASSERT_TRUE(StepUntilNet([&] { return server_->Count("uploadpm2") > 0; }));

    const auto seen = server_->Last("uploadpm2");
    ASSERT_TRUE(seen.has_value());
    const auto& q = seen->query;
    EXPECT_EQ(q.at("pmtype"), "18889");
    EXPECT_EQ(q.at("ceng"), std::to_string(UIBase::playerData.PkScore));
    EXPECT_EQ(q.at("end"), "1700400000");
    EXPECT_EQ(q.at("ext1"), ext1);
    EXPECT_EQ(q.at("pmlimit"), "0");
    EXPECT_EQ(q.at("continent"), "3");
    EXPECT_EQ(q.at("icon"), "4");
    // The lobby reads the outfit back: bare item ids, hidden layers empty.
    const std::optional<ItemData> outfit = PKKit::OutfitFromText(q.at("ext2"), "test");
    ASSERT_TRUE(outfit.has_value());
    EXPECT_EQ(outfit->hair, hair);
    EXPECT_EQ(outfit->body, "16.1");
    EXPECT_EQ(outfit->Wing, "");
    EXPECT_EQ(outfit->path, "");
    // A layer's text can carry its atlas after "&"; the upload must hold the id alone.
    EXPECT_EQ(q.at("ext2").find("&"), std::string::npos);
}

TEST_F(ScoreRound, NoServerTimeMeansNoUpload) {
    BootGame();
    LogIn("pk-player");
    server_->AddFault("date", testsupport::TestGameServer::Fault::Refuse(-1, eng::Json::object(), -1));
    const auto [high, low] = ShoePair();
    const int honour = UIBase::playerData.PkScore;
    PlayRound(high, low);
    StepSeconds(2.1);
    Tap(ScoreWidget("bg/over"));
    StepUntilNet([&] { return server_->Count("date") > 0; });
    // The condition never holds, so this just keeps the network running to its limit, giving an
    // unwanted upload time to arrive before the count is checked.
    StepUntilNet([] { return false; }, 120);
    EXPECT_EQ(server_->Count("uploadpm2"), 0);
    // The missing server time stops the upload alone; the win is still booked and saved.
    EXPECT_EQ(UIBase::playerData.PkScore, honour + 20);
    EXPECT_EQ(Saved().PkScore, honour + 20);
}

// The two result panels no flow opens: each books its own part, then leaves.
TEST_F(ScoreRound, ResultPanelsLeaveThroughTheGate) {
    struct Case {
        UIPanelType panel;
        const char* button;
        bool iscp;
        bool toLobby, saved;
        const char* event;
    };
    const Case cases[] = {
        {UIPanelType::UIPKWin, "bg/toback", false, false, true, "VSwinner=1"},
        {UIPanelType::UIPKWin, "bg/toback", true, false, false, "VSwinner=1"},
        {UIPanelType::UIPKFail, "bg/toBack", false, false, false, "VSfailed=1"},
        {UIPanelType::UIPKFail, "bg/toGo", false, true, true, "VSfailed=1"},
        {UIPanelType::UIPKFail, "bg/toGo", true, true, false, "VSfailed=1"},
    };
    Configure({{"interstitial", {{"ready", false}}}});
    BootGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(UIPanelTypeName(c.panel)) + " " + c.button + (c.iscp ? " iscp" : ""));
        UIBase::playerData.iscp = c.iscp;
        // Both the panel and its list entry go, because the lobby check below reads PanelList and
        // a leftover entry would count as a return.
        UIBase::RemovePanel(UIPanelType::UIPK);
        UIBase::PanelList.Erase(UIPanelType::UIPK);
        sdk_->ClearCalls();
        log_.Clear();
        const int wins = UIBase::playerData.pkWinCount;
        UIBase::UniversalSaveDataByBF(InformationManager::SavePath(), UIBase::playerData);
        UIBase::playerData.PkReward += 1;  // marks whether the panel saved the record
        UIBase::LoadPanel(c.panel);
        Step(2);
        // The win and the event are booked when the panel is shown, before its button is tapped.
        EXPECT_EQ(UIBase::playerData.pkWinCount, wins + (c.panel == UIPanelType::UIPKWin ? 1 : 0));
        EXPECT_EQ(Events(), std::vector<std::string>{c.event});
        eng::SceneObject* panel = UIBase::GetPanelObject(c.panel);
        ASSERT_NE(panel, nullptr);
        Tap(panel->FindChild(c.button));
        Settle();
        EXPECT_EQ(UIBase::GetPanelObject(c.panel), nullptr);
        // The lobby counts as asked for if it is listed, or if loading it logged that its template
        // is absent.
        const bool lobby = UIBase::PanelList.Contains(UIPanelType::UIPK) || log_.Count("no template UIPrefab/UIPK,") > 0;
        EXPECT_EQ(lobby, c.toLobby);
        // The record was stored before PkReward was raised by 1. With 7 stored and 8 in memory,
        // the two agree again once the panel has saved.
        EXPECT_EQ(Saved().PkReward == UIBase::playerData.PkReward, c.saved);
    }
}

}  // namespace
