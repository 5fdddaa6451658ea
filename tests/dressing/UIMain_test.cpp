/*
 * Boots the game's main screen, taps and switches tabs as a player would, and compares the scene
 * that results with the atlases, tables and player record behind it. Tests reach objects by path
 * from the main panel through At, Label and Shown, and steer behaviour by writing shared static
 * state such as UIBase::playerData, GameManager::isbool and UIManager::TimeCp. A record that must
 * be there at start-up is saved before the boot, while the other state is set after it. A palette
 * path resolves only while its tab is the one listed, so a test shows the tab before it looks up
 * the cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PanelCalls.h"
#include "core/UIManager.h"
#include "core/Utility.h"
#include "dressing/UIMain.h"
#include "dressing/UIMainBtn.h"
#include "dressing/DressingComponents.h"
#include "dressing/UIPet.h"
#include "main_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "tables/achieveReward.h"
#include "tables/spin.h"

namespace {

using maintest::MainTest;

class UIMainTest : public MainTest {
protected:
    // Dereferences the object and its Text component unchecked, so the path must exist and carry a
    // text. Where absence is the thing being tested, the tests compare At with nullptr instead.
    std::string Label(const std::string& path) { return At(path)->GetComponent<eng::Text>()->text; }
    bool Shown(const std::string& path) { return At(path)->activeInHierarchy(); }
    int AdsShown() {
        int n = 0;
        // Each matching call adds the bool as 0 or 1. The total runs from the start of the test,
        // so a later check expects the same number again when no further ad was shown.
        for (const std::string& c : Calls("ShowInterstitialAd")) n += c.find("int_changeparts_play") != std::string::npos;
        return n;
    }
};

TEST_F(UIMainTest, OpensBehindTheDressUpScreenWithItsLabelsAndTheNewDollCell) {
    WithRenderer();
    RegisterDressingComponents();
    Boot();
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Main()->parent(), Find("CanvasMain"));
    EXPECT_TRUE(Screen()->activeInHierarchy());

    PutOthersAway();
    EXPECT_EQ(Label("btnGroup/photograph/Text"), "Take a picture");
    EXPECT_EQ(Label("LeftBtn/noAds/Text"), "N0 ADS");
    EXPECT_EQ(Label("delete/Text"), "Delete");
    ASSERT_EQ(Cells().size(), 1u);  // a fresh record has no saved dolls
    EXPECT_EQ(Cells()[0]->GetComponent<UIMainBtn>()->str, "openUI");
    EXPECT_TRUE(Shown("LeftBtn/Turntable"));  // a fresh record still has prizes to win
    EXPECT_TRUE(Shown("LeftBtn/Wish"));
    EXPECT_FALSE(Shown("open"));
    Shot("main_screen.png");

    // After a language change every label follows, the ad-removal one too.
    UIBase::playerData.currLanague = static_cast<int>(LanguageType::CN);
    // The language was written straight into the record, so this message is what tells the labels
    // to fetch their texts again.
    UIBase::SendAllMsg();
    EXPECT_EQ(Label("LeftBtn/noAds/Text"), "去广告");
    EXPECT_EQ(Label("LeftBtn/Turntable/Text"), "转盘");
}

TEST_F(UIMainTest, EachTabListsItsAtlasAndLockedPetsStayOff) {
    BootMain();
    // One pet won elsewhere (signed in for), one never entered in the lock map.
    auto& unlock = UIBase::playerData.UnLock;
    // Erasing first makes the insert store the new state whatever the key held before.
    unlock.Erase("19.2");
    unlock.Insert("19.2", "signTrue");
    unlock.Erase("19.3");
    int petsListed = 0;
    for (const auto& sprite : eng::Resources::LoadAtlas("Atlas/Pets")->sprites) {
        const std::string* state = unlock.Find(sprite->name);
        // A pet is listed when the lock map has no entry for it or says "false"; another state
        // keeps it off. So 19.2 with "signTrue" drops out of the count, and 19.3 without an entry
        // stays in.
        petsListed += !state || *state == "false";
    }

    struct Case {
        const char* tab;
        const char* atlas;
        float cellWidth;
        int columns;
    };
    for (const Case& c : {Case{"Pets", "Atlas/Pets", 165, 6}, Case{"Background", "Atlas/Textutebg", 195, 5},
                          Case{"Effect", "Atlas/Effect", 195, 5}, Case{"Prop", "Atlas/Decorate", 165, 6},
                          Case{"Chatbox", "Atlas/Chatbox", 165, 6}}) {
        SCOPED_TRACE(c.tab);
        ShowTabNow(c.tab);
        // The lock map filters the pets alone; the other four tabs list their whole atlas.
        const int expected = std::string(c.tab) == "Pets" ? petsListed : eng::Resources::LoadAtlas(c.atlas)->spriteCount();
        EXPECT_EQ(static_cast<int>(Cells().size()), expected);
        // The tabs share one grid, so each switch has to set both values again. The wide cells go
        // with fewer columns: 6 x 165 = 990 and 5 x 195 = 975 fill nearly the same width.
        auto* grid = UIMain::content->GetComponent<eng::GridLayoutGroup>();
        EXPECT_EQ(grid->cellSize.x, c.cellWidth);
        EXPECT_EQ(grid->constraintCount, c.columns);
    }
    // The loop ended on Chatbox, so the pets must be listed again before their cells can be looked
    // up.
    ShowTabNow("Pets");
    EXPECT_EQ(At("di_bg/Scroll View/Viewport/Content/19.2"), nullptr);
    EXPECT_NE(At("di_bg/Scroll View/Viewport/Content/19.3"), nullptr);
}

TEST_F(UIMainTest, TabChangesShowOneInterstitialPerCoolDownOnPaidInstalls) {
    BootMain();
    GameManager::isbool = false;
    // Zero means the cool-down has run out, so the next tab change is due an ad.
    UIManager::TimeCp = 0;
    ShowTabNow("Pets");
    EXPECT_EQ(AdsShown(), 1);
    EXPECT_GE(UIManager::TimeCp, 119);  // restarted at 120; the ticker may have run since
    EXPECT_NE(At("di_bg/Scroll View/Viewport/Content/19.1"), nullptr);

    // Within the cool-down the list follows at once, without an ad.
    TapMain("di_bg/tag/Background");
    EXPECT_EQ(AdsShown(), 1);
    EXPECT_NE(At("di_bg/Scroll View/Viewport/Content/20.1"), nullptr);

    // Organic installs never see one and never restart the cool-down.
    GameManager::isbool = true;
    // With the cool-down over again, the install kind alone can hold the ad back. The zero also
    // makes a restart visible below, since that would lift it to 120.
    UIManager::TimeCp = 0;
    ShowTabNow("Effect");
    EXPECT_EQ(AdsShown(), 1);
    EXPECT_EQ(UIManager::TimeCp, 0);
    EXPECT_NE(At("di_bg/Scroll View/Viewport/Content/21.1"), nullptr);
}

TEST_F(UIMainTest, RedDotFollowsChestsAndClaimableLevels) {
    BootMain();
    // Rows of each achievement category, in table order.
    std::vector<std::vector<const Class_achieveReward*>> rows(5);
    // The ten-thousands digit of an id is its category: 10001 / 10000 - 1 gives index 0, and 50001
    // gives index 4. Ids outside 10000 to 59999 would index past the five lists.
    for (const auto& [id, row] : achieveReward::list()) rows[static_cast<int>(id / 10000) - 1].push_back(&row);

    struct Case {
        const char* what;
        // 1 marks a chest as claimed, 0 as still open.
        std::array<int32_t, 5> chests;
        int points;
        bool levelsDone;  // every category at its last level
        int finished;     // finished dolls (category 5)
        bool dot;
    };
    // The doll cases sit on either side of this target: reaching it exactly lights the dot, one
    // doll less does not.
    const int firstDolls = static_cast<int>(rows[4][0]->target);
    for (const Case& c : {
             // The first open chest decides by itself. With {1, 0, 0, 0, 0} the next one needs 500
             // points, so 499 gives no dot although it is far past the 250 of the claimed chest.
             // Once everything is claimed, even 9999 points and 9999 dolls light nothing.
             Case{"all claimed", {1, 1, 1, 1, 1}, 9999, true, 9999, false},
             Case{"first chest reached", {0, 0, 0, 0, 0}, 250, true, 0, true},
             Case{"first chest not reached", {0, 0, 0, 0, 0}, 249, true, 0, false},
             Case{"only the first open chest counts", {1, 0, 0, 0, 0}, 499, true, 0, false},
             Case{"second chest reached", {1, 0, 0, 0, 0}, 500, true, 0, true},
             Case{"a level to claim", {1, 1, 1, 1, 1}, 0, false, firstDolls, true},
             Case{"a level not yet reached", {1, 1, 1, 1, 1}, 0, false, firstDolls - 1, false},
         }) {
        SCOPED_TRACE(c.what);
        PlayerData& d = UIBase::playerData;
        d.achieveRewardList = c.chests;
        d.achieveIndex = c.points;
        d.finishZB = c.finished;
        d.suitList.Clear();
        // The counters behind the other categories go to zero, so progress left from an earlier
        // case or the boot cannot light the dot.
        d.luukDrawCount = d.pkWinCount = d.wishallCount = 0;
        // An entry is the index of the next level to claim. The row count therefore means none is
        // left, and 0 means the first level is next.
        for (int k = 0; k < 5; ++k) d.achieveList[k] = c.levelsDone ? static_cast<int>(rows[k].size()) : 0;
        if (!c.levelsDone)  // only the doll counter can reach its first level
            for (int k = 0; k < 4; ++k) d.achieveList[k] = static_cast<int>(rows[k].size());
        // The record was changed behind the screen's back, so the dot has to be worked out again
        // by hand.
        Panel().HD();
        EXPECT_EQ(Shown("btnGroup/achieve/hd"), c.dot);
    }
}

TEST_F(UIMainTest, PaletteCellsDressTheStageAndCleanKeepsBackgroundAndEffect) {
    BootMain();
    ShowTabNow("Background");
    Tap(At("di_bg/Scroll View/Viewport/Content/20.3"));
    EXPECT_EQ(UIMain::Photobg->sprite->name, "20.3");

    ShowTabNow("Effect");
    Tap(At("di_bg/Scroll View/Viewport/Content/21.2"));
    eng::Image* eff = UIMain::effBG.Get();
    EXPECT_TRUE(eff->enabled());
    EXPECT_EQ(eff->sprite->name, "21.2");
    // The effect takes the untrimmed size of its sprite, unlike the stickers below, which get a
    // fixed side for their kind.
    EXPECT_EQ(eff->transform().RectSize().x, eff->sprite->sourceSize.x);

    struct Case {
        const char* tab;
        const char* cell;
        const char* face;
        float side;
    };
    for (const Case& c : {Case{"Pets", "19.1", "image", 200}, Case{"Prop", "22.1", "image", 100},
                          Case{"Chatbox", "23.1", "InputField", 200}}) {
        SCOPED_TRACE(c.tab);
        ShowTabNow(c.tab);
        Tap(At(std::string("di_bg/Scroll View/Viewport/Content/") + c.cell));
        eng::SceneObject* sticker = Stickers().back();
        eng::SceneObject* face = sticker->FindChild(c.face);
        EXPECT_TRUE(face->activeSelf());
        EXPECT_EQ(face->GetComponent<eng::Image>()->sprite->name, c.cell);
        EXPECT_EQ(face->transform().RectSize().x, c.side);
        // The selection frame is 20 larger than the face, for example 220 around a pet of 200 and
        // 120 around a prop of 100.
        EXPECT_EQ(sticker->FindChild("Select")->transform().RectSize().x, c.side + 20);
        EXPECT_FALSE(sticker->FindChild("Select")->activeSelf());
        EXPECT_EQ(sticker->GetComponent<UIPet>()->type == MainToggle::chatbox, std::string(c.face) == "InputField");
    }
    EXPECT_EQ(Stickers().size(), 3u);

    // The clear button asks first; confirming clears the stickers only.
    RegisterDressingComponents();
    UIBase::playerData.iscp = true;
    TapMain("btnGroup/clean");
    eng::SceneObject* ask = UIBase::GetPanelObject(UIPanelType::UISaveTip);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->FindChild("bg/tips")->GetComponent<eng::Text>()->text, "Clear the screen?");
    Tap(ask->FindChild("bg/sure"));
    Step(2);
    EXPECT_TRUE(Stickers().empty());
    // The effect image is a child of the background, so a clearing that emptied the background of
    // its children would take it along.
    EXPECT_EQ(UIMain::Photobg->gameObject().GetChild(0), &eff->gameObject());
    EXPECT_EQ(UIMain::Photobg->sprite->name, "20.3");
    EXPECT_EQ(eff->sprite->name, "21.2");
}

TEST_F(UIMainTest, PutAwayLeavesOnlyTheStageAndOpenBringsTheControlsBack) {
    BootMain();
    const std::vector<std::string> controls{"btnGroup", "WardrobeBtn", "di_bg", "PutAway", "LeftBtn"};
    TapMain("PutAway");
    for (const std::string& c : controls) EXPECT_FALSE(Shown(c)) << c;
    EXPECT_TRUE(Shown("open"));
    // The stage itself must stay visible while the controls around it go.
    EXPECT_TRUE(Shown("bg"));
    TapMain("open");
    for (const std::string& c : controls) EXPECT_TRUE(Shown(c)) << c;
    EXPECT_FALSE(Shown("open"));
}

TEST_F(UIMainTest, TheLuckyDrawButtonIsDecidedOnceAndThenOnlyHidden) {
    // Every prize already won before the start: the button is hidden from the first frame.
    {
        PlayerData record;
        for (const auto& [id, row] : spin::list()) record.UnLock.Insert(row.resourceid, "false");
        // Saved before the boot because the button is decided from the record at start-up. Every
        // prize in the table is entered as "false", the state that counts as won.
        ASSERT_TRUE(SavePlayerData(data(), record));
    }
    BootMain();
    EXPECT_FALSE(Shown("LeftBtn/Turntable"));
    EXPECT_TRUE(Shown("LeftBtn/Wish"));
    // The wishing panel closes it when its last part is won.
    PanelAs<IMainScreen>(UIPanelType::UIMain)->CloseWish();
    EXPECT_FALSE(Shown("LeftBtn/Wish"));
}

}  // namespace
