/*
 * Checks the template chooser: which locks, previews and buttons it shows, how a locked template
 * is opened by a video, and where its two buttons lead. Selecting a template decides which buttons
 * appear, with putOn needing a saved design. putOn dresses the doll, while make replaces the
 * chooser with the editor, from which a confirmed back returns. Three numberings meet here: the
 * helpers count templates from 1, seletInt from 0, and the lock arrays start at template 2.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "core/UIModel.h"
#include "diy_fixture.h"
#include "dressing/UIDIY.h"
#include "dressing/UIDIYDye.h"
#include "dressing/UIDiyTips.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using dressingtest::DiyTest;

class UIDIYTest : public DiyTest {
protected:
    UIDIY& OpenChooser() {
        UIBase::LoadPanel(UIPanelType::UIDIY);
        Step(2);
        UIDIY* chooser = UIBase::GetPanel<UIDIY>(UIPanelType::UIDIY);
        EXPECT_NE(chooser, nullptr);
        return *chooser;
    }
    // n counts from 1 like the design files and texture folders, so template 3 is list entry 2.
    static eng::SceneObject* TemplateButton(UIDIY& chooser, int n) { return &chooser.selectBrnList[n - 1]->gameObject(); }
    static bool Shown(const eng::Ref<eng::Button>& b) { return b && b->gameObject().activeInHierarchy(); }
    // Template 1 has no lock and so no badge: n must be 2 to 4. Template 3 uses entry 3 - 2 = 1,
    // the same index as in diyLuck.
    static bool BadgeShown(UIDIY& chooser, int n) { return chooser.arrLockDiy[n - 2]->gameObject().activeSelf(); }
    static bool LockIconShown(UIDIY& chooser, int n) { return TemplateButton(chooser, n)->GetChild(1)->activeSelf(); }
    // Looks the panel up on each call instead of keeping a reference, so it works on whichever
    // chooser is open at that moment.
    void Select(int n) {
        Tap(TemplateButton(*UIBase::GetPanel<UIDIY>(UIPanelType::UIDIY), n));
    }
};

TEST_F(UIDIYTest, ANewRecordShowsTheLocksAndDressUpOnlyForASavedDesign) {
    BootQuiet();
    WriteDesign(1);
    {
        // The inner block closes the stream, so the bytes are on disk before the chooser reads its
        // designs.
        std::ofstream corrupt(UIDIY::DesignPath(4), std::ios::binary);
        corrupt << "not a picture";
    }
    UIDIY& chooser = OpenChooser();
    for (int n = 2; n <= 4; ++n) {
        EXPECT_TRUE(BadgeShown(chooser, n)) << n;
        EXPECT_TRUE(LockIconShown(chooser, n)) << n;
    }
    EXPECT_FALSE(Shown(chooser.putOn));
    EXPECT_FALSE(Shown(chooser.make));
    // -1 means that nothing is selected. 0 cannot serve for that, since it is template 1.
    EXPECT_EQ(chooser.seletInt, -1);

    // The saved design is template 1's preview, placed for that template; the others keep
    // the template's own picture.
    auto* preview = TemplateButton(chooser, 1)->GetChild(0);
    auto* image = preview->GetComponent<eng::Image>();
    ASSERT_TRUE(image->sprite && image->sprite->texture);
    EXPECT_EQ(image->sprite->texture->width, 1080);
    EXPECT_EQ(image->sprite->texture->height, 1920);
    EXPECT_EQ(preview->transform().sizeDelta, (eng::Vec2{550, 950}));
    EXPECT_EQ(preview->transform().localPosition(), (eng::Vec3{-4, 114, 0}));
    EXPECT_EQ(TemplateButton(chooser, 2)->GetChild(0)->GetComponent<eng::Image>()->sprite->name, "Atlas_Brush/2/0");
    EXPECT_EQ(TemplateButton(chooser, 4)->GetChild(0)->GetComponent<eng::Image>()->sprite->name, "Atlas_Brush/4/0");
    // Only the corrupt file for template 4 is reported. Templates 2 and 3 have no design at all,
    // which is normal and logs nothing.
    EXPECT_EQ(log_.Count("is not a readable PNG"), 1);

    Select(1);
    EXPECT_EQ(chooser.seletInt, 0);
    EXPECT_TRUE(Shown(chooser.putOn));
    EXPECT_TRUE(Shown(chooser.make));
    EXPECT_EQ(TemplateButton(chooser, 1)->GetComponent<eng::Image>()->sprite, chooser.selectSprite);
    EXPECT_EQ(TemplateButton(chooser, 2)->GetComponent<eng::Image>()->sprite, chooser.nomalSprite);

    // Unlocks template 2 behind the open chooser's back. Its lock icon is brought up to date by
    // the selection that follows, and without a design of its own only make is offered.
    UIBase::playerData.diyLuck[0] = 1;
    Select(2);
    EXPECT_EQ(chooser.seletInt, 1);
    EXPECT_FALSE(Shown(chooser.putOn));
    EXPECT_TRUE(Shown(chooser.make));
    EXPECT_FALSE(LockIconShown(chooser, 2));
}

TEST_F(UIDIYTest, ALockedTemplateUnlocksOnlyWhenItsVideoRewards) {
    struct Case {
        const char* name;
        bool isjl;
        bool ready;
        const char* outcome;
        bool unlocked;
        int selected;
        bool toast;
    };
    // Three ways an unlock can go are separated here: no video needed, a video that ends with or
    // without its reward, and no video to show. Only the last raises the toast.
    for (const Case& c : {Case{"videos bought off", true, true, "once", true, 2, false},
                          Case{"a rewarded video", false, true, "once", true, 2, false},
                          Case{"the video closed before its reward", false, true, "never", false, 2, false},
                          Case{"no video ready", false, false, "once", false, 0, true}}) {
        SCOPED_TRACE(c.name);
        sdk_->ClearCalls();
        Configure({{"rewarded", {{"ready", c.ready}, {"outcome", c.outcome}}}});
        BootQuiet();
        UIBase::playerData.isjl = c.isjl;
        UIDIY& chooser = OpenChooser();
        Select(3);
        Settle();

        // Template 3 is entry 3 - 2 = 1. Entry 0 is checked as well, to catch an unlock that lands
        // on the neighbouring template.
        EXPECT_EQ(UIBase::playerData.diyLuck[1], c.unlocked ? 1 : 0);
        EXPECT_EQ(UIBase::playerData.diyLuck[0], 0);
        EXPECT_EQ(BadgeShown(chooser, 3), !c.unlocked);
        // Selecting template 3 gives index 2 even if the video brings no reward. With no video
        // ready the selection is 0, template 1, which needs no unlock, so make is shown in every
        // case.
        EXPECT_EQ(chooser.seletInt, c.selected);
        EXPECT_TRUE(Shown(chooser.make));
        EXPECT_EQ(CallsWith("Event", "DIY_unlockdress3"), c.unlocked ? 1u : 0u);
        EXPECT_EQ(Saved().diyLuck[1], c.unlocked ? 1 : 0);
        // Readiness is asked once even when the answer is no, so this count differs from the
        // videos shown. With isjl set neither call is made.
        EXPECT_EQ(CallsWith("RewardAdIsReady", "lockDIY1"), c.isjl ? 0u : 1u);
        EXPECT_EQ(CallsWith("ShowRewardVideoAd", "DIY1"), !c.isjl && c.ready ? 1u : 0u);
        EXPECT_EQ(eng::engine().Find("tips") != nullptr, c.toast);
        ShutdownAndWipe();
    }
}

TEST_F(UIDIYTest, ALateRewardUnlocksTheTemplateItWasWatchedFor) {
    // The reward is due after 1000 ms on a clock that moves only when the test advances it, so the
    // second selection is sure to come first.
    sdk_->UseManualClock(true);
    Configure({{"rewarded", {{"delayMs", 1000}}}});
    BootQuiet();
    UIDIY& chooser = OpenChooser();
    Select(3);
    Select(1);  // the player moved on before the reward came
    sdk_->AdvanceClock(std::chrono::milliseconds(1000));
    Settle();
    // The reward belongs to the template selected when the video began, so entry 1 changes. The
    // selection itself stays on template 1, where the player has gone since.
    EXPECT_EQ(UIBase::playerData.diyLuck, (std::array<std::int32_t, 3>{0, 1, 0}));
    EXPECT_EQ(chooser.seletInt, 0);
    EXPECT_FALSE(BadgeShown(chooser, 3));
    EXPECT_TRUE(BadgeShown(chooser, 2));
}

TEST_F(UIDIYTest, DressUpPutsTheSavedDesignOnTheDoll) {
    struct Case {
        const char* name;
        bool iscp;
        bool interstitialReady;
        std::size_t fails;
    };
    for (const Case& c : {Case{"interstitials bought off", true, true, 0},
                          Case{"after an interstitial", false, true, 0},
                          Case{"no interstitial ready", false, false, 1}}) {
        SCOPED_TRACE(c.name);
        sdk_->ClearCalls();
        Configure({{"interstitial", {{"ready", c.interstitialReady}}}});
        BootQuiet();
        UIBase::playerData.iscp = c.iscp;
        UIBase::playerData.diyLuck = {1, 1, 1};
        // The design has to exist before the chooser opens and selects template 3, because putOn
        // is offered only for a saved design.
        WriteDesign(3);
        OpenChooser();
        Select(3);
        TapIn(UIPanelType::UIDIY, "bg/putOn");
        // With iscp set the doll is dressed by the next frame. Otherwise an interstitial is asked
        // for first, and the extra 0.4 s lets the dressing go ahead even when none is ready.
        if (c.iscp) {
            Step();
        } else {
            Settle();
            StepSeconds(0.4);
        }

        EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIDIY), nullptr);
        ASSERT_NE(Screen(), nullptr);
        EXPECT_TRUE(Screen()->activeSelf());
        eng::Image* dress = Doll().Layer(ModelType::Dress);
        EXPECT_TRUE(dress->gameObject().activeSelf());
        ASSERT_TRUE(dress->sprite && dress->sprite->texture);
        EXPECT_EQ(dress->sprite->texture->width, 1080);
        EXPECT_EQ(dress->sprite->texture->height, 1920);
        EXPECT_EQ(CallsWith("InterstitialIsReady", "DIYputonInsert"), c.iscp ? 0u : 1u);
        EXPECT_EQ(CallsWith("Event", "DIY_putonInsert_fail"), c.fails);
        ShutdownAndWipe();
    }
}

TEST_F(UIDIYTest, CreateOpensTheEditorAndGivingUpComesBackHere) {
    BootQuiet();
    OpenChooser();
    Select(1);
    TapIn(UIPanelType::UIDIY, "bg/make");
    Step();
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIDIY), nullptr);
    ASSERT_NE(UIBase::GetPanel<UIDIYDye>(UIPanelType::UIDIYDye), nullptr);
    // The editor's number counts from 1, so the chooser's selection 0 arrives as 1.
    EXPECT_EQ(UIBase::GetPanel<UIDIYDye>(UIPanelType::UIDIYDye)->SuitIndex, 1);

    // Back, then close the dialog: the editor and its work stay.
    TapIn(UIPanelType::UIDIYDye, "backBtn");
    Step();
    auto* tips = UIBase::GetPanel<UIDiyTips>(UIPanelType::UIDiyTips);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->jieshao->text, "Wanna give up this design?");
    TapIn(UIPanelType::UIDiyTips, "bg/close");
    Step();
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIDiyTips), nullptr);
    ASSERT_NE(UIBase::GetPanelObject(UIPanelType::UIDIYDye), nullptr);

    // Back, then sure: the chooser again, nothing selected, no editor left.
    TapIn(UIPanelType::UIDIYDye, "backBtn");
    Step();
    TapIn(UIPanelType::UIDiyTips, "bg/sure");
    Step();
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIDIYDye), nullptr);
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIDiyTips), nullptr);
    ASSERT_NE(UIBase::GetPanel<UIDIY>(UIPanelType::UIDIY), nullptr);
    // The chooser was closed when the editor opened, so this is a new one, and it does not
    // remember the earlier choice.
    EXPECT_EQ(UIBase::GetPanel<UIDIY>(UIPanelType::UIDIY)->seletInt, -1);
}

}  // namespace
