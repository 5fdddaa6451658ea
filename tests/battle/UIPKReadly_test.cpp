/*
 * Plays the preparation round, in which the player dresses a doll against an opponent. The
 * opponent either replays a recorded pick log or, when the log is empty text or cannot be used,
 * dresses by its own clock. OpenPreparation starts a round with a given log, and the tests then
 * step virtual frames and note when pieces appear, when each side is ready and when the score
 * panel takes over. The player's picks collect in the static InstructPlayer::lisDate, which a new
 * round must empty. Times are compared within a few frames, since things happen only on frame
 * steps.
 */
#include "battle/UIPKReadly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/UIModel.h"
#include "pk_round_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "tables/SlotTables.h"

namespace {

using pktest::kFrame;

class Preparation : public pktest::PKRoundTest {};

TEST_F(Preparation, ReplaysRecordedGapsAndSkipsUnwearablePicks) {
    // A recorded time is the gap since the pick before it, not a moment in the round. Skipped
    // picks add nothing: 13.2 comes at 2.5 s, 9.2 at 2.5 + 0.4 = 2.9 s and 1.2 at 2.9 + 10 = 12.9
    // s.
    BootGame();
    // The empty and unknown picks go with their gaps; a "(" suffix does no harm.
    OpenPreparation(R"js({"target":[{"ID":"13.2","time":"2.50"},{"ID":"","time":"5.00"},)js"
                    R"js({"ID":"13.99999","time":"4.00"},{"ID":"9.2(Clone)","time":"0.40"},)js"
                    R"js({"ID":"1.2","time":"10.00"}]})js");
    ASSERT_TRUE(Prep()->Replaying());
    const std::vector<double> at = WhenOpponentWears(
        {{ModelType::Shoes, "13.2"}, {ModelType::Loosecoat, "9.2"}, {ModelType::Headdress, "1.2"}}, 12.8);
    EXPECT_NEAR(at[0], 2.5, kFrame);
    EXPECT_NEAR(at[1], 2.9, 2 * kFrame);
    // A negative time means the piece was not seen: the watch ended at 12.8 s, a tenth of a second
    // before the piece is due.
    EXPECT_LT(at[2], 0);
    EXPECT_FALSE(PrepShown("bg/otherReady"));
    StepTo(12.9 + 3 * kFrame);
    EXPECT_EQ(Wearing(UIPKReadly::ai.Get(), ModelType::Headdress), "1.2");
    EXPECT_TRUE(PrepShown("bg/otherReady"));
    EXPECT_EQ(PrepText("bg/otherReady/Text"), "Ready!");
    // The clock shows 90 less the whole seconds gone, here 90 - 12 = 78.
    EXPECT_EQ(PrepText("bg/timer/Text"), "78s");
}

TEST_F(Preparation, FinishHurriesTheReplayAndEndsWhenBothAreReady) {
    BootGame();
    // Unhurried, 9.2 would come at 1 + 8 = 9 s, six seconds after the tap. Finish brings it to one
    // second after the tap and cuts the half-second gaps behind it to 0.05 s.
    OpenPreparation(R"js({"target":[{"ID":"13.2","time":"1.00"},{"ID":"9.2","time":"8.00"},)js"
                    R"js({"ID":"1.2","time":"0.50"},{"ID":"7.2","time":"0.50"},{"ID":"18.2","time":"0.50"}]})js");
    StepTo(3.0);
    TapPrep("bg/finish");
    const double tapped = Elapsed();
    EXPECT_TRUE(PrepShown("bg/ready"));
    EXPECT_TRUE(PrepShown("bg/objJiasu"));
    // The picks are due 1.0, 1.05 and 1.1 s after the tap, and the wing at 1.15 s. The watch stops
    // at 1.13 s because the wing ends the round and the panel goes away; it is checked on the
    // score panel's doll below.
    const std::vector<double> at = WhenOpponentWears({{ModelType::Loosecoat, "9.2"},
                                                      {ModelType::Headdress, "1.2"},
                                                      {ModelType::Bib, "7.2"}},
                                                     tapped + 1.13);
    EXPECT_NEAR(at[0], tapped + 1.0, 2 * kFrame);
    EXPECT_NEAR(at[1], at[0] + 0.05, 2 * kFrame);
    EXPECT_NEAR(at[2], at[1] + 0.05, 2 * kFrame);
    // The last pick makes the opponent ready, and with the player ready the round ends.
    StepTo(tapped + 1.3);
    EXPECT_EQ(Prep(), nullptr);
    ASSERT_NE(Scores(), nullptr);
    EXPECT_EQ(Wearing(Scores()->ai.Get(), ModelType::Wing), "18.2");
}

TEST_F(Preparation, EmptyLogIsReadyAtOnceAndFinishHandsBothDollsOver) {
    BootGame();
    OpenPreparation(R"js({"target":[]})js");
    EXPECT_TRUE(PrepShown("bg/otherReady"));
    EXPECT_FALSE(PrepShown("bg/ready"));
    // Kept before the tap, because the panel is gone afterwards. The score panel must hold these
    // same two objects and not new dolls.
    UIModel* self = UIPKReadly::uimodel.Get();
    UIModel* other = UIPKReadly::ai.Get();
    ASSERT_TRUE(self && other);
    TapPrep("bg/finish");
    Step();
    EXPECT_EQ(Prep(), nullptr);
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIPKReadly), nullptr);
    ASSERT_NE(Scores(), nullptr);
    EXPECT_EQ(Scores()->self.Get(), self);
    EXPECT_EQ(Scores()->ai.Get(), other);
    // The doll has to hang under the score panel, otherwise it would still belong to the
    // preparation panel that was just removed.
    EXPECT_EQ(self->gameObject().parent(), &Scores()->gameObject());
    const eng::Vec3 selfAt = self->transform().localPosition(), otherAt = other->transform().localPosition();
    EXPECT_NEAR(selfAt.x, -285, 0.01);
    EXPECT_NEAR(selfAt.y, -20, 0.01);
    EXPECT_NEAR(otherAt.x, 277, 0.01);
    EXPECT_NEAR(otherAt.y, -20, 0.01);
}

