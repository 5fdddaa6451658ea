/*
 * Plays the achievement panel through its buttons and compares three things: the live player
 * record, the saved copy and the logged events. Tests boot the game first, then write counters
 * into the shared `UIBase::playerData`, and then open the panel, whose rows and chests reflect
 * that record. A row's button claims points when its counter has reached the target and otherwise
 * leads to the feature. The points total in turn unlocks five chests that pay `PkScore`.
 */
#include <gtest/gtest.h>

#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "rewards/UIAchieve.h"
#include "rewards_fixture.h"

namespace {

using rewardstest::RewardsTest;

class UIAchieveTest : public RewardsTest {
protected:
    void Open() {
        UIBase::LoadPanel(UIPanelType::UIAchieve);
        Step(2);
    }
    // The same button serves for claiming and for "Go to", so the result of this tap depends on
    // the row's counter.
    void ClaimRow(int row) { TapIn(UIPanelType::UIAchieve, "rows/" + std::to_string(row) + "/clam"); }
    std::string RowText(int row, const char* path) {
        return TextOf(UIPanelType::UIAchieve, "rows/" + std::to_string(row) + "/" + path);
    }
    bool RowShown(int row) {
        eng::SceneObject* o = Widget(UIPanelType::UIAchieve, "rows/" + std::to_string(row));
        // A removed row can still be found by its path while it is being destroyed; that counts as
        // not shown.
        return o && !o->IsDestroying();
    }
    float Bar() { return Widget(UIPanelType::UIAchieve, "Image/bar")->GetComponent<eng::Slider>()->value(); }
    eng::Toggle* Chest(int n) {
        return Widget(UIPanelType::UIAchieve, "Image/reward" + std::to_string(n))->GetComponent<eng::Toggle>();
    }
};

TEST_F(UIAchieveTest, RowsShowTheirCounterAndClaimWhenTheTargetIsReached) {
    BootGame();
    PlayerData& data = UIBase::playerData;
    // Equal to the target must be enough to claim; the PK row below is one short and offers "Go
    // to".
    data.luukDrawCount = 5;  // the spins row's first target, exactly
    data.pkWinCount = 1;     // below 2
    Open();
    EXPECT_EQ(TextOf(UIPanelType::UIAchieve, "BG/title/Text"), "Rating");
    EXPECT_EQ(RowText(2, "showImage/Text"), "Spin:5/5");
    EXPECT_EQ(RowText(2, "showImage (1)/Text (1)"), "25");
    EXPECT_EQ(RowText(2, "clam/Text"), "Claim");
    EXPECT_EQ(RowText(3, "showImage/Text"), "PK Victory:1/2");
    EXPECT_EQ(RowText(3, "clam/Text"), "Go to");

    ClaimRow(2);
    EXPECT_EQ(data.achieveIndex, 25);
    // Rows count from 1 and `achieveList` from 0, so row 2 keeps its claimed levels at index 1.
    // The next target, 10, then appears at once with the counter still at 5.
    EXPECT_EQ(data.achieveList[1], 1);
    EXPECT_EQ(Saved().achieveIndex, 25);
    EXPECT_EQ(Events("achieve"), std::vector<std::string>{"achieve20001=1"});
    EXPECT_EQ(Events("0:"), std::vector<std::string>{"0:PASS"});
    EXPECT_EQ(Events("2:"), std::vector<std::string>{"2:PASS"});
    EXPECT_EQ(RowText(2, "showImage/Text"), "Spin:5/10");
    EXPECT_EQ(RowText(2, "clam/Text"), "Go to");
    EXPECT_EQ(TextOf(UIPanelType::UIAchieve, "Image/selfJf/Text"), "0");  // the icon is still flying
    // The record and the save already hold 25; the total on screen follows after the icon's
    // flight.
    StepSeconds(1.6);
    EXPECT_EQ(TextOf(UIPanelType::UIAchieve, "Image/selfJf/Text"), "25");
}

TEST_F(UIAchieveTest, LevelPassCoversEveryTenPointsCrossedAndTheLastLevelRemovesItsRow) {
    BootGame();
    PlayerData& data = UIBase::playerData;
    data.achieveIndex = 25;
    // Complete suits give row 1 something to claim, worth 30 points: 25 becomes 55.
    data.suitList.Insert(1, 3);  // the suits row counts every complete suit
    data.luukDrawCount = 55;
    data.achieveList[1] = 6;  // the spins row's last level (55 spins, 50 points)
    data.achieveList[3] = 99; // every wishing level claimed
    Open();
    // Row 4 reads index 3, where 99 is beyond its last level, so it has no row to show.
    EXPECT_FALSE(RowShown(4));
    ClaimRow(1);
    EXPECT_EQ(data.achieveIndex, 55);
    std::vector<std::string> passes;
    for (const std::string& e : Events())
        if (e.ends_with(":PASS")) passes.push_back(e);
    // Both ends count: 25 / 10 = 2 up to 55 / 10 = 5 gives four events.
    EXPECT_EQ(passes, (std::vector<std::string>{"2:PASS", "3:PASS", "4:PASS", "5:PASS"}));

    ClaimRow(2);
    EXPECT_EQ(data.achieveIndex, 105);
    EXPECT_FALSE(RowShown(2));
    EXPECT_EQ(Events("10:").size(), 0u);  // the last level sends none
    EXPECT_EQ(Saved().achieveList[1], 7);
}

TEST_F(UIAchieveTest, GoToOpensTheRowsFeatureAndTheSuitsHelpExplains) {
    BootGame();
    // With the lucky draw panel removed first, finding one later shows that the row's button
    // opened it.
    UIBase::RemovePanel(UIPanelType::UILuckdraw);
    Step();
    Open();
    TapIn(UIPanelType::UIAchieve, "rows/1/tips");
    EXPECT_EQ(TextOf(UIPanelType::UIAchievenTips, "BG/title/Text"), "Suits Description");
    EXPECT_EQ(TextOf(UIPanelType::UIAchievenTips, "BG/infoText"),
              "1.Review the suits from [Closet-Owned]\n2.Get the suits from the feature Closet, Fight against and Wishing");
    TapIn(UIPanelType::UIAchievenTips, "BG/close");
    EXPECT_EQ(Panel(UIPanelType::UIAchievenTips), nullptr);

    ClaimRow(2);  // no spin yet: "Go to" the lucky draw
    EXPECT_EQ(Panel(UIPanelType::UIAchieve), nullptr);
    EXPECT_NE(Panel(UIPanelType::UILuckdraw), nullptr);
    EXPECT_EQ(UIBase::playerData.achieveIndex, 0);
}

TEST_F(UIAchieveTest, ChestsPayOnceEachFromTheirThreshold) {
    BootGame();
    PlayerData& data = UIBase::playerData;
    data.achieveIndex = 300;
    Open();
    // The bar moves by chests, not by points: 300 has passed one threshold of five (250), hence
    // 1/5, where 300/4500 would be about 0.07.
    EXPECT_FLOAT_EQ(Bar(), 0.2f);
    TapIn(UIPanelType::UIAchieve, "Image/reward2");  // 500 needed
    // A tap normally flips a toggle, so a refused chest must end up off and still usable.
    EXPECT_FALSE(Chest(2)->isOn());
    EXPECT_TRUE(Chest(2)->interactable);
    EXPECT_EQ(data.PkScore, 0);

    // Raised while the panel is open: the chests must go by the current record, not by the total
    // at opening.
    data.achieveIndex = 4500;
    const int honour[] = {30, 50, 100, 150, 200};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        // `PkScore` grows from chest to chest, so each payment is measured as a difference.
        const int before = data.PkScore;
        TapIn(UIPanelType::UIAchieve, "Image/reward" + std::to_string(n));
        EXPECT_EQ(data.PkScore - before, honour[n - 1]);
        EXPECT_EQ(TextOf(UIPanelType::UIShowReward, "BG/price"), "X" + std::to_string(honour[n - 1]));
        EXPECT_TRUE(Chest(n)->isOn());
        EXPECT_FALSE(Chest(n)->interactable);
        TapIn(UIPanelType::UIShowReward, "BG/btn");
        TapIn(UIPanelType::UIAchieve, "Image/reward" + std::to_string(n));  // claimed: no second pay
        EXPECT_EQ(data.PkScore - before, honour[n - 1]);
    }
    EXPECT_EQ(Events("chest"), (std::vector<std::string>{"chest250=1", "chest500=1", "chest1000=1", "chest3000=1",
                                                         "chest4500=1"}));
    const PlayerData saved = Saved();
    // 30 + 50 + 100 + 150 + 200, each paid once.
    EXPECT_EQ(saved.PkScore, 530);
    EXPECT_EQ(saved.achieveRewardList, (std::array<int32_t, 5>{1, 1, 1, 1, 1}));

    // Reopened, claimed chests show as claimed and cannot be used.
    UIBase::RemovePanel(UIPanelType::UIAchieve);
    Step();
    Open();
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(Chest(n)->isOn() && !Chest(n)->interactable) << n;
}

}  // namespace
