/*
 * Checks the closet: which suits each tab lists, what the cards say, how watching videos unlocks a
 * suit and how an owned suit gets onto the doll. A suit's progress is its number in
 * playerData.suitList, where 3 means owned, and the state of single pieces is kept in
 * playerData.UnLock. Tests edit this record first and open the closet afterwards, because its
 * cards are built from the record, and then find a card by its suit number. Cases that boot
 * repeatedly shut down and wipe their data in between.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/Utility.h"
#include "diy_fixture.h"
#include "dressing/UIWardrobe.h"
#include "dressing/UIWardrobeItem.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tables/suit.h"

namespace {

using dressingtest::DiyTest;

class UIWardrobeTest : public DiyTest {
protected:
    // A fresh closet on the current record, its first frame run.
    UIWardrobe& OpenCloset() {
        // The old panel gets a frame to go away before the new one is loaded, so the cards reflect
        // the record as it is now. Edit the record before calling this.
        UIBase::RemovePanel(UIPanelType::UIWardrobe);
        Step();
        UIBase::LoadPanel(UIPanelType::UIWardrobe);
        Step(2);
        UIWardrobe* closet = UIBase::GetPanel<UIWardrobe>(UIPanelType::UIWardrobe);
        EXPECT_NE(closet, nullptr);
        return *closet;
    }
    // Destroyed cards can linger among the children for a moment, and a rebuilt list may hold a
    // dying card and a new one under the same name, so dying ones are skipped. Look the card up
    // again after anything that rebuilds the list.
    eng::SceneObject* Card(int suitId) {
        UIWardrobe* closet = UIBase::GetPanel<UIWardrobe>(UIPanelType::UIWardrobe);
        if (!closet) return nullptr;
        for (const auto& child : closet->itemContent->children())
            if (!child->IsDestroying() && child->name() == std::to_string(suitId)) return child.get();
        return nullptr;
    }
    std::vector<int> ListedSuits() {
        std::vector<int> out;
        UIWardrobe* closet = UIBase::GetPanel<UIWardrobe>(UIPanelType::UIWardrobe);
        for (const auto& child : closet->itemContent->children())
            if (!child->IsDestroying()) out.push_back(child->GetComponent<UIWardrobeItem>()->id);
        return out;
    }
    std::string CardText(int suitId, const std::string& path) {
        eng::SceneObject* o = Card(suitId) ? Card(suitId)->FindChild(path) : nullptr;
        // A missing card or child gives a marker text, so a comparison fails with a readable
        // message instead of a crash.
        return o ? o->GetComponent<eng::Text>()->text : "<missing>";
    }
};

TEST_F(UIWardrobeTest, TheLastVideoOfAClosetSuitOwnsItsPiecesAndListsItAsOwned) {
    struct Case {
        const char* name;
        bool isjl;
        int startCount;
        int presses;
        std::size_t videos;
    };
    for (const Case& c : {Case{"one more video at 2 of 3", false, 2, 1, 1},
                          Case{"videos bought off: three presses", true, 0, 3, 0}}) {
        SCOPED_TRACE(c.name);
        // SDK calls add up over the cases, so the record is cleared to count this case's videos
        // alone.
        sdk_->ClearCalls();
        BootQuiet();
        PlayerData& data = UIBase::playerData;
        data.isjl = c.isjl;
        // Ownership comes at 3: the first case goes from 2 to 3 with one press, the second from 0
        // to 3 with three.
        data.suitList[1] = c.startCount;
        // Suit 1 (a closet suit) and the states of some of its pieces.
        data.UnLock.Insert("1.1.1", "suitTrue");
        data.UnLock.Insert("1.2.1", "luckTrue");
        data.UnLock.Insert("1.3.1", "true");
        data.UnLock.Insert("1.5.1", "pkTrue");
        data.UnLock.Erase("1.4.1");
        OpenCloset();
        ASSERT_NE(Card(1), nullptr);

        for (int i = 0; i < c.presses; ++i) {
            ASSERT_NE(Card(1), nullptr) << "press " << i;
            Tap(Card(1)->FindChild("unlock"));
            Settle();
            // The progress text reads 1/3 and then 2/3. It is not checked after the last press,
            // when the suit has become an owned one.
            if (i + 1 < c.presses) {
                EXPECT_EQ(CardText(1, "Text"), Utility::GetLanguage(90, 1) + "(" + std::to_string(i + 1) + "/3)");
            }
        }

        const PlayerData saved = Saved();
        EXPECT_EQ(*saved.suitList.Find(1), 3);
        // Owning the suit turns its pieces from "suitTrue", "true" and "pkTrue" to "false", the
        // state of an unlocked piece. A "luckTrue" piece keeps its state, and a piece the record
        // lacks is not added.
        EXPECT_EQ(*saved.UnLock.Find("1.1.1"), "false");
        EXPECT_EQ(*saved.UnLock.Find("1.2.1"), "luckTrue");
        EXPECT_EQ(*saved.UnLock.Find("1.3.1"), "false");
        EXPECT_EQ(*saved.UnLock.Find("1.5.1"), "false");
        EXPECT_FALSE(saved.UnLock.Contains("1.4.1"));
        EXPECT_EQ(CallsWith("ShowRewardVideoAd", "ad_closet_play"), c.videos);

        // The list now shows the owned suits, with this one ready to put on; the tabs stay.
        const std::vector<int> listed = ListedSuits();
        EXPECT_NE(std::find(listed.begin(), listed.end(), 1), listed.end());
        for (int id : listed) EXPECT_GE(*data.suitList.Find(id), 3) << id;
        EXPECT_TRUE(Card(1)->FindChild("yijianhuanzhuang")->activeSelf());
        EXPECT_FALSE(Card(1)->FindChild("unlock")->activeSelf());
        // The list shows owned suits while the toggle for suits not owned is still on, so the
        // toggle alone does not tell what is listed.
        EXPECT_TRUE(UIBase::GetPanel<UIWardrobe>(UIPanelType::UIWardrobe)->noOwn->isOn());
        ShutdownAndWipe();
    }
}

TEST_F(UIWardrobeTest, NoVideoReadyLeavesTheCardAsItWas) {
    Configure({{"rewarded", {{"ready", false}}}});
    BootQuiet();
    OpenCloset();
    Tap(Card(1)->FindChild("unlock"));
    Settle();
    EXPECT_EQ(*UIBase::playerData.suitList.Find(1), 0);
    // The press is reported even when no video can be shown, while the suit's count stays at 0.
    EXPECT_EQ(CallsWith("Event", "ClosetAD, 1"), 1u);
    EXPECT_EQ(CallsWith("ShowRewardVideoAd", "ad_closet_play"), 0u);
    EXPECT_EQ(eng::engine().Find("tips"), nullptr);
}

TEST_F(UIWardrobeTest, AVideoWatchedWhileTheClosetClosedStillCounts) {
    // With a manual clock the video cannot end before AdvanceClock is called, so the closet is
    // certain to be gone when the reward arrives.
    sdk_->UseManualClock(true);
    Configure({{"rewarded", {{"delayMs", 1000}}}});
    BootQuiet();
    OpenCloset();
    Tap(Card(1)->FindChild("unlock"));
    TapIn(UIPanelType::UIWardrobe, "bg/close");
    Step();
    ASSERT_EQ(UIBase::GetPanelObject(UIPanelType::UIWardrobe), nullptr);
    sdk_->AdvanceClock(std::chrono::milliseconds(1000));
    Settle();
    // The reward goes into the saved record and must not depend on the panel or card that asked
    // for it.
    EXPECT_EQ(*Saved().suitList.Find(1), 1);
}

TEST_F(UIWardrobeTest, CardTextsFollowTheSuitTypeInEveryLanguage) {
    BootQuiet();
    OpenCloset();
    const int closetSuit = 1, battleSuit = 2, wishSuit = 5;
    for (int language : {1, 0, 11}) {
        SCOPED_TRACE(language);
        UIBase::playerData.currLanague = language;
        // Changing the language number alone does not tell the open closet; this message makes the
        // cards write their texts again.
        UIBase::SendAllMsg();
        Step();
        EXPECT_EQ(CardText(closetSuit, "Text"), Utility::GetLanguage(90, language) + "(0/3)");
        EXPECT_EQ(CardText(battleSuit, "Text"), "");
        EXPECT_EQ(CardText(battleSuit, "unlock/Text"), Utility::GetLanguage(40, language));
        EXPECT_EQ(CardText(wishSuit, "unlock/Text"), Utility::GetLanguage(15, language));
        // Only the closet suit is unlocked by videos, so it alone of these two has the image on
        // its button and a progress text.
        EXPECT_FALSE(Card(battleSuit)->FindChild("unlock/Image")->activeSelf());
        EXPECT_TRUE(Card(closetSuit)->FindChild("unlock/Image")->activeSelf());
        EXPECT_EQ(CardText(closetSuit, "yijianhuanzhuang/Text"), Utility::GetLanguage(46, language));
    }
}

TEST_F(UIWardrobeTest, TabsListEachSuitOnceByItsState) {
    BootQuiet();
    PlayerData& data = UIBase::playerData;
    // One suit for each state: 3 is owned, 2 is still in progress, and the erased one has no entry
    // at all.
    data.suitList[3] = 3;
    data.suitList[7] = 2;
    data.suitList.Erase(9);  // a suit the record lacks is listed nowhere
    OpenCloset();
    const std::vector<int> notOwned = ListedSuits();
    TapIn(UIPanelType::UIWardrobe, "btnToggle/Owner");
    Step();
    const std::vector<int> owned = ListedSuits();
    for (int id = 1; id <= static_cast<int>(suit::list().size()); ++id) {
        const bool inNotOwned = std::find(notOwned.begin(), notOwned.end(), id) != notOwned.end();
        const bool inOwned = std::find(owned.begin(), owned.end(), id) != owned.end();
        const std::int32_t* state = data.suitList.Find(id);
        // For the erased suit the lookup gives null, so both expectations are false and it must be
        // missing from both tabs.
        EXPECT_EQ(inNotOwned, state && *state < 3) << id;
        EXPECT_EQ(inOwned, state && *state >= 3) << id;
    }
    EXPECT_FALSE(Card(3)->FindChild("Text")->activeSelf());
    // Piece icons: one per real piece of the suit ("0" and "0.0.0" are none).
    const Class_suit& row = *suit::list().Find(3);
    std::size_t pieces = 0;
    for (const std::string* p : {&row.sort, &row.hairfront, &row.makeup, &row.brow, &row.eye, &row.mouth, &row.neck,
                                 &row.bag, &row.coat, &row.dress, &row.shirt, &row.kilt, &row.shoe, &row.trousers,
                                 &row.socks, &row.body, &row.hairbehind, &row.wing})
        pieces += *p != "0" && *p != "0.0.0";
    EXPECT_EQ(Card(3)->FindChild("content")->ChildCount(), pieces);
}

TEST_F(UIWardrobeTest, OneClickDressPutsTheSuitOnTheDoll) {
    struct Case {
        const char* name;
        bool screenOpen;
        bool iscp;
        bool interstitialReady;
        // How often the game asks whether an interstitial is ready. It does not ask from the main
        // screen or when interstitials are bought off. When it asks and none is ready, the suit
        // goes on all the same.
        std::size_t interstitialQueries;
    };
    for (const Case& c : {Case{"from the main screen: no interstitial", false, false, true, 0},
                          Case{"interstitials bought off", true, true, true, 0},
                          Case{"after an interstitial", true, false, true, 1},
                          Case{"no interstitial ready", true, false, false, 1}}) {
        SCOPED_TRACE(c.name);
        sdk_->ClearCalls();
        Configure({{"interstitial", {{"ready", c.interstitialReady}}}});
        BootQuiet();
        UIBase::playerData.iscp = c.iscp;
        UIBase::playerData.suitList[3] = 3;
        if (!c.screenOpen) {
            // Booting leaves the dress-up screen open, so it is closed here to start from the main
            // screen. Dressing must then open it again.
            UIBase::RemovePanel(UIPanelType::UIAttire);
            Step();
        }
        OpenCloset();
        TapIn(UIPanelType::UIWardrobe, "btnToggle/Owner");
        Step();
        Tap(Card(3)->FindChild("yijianhuanzhuang"));
        Settle();
        StepSeconds(0.4);

        EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIWardrobe), nullptr);
        ASSERT_NE(Screen(), nullptr);
        EXPECT_EQ(Wears(ModelType::Dress), suit::list().Find(3)->dress);
        EXPECT_EQ(Wears(ModelType::BeforHair), suit::list().Find(3)->hairfront);
        EXPECT_EQ(CallsWith("InterstitialIsReady", "int_closetauto_ready"), c.interstitialQueries);
        EXPECT_EQ(CallsWith("Event", "Closetauto, 1"), 1u);
        ShutdownAndWipe();
    }
}

TEST_F(UIWardrobeTest, SuitsWonElsewhereJumpToWhereTheyAreWon) {
    BootQuiet();
    for (auto [suitId, panel] : {std::pair{2, UIPanelType::UIPK}, std::pair{5, UIPanelType::UIDesire},
                                 std::pair{18, UIPanelType::UISignIn}}) {
        const std::string name(UIPanelTypeName(panel));
        SCOPED_TRACE(name);
        // The check below counts one log line for this panel, so lines from the boot or an earlier
        // round must be gone.
        log_.Clear();
        OpenCloset();
        ASSERT_NE(Card(suitId), nullptr);
        // A press of the button, wherever the card has scrolled to.
        Card(suitId)->GetComponent<UIWardrobeItem>()->unlock->onClick.Invoke();
        // Passes if the panel opened or if loading it was tried once and no template was found, so
        // the jump can be checked without the panel's prefab.
        EXPECT_TRUE(UIBase::PanelList.Contains(panel) || log_.Count("no template UIPrefab/" + name) == 1);
        UIBase::RemovePanel(panel);
        Step();
    }
    // None of the three jumps goes through a rewarded video.
    EXPECT_EQ(CallsWith("RewardAdIsReady", ""), 0u);
}

}  // namespace
