/*
 * Plays the reward pop-up inside the booted game and checks what its two SetImage forms leave on
 * screen and in the player's data. A test loads the panel, calls SetImage, reads widgets back by
 * path, then may close the panel through its button or with RemovePanel. The string form takes up
 * to three item ids and can also complete a suit in UIBase::playerData, while the number form
 * shows an amount of honour. The claim button closes the pop-up and, when a suit draw is listed
 * among the panels, calls back into it.
 */
#include <gtest/gtest.h>

#include "rewards/UIShowReward.h"
#include "core/PanelCalls.h"
#include "rewards_fixture.h"
#include "tables/suit.h"

namespace {

using rewardstest::RewardsTest;

class UIShowRewardTest : public RewardsTest {
protected:
    UIShowReward* Open() {
        UIBase::LoadPanel(UIPanelType::UIShowReward);
        return UIBase::GetPanel<UIShowReward>(UIPanelType::UIShowReward);
    }
    bool FrameShown(const char* name) {
        // A missing panel or widget gives null here, so it also counts as not shown.
        eng::SceneObject* o = Widget(UIPanelType::UIShowReward, std::string("BG/items/") + name);
        return o && o->activeSelf();
    }
};

TEST_F(UIShowRewardTest, ShowsUpToThreeItemsFromTheirSlotsAtlases) {
    BootGame();
    struct Case {
        const char *st, *st2, *st3;
        const char *icon, *icon2, *icon3;  // "" = frame hidden
    };
    const Case cases[] = {
        {"18.4.1", "18.5.1", "18.6.1", "18.4.1", "18.5.1", "18.6.1"},
        {"18.2.1", "18.17.1", "0", "18.2.1", "18.17.1", ""},
        {"S.19.1", "0", "0", "S.19.1", "", ""},  // a pet prize, from the pet atlas
        {"5.16", "0", "0", "5.16", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.st);
        UIShowReward* popup = Open();
        ASSERT_NE(popup, nullptr);
        popup->SetImage(c.st, c.st2, c.st3);
        EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), c.icon);
        // The first character of "" is 0, so an empty icon name expects a hidden frame. In the
        // second case "18.17.1" expects item2 shown and "" expects item3 hidden.
        EXPECT_EQ(FrameShown("item2"), *c.icon2 != 0);
        EXPECT_EQ(FrameShown("item3"), *c.icon3 != 0);
        EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/item2/Image"), c.icon2);
        EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/item3/Image"), c.icon3);
        EXPECT_FALSE(Widget(UIPanelType::UIShowReward, "BG/price")->activeSelf());
        EXPECT_EQ(TextOf(UIPanelType::UIShowReward, "BG/btn/Text"), "Claim");
        // Claiming closes the panel, so the next case loads it again instead of reading frames
        // this one filled.
        TapIn(UIPanelType::UIShowReward, "BG/btn");
        EXPECT_EQ(Panel(UIPanelType::UIShowReward), nullptr);
    }
    // An id of no slot shows no picture (not the last atlas's) and is logged.
    UIShowReward* popup = Open();
    popup->SetImage("x.y", "0", "0");
    EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), "");
    EXPECT_GE(log_.Count("UIShowReward: no icon for item \"x.y\""), 1);
}

TEST_F(UIShowRewardTest, HonourPointsShowTheHonourIconAndAmount) {
    BootGame();
    UIShowReward* popup = Open();
    // Fills all three frames first, so that the checks below prove the amount form hides what an
    // earlier call had shown.
    popup->SetImage("18.4.1", "18.5.1", "18.6.1");
    popup->SetImage(30);
    EXPECT_EQ(SpriteOf(UIPanelType::UIShowReward, "BG/items/first/item"), "honour");
    EXPECT_FALSE(FrameShown("item2"));
    EXPECT_FALSE(FrameShown("item3"));
    EXPECT_TRUE(Widget(UIPanelType::UIShowReward, "BG/price")->activeSelf());
    EXPECT_EQ(TextOf(UIPanelType::UIShowReward, "BG/price"), "X30");
}

// The 17 pieces a suit's completion test looks at, as they stand in the table.
std::vector<std::string> SuitPieces(int id) {
    // The id must be in the table, as the result is dereferenced without a check.
    const Class_suit& s = *suit::list().Find(id);
    return {s.sort, s.hairfront, s.makeup, s.brow,  s.eye,  s.mouth,    s.neck,     s.bag, s.coat,
            s.dress, s.shirt,    s.kilt,   s.shoe,  s.trousers, s.socks, s.hairbehind, s.wing};
}

TEST_F(UIShowRewardTest, ShowingASuitsLastPieceCompletesTheSuit) {
    BootGame();
    struct Case {
        const char* name;
        const char* otherPiece;  // state of one other real piece: "false", "signTrue" or "absent"
        int before, after;
    };
    const Case cases[] = {
        {"last piece", "false", 0, 3},
        {"another piece still locked", "signTrue", 0, 0},
        {"absent piece counts as owned", "absent", 1, 3},
        {"never lowered", "signTrue", 3, 3},
    };
    std::vector<std::string> pieces;
    // "0" and "0.0.0" stand in slots where the suit has no piece, so they get no lock state.
    for (const std::string& p : SuitPieces(18))
        if (p != "0" && p != "0.0.0") pieces.push_back(p);
    // pieces[0] is the one shown and pieces[1] the one whose state varies, so the cases need two
    // real pieces.
    ASSERT_GE(pieces.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData& data = UIBase::playerData;
        // "false" means owned. Every piece is set to it first, so that pieces[1], changed next,
        // alone decides whether the suit is complete.
        for (const std::string& p : pieces) data.UnLock.Insert(p, "false");
        if (std::string_view(c.otherPiece) == "absent")
            data.UnLock.Erase(pieces[1]);
        else
            data.UnLock.Insert(pieces[1], c.otherPiece);
        data.suitList.Insert(18, c.before);
        Open()->SetImage(pieces[0], "0", "0");
        // With pieces[1] locked the value stays as it was, 0 or 3. With it owned or absent the
        // value becomes 3, whether it started at 0 or at 1.
        EXPECT_EQ(data.suitList[18], c.after);
        UIBase::RemovePanel(UIPanelType::UIShowReward);
        Step();
    }
}

// The PK suit draw belongs to another module; this stands in for it.
class SuitDrawStandIn final : public eng::Component, public IPKSuitDraw {
public:
    void CallBack() override { ++calls; }
    int calls = 0;
};

TEST_F(UIShowRewardTest, ClaimHandsControlBackToAnOpenSuitDraw) {
    BootGame();
    Open()->SetImage("18.1.1", "0", "0");
    Step();
    TapIn(UIPanelType::UIShowReward, "BG/btn");  // no suit draw: only closes
    EXPECT_EQ(Panel(UIPanelType::UIShowReward), nullptr);

    eng::SceneObject* draw = engine_->CreateObject("UIPKGetSuit", Find("CanvasUI"));
    auto* standIn = draw->AddComponent<SuitDrawStandIn>();
    // The entry under the suit draw's own type lets this object pass for that panel, though its
    // component offers only the IPKSuitDraw interface.
    UIBase::PanelList.Insert(UIPanelType::UIPKGetSuit, eng::Ref<eng::SceneObject>(draw));
    Open()->SetImage("18.1.1", "0", "0");
    Step();
    TapIn(UIPanelType::UIShowReward, "BG/btn");
    EXPECT_EQ(Panel(UIPanelType::UIShowReward), nullptr);
    EXPECT_EQ(standIn->calls, 1);
}

}  // namespace
