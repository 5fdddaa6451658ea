/*
 * Exercises the suit draw, where a player may win the locked pieces of a theme's suit before the
 * battle. SetUp gathers the suit's pieces in cell order, OpenDraw marks each as owned or locked in
 * the player data and opens the panel, and the tests then tap its buttons. What was won is read
 * from rewards_ and from the unlock table, and the SDK calls recorded by sdk_ show which events
 * and videos were asked for. After a win ClosePopUp must run, because that is what tells the panel
 * to go on.
 */
#include "pk_fixture.h"

#include "battle/UIPKGetSuit.h"
#include "core/PanelCalls.h"
#include "tables/PK.h"
#include "tables/suit.h"

namespace battletest {
namespace {

class UIPKGetSuitTest : public PKTest {
protected:
    // Theme 1 dresses in suit 2: ten real pieces, "2.1.1" first.
    void SetUp() override {
        // The fixture is set up first, before the tables are read.
        PKTest::SetUp();
        suit_ = suit::list().Find(PK::list().Find(1)->suit);
        // The order of the columns matters: the panel fills its cells in the same order, so
        // pieces_[0] is shown in cell1. The values "0" and "0.0.0" mark an empty column and are
        // left out.
        for (const std::string* p :
             {&suit_->sort, &suit_->hairfront, &suit_->makeup, &suit_->brow, &suit_->eye, &suit_->mouth, &suit_->neck,
              &suit_->bag, &suit_->coat, &suit_->dress, &suit_->shirt, &suit_->kilt, &suit_->shoe, &suit_->trousers,
              &suit_->socks, &suit_->hairbehind, &suit_->wing})
            if (*p != "0" && *p != "0.0.0") pieces_.push_back(*p);
    }
    // Opens the draw for theme 1 with every piece owned but `locked`.
    void OpenDraw(const std::vector<std::string>& locked) {
        // The stored words read the wrong way round: "pkTrue" means still locked and "false" means
        // owned. They are written before SetInfo, which builds the cells from the theme.
        for (const std::string& p : pieces_)
            UIBase::playerData.UnLock[p] =
                std::find(locked.begin(), locked.end(), p) != locked.end() ? "pkTrue" : "false";
        UIBase::LoadPanel(UIPanelType::UIPKGetSuit);
        Draw()->SetInfo(*PK::list().Find(1));
        Step(2);
    }
    static UIPKGetSuit* Draw() { return UIBase::GetPanel<UIPKGetSuit>(UIPanelType::UIPKGetSuit); }
    // The reward pop-up's Claim: it closes and tells an open draw.
    void ClosePopUp() {
        // The draw panel may be missing, so CallBack is sent only if it is open. With pieces still
        // locked the panel stays; with none left it gives way to the preparation.
        UIBase::RemovePanel(UIPanelType::UIShowReward);
        if (IPKSuitDraw* draw = PanelAs<IPKSuitDraw>(UIPanelType::UIPKGetSuit)) draw->CallBack();
        Step();
    }
    // Cell(2) gives "bg/pieces/cell2" and Cell(2, "gou") gives "bg/pieces/cell2/gou". Cells count
    // from 1, pieces_ from 0.
    std::string Cell(int n, const char* child = "") {
        return "bg/pieces/cell" + std::to_string(n) + (*child ? std::string("/") + child : "");
    }
    // Returns the value of each recorded event of this name, in call order. Calls with fewer than
    // three arguments are skipped, as they have no value to read.
    std::vector<std::string> Events(std::string_view name) {
        std::vector<std::string> out;
        for (const auto& call : sdk_->CallsTo("Event"))
            if (call.args.size() >= 3 && call.args[1] == name) out.push_back(call.args[2]);
        return out;
    }