TEST_F(Preparation, LocalOpponentDressesOnItsOwnClockAndTimeOutEndsTheRound) {
    BootGame();
    UIPKReadly& prep = OpenPreparation("");
    // Empty text means there is no log at all, unlike an empty target list, which is a replay with
    // nothing in it. AiString then holds the pieces still to put on and shrinks by one at each
    // step.
    ASSERT_FALSE(prep.Replaying());
    const std::size_t pieces = prep.AiString.size();
    ASSERT_TRUE(pieces == 14 || pieces == 15) << pieces;
    std::vector<double> steps;
    std::size_t left = pieces;
    // Enough for the slowest case: with 15 pieces the first comes at 1 s, the last at 1 + 14 * 1.5
    // = 22 s, and the opponent is ready at 23.5 s.
    while (Elapsed() < 30) {
        Step();
        if (prep.AiString.size() != left) {
            left = prep.AiString.size();
            steps.push_back(Elapsed());
        }
        if (PrepShown("bg/otherReady")) break;
    }
    ASSERT_EQ(steps.size(), pieces);
    EXPECT_NEAR(steps[0], 1.0, kFrame);
    // The interval is drawn once per round, between 1 and 1.5 s, so the mean over the gaps gives
    // it and every single gap must match it.
    const double r = (steps.back() - steps.front()) / double(pieces - 1);
    EXPECT_GE(r, 1.0 - kFrame);
    EXPECT_LE(r, 1.5 + kFrame);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] - steps[i - 1], r, 2 * kFrame);
    // The opponent is not ready with the last piece but one interval later.
    EXPECT_NEAR(Elapsed(), steps.back() + r, 2 * kFrame);

    // A ready opponent waits for the player or the clock: the round ends 91 s in.
    StepTo(90.9);
    ASSERT_NE(Prep(), nullptr);
    // The clock reaches 0 at 90 s and stays there for a last second before the round ends.
    EXPECT_EQ(PrepText("bg/timer/Text"), "0s");
    StepTo(91.0 + 2 * kFrame);
    EXPECT_EQ(Prep(), nullptr);
    EXPECT_NE(Scores(), nullptr);
}

TEST_F(Preparation, FinishHurriesTheLocalOpponentFromItsNextStep) {
    BootGame();
    UIPKReadly& prep = OpenPreparation("");
    StepTo(5.0);
    TapPrep("bg/finish");
    const double tapped = Elapsed();
    EXPECT_TRUE(PrepShown("bg/objJiasu"));
    std::vector<double> steps, blinks;
    std::size_t left = prep.AiString.size();
    bool arrow = PrepShown("bg/objJiasu/arrow2");
    EXPECT_FALSE(arrow);
    // Four seconds cover the step already running, at most 1.5 s, and 0.1 s for each piece left,
    // at most another 1.5 s.
    while (Prep() && Elapsed() < tapped + 4) {
        Step();
        // The step may have ended the round and removed the panel, and prep must not be read after
        // that.
        if (!Prep()) break;
        if (prep.AiString.size() != left) {
            left = prep.AiString.size();
            steps.push_back(Elapsed());
        }
        if (PrepShown("bg/objJiasu/arrow2") != arrow) {
            arrow = !arrow;
            blinks.push_back(Elapsed());
        }
    }
    // The hurry arrows blink every 0.3 s.
    ASSERT_GE(blinks.size(), 2u);
    EXPECT_NEAR(blinks[0], tapped + 0.3, 2 * kFrame);
    EXPECT_NEAR(blinks[1], tapped + 0.6, 2 * kFrame);
    ASSERT_GE(steps.size(), 3u);
    // The tap does not shorten the step already under way; only the ones after it come every 0.1
    // s.
    EXPECT_LE(steps[0] - tapped, 1.5 + kFrame);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 0.1, 2 * kFrame);
    EXPECT_EQ(Prep(), nullptr) << "the opponent got ready and the round ended";
}

TEST_F(Preparation, LogsPicksInOrderAndTheNextRoundStartsEmpty) {
    BootGame();
    OpenPreparation(R"js({"target":[]})js");
    const std::vector<std::string> ids = ListedIds();
    ASSERT_GE(ids.size(), 3u);
    // The click lands on the release frame of a tap.
    const double gaps[] = {1.25, 0.5, 3.0};
    double at = 0;
    for (int i = 0; i < 3; ++i) {
        at += gaps[i];
        // Stops a frame early because the tap itself takes time before its click counts.
        StepTo(at - kFrame);
        Tap(&PrepCell(ids[static_cast<std::size_t>(i)])->gameObject());
        // The next gap is measured from where the click really landed, so small delays do not add
        // up over the three picks.
        at = Elapsed();
    }
    Step();
    ASSERT_EQ(InstructPlayer::lisDate.size(), 3u);
    const char* times[] = {"1.25", "0.50", "3.00"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(InstructPlayer::lisDate[i].ID, ids[i]);
        EXPECT_NEAR(InstructPlayer::lisDate[i].Seconds(), std::stod(times[i]), 2 * kFrame) << i;
    }
    // All three picks are for the same slot, so each replaces the one before, while the log keeps
    // them all.
    EXPECT_EQ(Wearing(UIPKReadly::uimodel.Get(), ModelType::BeforHair), ids[2]);

    TapPrep("bg/finish");
    Step();
    UIBase::RemovePanel(UIPanelType::UIPKScores);
    Step();
    // The log is static and outlives the panel, so opening a round has to clear it or the old
    // picks would lead the new ones.
    OpenPreparation(R"js({"target":[]})js");
    EXPECT_TRUE(InstructPlayer::lisDate.empty());
}

TEST_F(Preparation, ShoesTabListsFreeAndOwnedShoesInIdOrderWithTheSuitMark) {
    BootGame();
    // A copy, sorted here by the test itself, so the expected order does not depend on what the
    // panel does to the table.
    std::vector<SlotItem> shoes = SlotItems(static_cast<int>(ModelType::Shoes));
    std::sort(shoes.begin(), shoes.end(), [](const SlotItem& a, const SlotItem& b) { return a.id < b.id; });
    std::vector<std::string> locked, free;
    for (const SlotItem& row : shoes) (row.unlock == 1 ? free : locked).push_back(row.resourceid);
    ASSERT_GE(locked.size(), 3u);
    // One locked shoe owned and in the theme suit, one owned outside it, one still locked.
    PlayerData& record = UIBase::playerData;
    // Every shoe that is not free is first marked as locked, and then two are turned into owned
    // ones, so the order of these inserts matters.
    for (const std::string& id : locked) record.UnLock.Insert(id, "pkTrue");
    record.UnLock.Insert(locked[0], "false");
    record.UnLock.Insert(locked[1], "false");
    // The theme suit is read from this list; "0.0.0" stands for an empty column and must match no
    // shoe.
    UIBase::PKnameList = {locked[0], "0.0.0"};

    OpenPreparation(R"js({"target":[]})js");
    TapPrep("bg/bottom/tabs/Shoes");
    Step(2);
    std::vector<std::string> expected;
    for (const SlotItem& row : shoes)
        if (row.unlock == 1 || row.resourceid == locked[0] || row.resourceid == locked[1]) expected.push_back(row.resourceid);
    EXPECT_EQ(ListedIds(), expected);

    // The table itself now walks in id order, for every later reader.
    std::vector<double> tableOrder;
    for (const SlotItem& row : SlotItems(static_cast<int>(ModelType::Shoes))) tableOrder.push_back(row.id);
    EXPECT_TRUE(std::is_sorted(tableOrder.begin(), tableOrder.end()));

    // A cell without an "Image" child counts as unmarked.
    auto markShown = [&](const std::string& id) {
        eng::SceneObject* mark = PrepCell(id)->gameObject().FindChild("Image");
        return mark && mark->activeInHierarchy();
    };
    EXPECT_TRUE(markShown(locked[0]));
    EXPECT_FALSE(markShown(locked[1]));
    EXPECT_FALSE(PrepCell(locked[0])->bg->activeSelf());
}