    const Class_suit* suit_ = nullptr;
    std::vector<std::string> pieces_;
};

TEST_F(UIPKGetSuitTest, EachDrawUnlocksOneLockedPieceUntilTheSuitIsComplete) {
    BootGame();
    UIBase::playerData.isjl = true;
    const std::vector<std::string> locked = {pieces_[1], pieces_[4]};
    OpenDraw(locked);
    ASSERT_EQ(pieces_.size(), 10u);
    // The suit has ten pieces, so cells 1 to 10 show and 11 to 17 stay hidden.
    for (int n = 1; n <= 17; ++n) EXPECT_EQ(ShownIn(UIPanelType::UIPKGetSuit, Cell(n)), n <= 10) << n;
    EXPECT_EQ(SpriteOf(UIPanelType::UIPKGetSuit, Cell(1, "Image")), pieces_[0]);
    EXPECT_TRUE(ShownIn(UIPanelType::UIPKGetSuit, Cell(1, "gou")));
    EXPECT_FALSE(ShownIn(UIPanelType::UIPKGetSuit, Cell(2, "gou")));
    EXPECT_EQ(SpriteOf(UIPanelType::UIPKGetSuit, "bg/picture/suit"), "suit/2");
    EXPECT_EQ(*Saved().UnLock.Find(pieces_[1]), "pkTrue");  // written on the first frame

    TapIn(UIPanelType::UIPKGetSuit, "bg/dragnow");
    Settle();
    ASSERT_EQ(rewards_.size(), 1u);
    const std::string first = rewards_[0];
    // Either locked piece may come first, so the checks below follow the one drawn: pieces_[1]
    // sits in cell 2 and pieces_[4] in cell 5.
    ASSERT_TRUE(first == locked[0] || first == locked[1]) << first;
    EXPECT_EQ(*Saved().UnLock.Find(first), "false");
    EXPECT_TRUE(ShownIn(UIPanelType::UIPKGetSuit, Cell(first == pieces_[1] ? 2 : 5, "gou")));
    EXPECT_FALSE(Draw()->isClose);
    ClosePopUp();
    ASSERT_NE(Draw(), nullptr);  // one piece still locked: more draws

    TapIn(UIPanelType::UIPKGetSuit, "bg/dragnow");
    Settle();
    ASSERT_EQ(rewards_.size(), 2u);
    // An owned piece is not drawn again, so the second draw must give the other one and complete
    // the suit.
    EXPECT_NE(rewards_[1], first);
    EXPECT_TRUE(Draw()->isClose);
    ClosePopUp();
    EXPECT_EQ(Draw(), nullptr);
    EXPECT_NE(Panel(UIPanelType::UIPKReadly), nullptr);
    EXPECT_EQ(Events("VSsuitAD"), (std::vector<std::string>{"1", "1"}));
}

TEST_F(UIPKGetSuitTest, TheDrawWaitsForARewardedVideo) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "video ready" : "no video");
        // The setting is made before BootGame, and the game is shut down and wiped at the end of
        // the pass, so each pass boots with its own video state.
        Configure({{"rewarded", {{"keys", {{"ad_vsdraw_ready", {{"ready", ready}}}}}}}});
        BootGame();
        OpenDraw({pieces_[3]});
        TapIn(UIPanelType::UIPKGetSuit, "bg/dragnow");
        Settle();
        EXPECT_EQ(rewards_.size(), ready ? 1u : 0u);
        EXPECT_EQ(*UIBase::playerData.UnLock.Find(pieces_[3]), ready ? "false" : "pkTrue");
        bool played = false;
        for (const auto& call : sdk_->CallsTo("ShowRewardVideoAd"))
            played = played || call.Text().find("ad_vsdraw_play") != std::string::npos;
        EXPECT_EQ(played, ready);
        // These records belong to the fixture and not to the game, so they are emptied by hand
        // before the second pass.
        rewards_.clear();
        sdk_->ClearCalls();
        ShutdownAndWipe();
    }
}

TEST_F(UIPKGetSuitTest, NoThanksGoesOnWithPiecesStillLocked) {
    BootGame();
    OpenDraw({pieces_[0], pieces_[2]});
    TapIn(UIPanelType::UIPKGetSuit, "bg/nothanks");
    EXPECT_EQ(Draw(), nullptr);
    EXPECT_NE(Panel(UIPanelType::UIPKReadly), nullptr);
    EXPECT_EQ(*UIBase::playerData.UnLock.Find(pieces_[0]), "pkTrue");
    EXPECT_TRUE(rewards_.empty());
}

TEST_F(UIPKGetSuitTest, AThemeWithoutASuitDrawsNothing) {
    BootGame();
    UIBase::playerData.isjl = true;
    UIBase::LoadPanel(UIPanelType::UIPKGetSuit);
    Class_PK broken;
    broken.ID = 9;
    // No suit has this number, so the panel has nothing to show or draw. It must log that once,
    // ignore the tap and stay open.
    broken.suit = 99;
    Draw()->SetInfo(broken);
    Step(2);
    for (int n = 1; n <= 17; ++n) EXPECT_FALSE(ShownIn(UIPanelType::UIPKGetSuit, Cell(n))) << n;
    TapIn(UIPanelType::UIPKGetSuit, "bg/dragnow");
    Settle();
    EXPECT_TRUE(rewards_.empty());
    EXPECT_NE(Draw(), nullptr);
    EXPECT_EQ(log_.Count("UIPKGetSuit: theme 9 names no suit"), 1);
}

}  // namespace
}  // namespace battletest