TEST_F(Preparation, AdBadgeItemUnlocksByVideoWithoutBeingWorn) {
    BootGame();
    const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (const SlotItem& row : SlotItems(static_cast<int>(ModelType::BeforHair)))
            if (row.unlock == 1) out.push_back(row.resourceid);
        return out;
    }();
    ASSERT_FALSE(ids.empty());
    // A third state beside "pkTrue" and "false": the piece is listed, but carries the ad badge
    // until a video has been watched.
    UIBase::playerData.UnLock.Insert(ids[0], "true");
    UIBase::playerData.isjl = true;
    OpenPreparation(R"js({"target":[]})js");
    Step();
    UIPKReadlyShowItem* cell = PrepCell(ids[0]);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->BadgeShown());
    const std::string before = Wearing(UIPKReadly::uimodel.Get(), ModelType::BeforHair);
    // This tap only pays for the piece: the state turns to "false" and the badge goes, while the
    // doll, the toggle and the pick log stay as they were. The second tap below wears it and logs
    // it.
    Tap(&cell->gameObject());
    Settle();
    EXPECT_EQ(*UIBase::playerData.UnLock.Find(ids[0]), "false");
    EXPECT_FALSE(cell->BadgeShown());
    EXPECT_FALSE(cell->self->isOn());
    EXPECT_EQ(Wearing(UIPKReadly::uimodel.Get(), ModelType::BeforHair), before);
    EXPECT_TRUE(InstructPlayer::lisDate.empty());
    Tap(&cell->gameObject());
    Step();
    EXPECT_EQ(Wearing(UIPKReadly::uimodel.Get(), ModelType::BeforHair), ids[0]);
    EXPECT_EQ(InstructPlayer::lisDate.size(), 1u);
}

// Logs and names from other players' records: the round still runs, with a log line.
TEST_F(Preparation, BadRecordsStillGiveARunningRound) {
    struct Case {
        const char* log;
        bool replay;
        // Null where no replay runs, since the local opponent's shoes are not known beforehand.
        const char* shoesAt2s;  // what the opponent's shoes show 2 s in
    };
    // Broken JSON or a target that is no list falls back to the local opponent. Inside a list, bad
    // entries are passed over and a time that is no number does not hold its pick back. A gap of
    // "-4" has 13.3 on by 2 s, while "1e12" keeps 13.2 from replacing it. An ID or time given as a
    // plain number is accepted.
    const Case cases[] = {
        {"{broken", false, nullptr},
        {R"js({"target":"13.2"})js", false, nullptr},
        {R"js({"target":[{"ID":"99.1","time":"0.5"},{"ID":"S.x.1","time":"0.5"},{"ID":"13.2","time":"abc"}]})js", true,
         "13.2"},
        {R"js({"target":[{"ID":"13.3","time":"-4"},{"ID":"13.2","time":"1e12"}]})js", true, "13.3"},
        {R"js({"target":[3,null,{"ID":13.2,"time":0.5}]})js", true, "13.2"},
    };
    BootGame();
    UIBase::pkName = "Rival<b>";
    UIBase::icon = "no such head";
    // None of the themes has this number, so the round must also start without a theme row.
    UIBase::PkId = 42;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Emptied for each case, so the log line demanded below must come from this very round.
        log_.Clear();
        UIPKReadly& prep = OpenPreparation(c.log);
        EXPECT_EQ(prep.Replaying(), c.replay);
        StepTo(2.0);
        if (c.shoesAt2s) {
            EXPECT_EQ(Wearing(UIPKReadly::ai.Get(), ModelType::Shoes), c.shoesAt2s);
        }
        EXPECT_EQ(PrepText("bg/timer/Text"), "88s");
        EXPECT_EQ(PrepText("bg/otherInfo/name"), "Rival<b>");
        EXPECT_GT(log_.Count("UIPKReadly: ") + log_.Count("InstructData: ") + log_.Count("InstructPlayer: "), 0);
        // The round is cut off in the middle, so the next case opens its own panel and its time
        // starts anew.
        UIBase::RemovePanel(UIPanelType::UIPKReadly);
        Step();
    }
}

}  // namespace
