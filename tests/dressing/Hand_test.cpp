#include <gtest/gtest.h>

#include <cmath>

#include "diy_fixture.h"
#include "dressing/Hand.h"
#include "dressing/UIDIYDye.h"
#include "platform/ui/event_system.h"

namespace {

using dressingtest::DiyTest;

class HandTest : public DiyTest {
protected:
    static bool Showing(UIDIYDye& editor) { return editor.hand->activeSelf(); }
    static Hand& HandOf(UIDIYDye& editor) { return *editor.hand->GetComponent<Hand>(); }
    static void ExpectNear(eng::Vec3 a, eng::Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 0.5f);
        EXPECT_NEAR(a.y, b.y, 0.5f);
    }
    // A spot of the editor with nothing to press: the background at the top.
    static eng::Vec2 Background() { return {540, 1880}; }
};

TEST_F(HandTest, TheHandShowsAfterThreeIdleSecondsAndAnyTouchHidesIt) {
    BootQuiet();
    UIDIYDye& editor = OpenEditor(0);
    EXPECT_FALSE(Showing(editor));
    StepSeconds(3.1);
    EXPECT_TRUE(Showing(editor));

    // A finger held down keeps it hidden however long it stays.
    eng::EventSystem::PointerDown(Background().x, Background().y);
    StepSeconds(6);
    EXPECT_FALSE(Showing(editor));
    eng::EventSystem::PointerUp(Background().x, Background().y);
    StepSeconds(2.8);
    EXPECT_FALSE(Showing(editor));
    StepSeconds(0.4);
    EXPECT_TRUE(Showing(editor));
}

TEST_F(HandTest, ThePaintHintSwipesAndATouchSendsTheHandHomeAtOnce) {
    BootQuiet();
    UIDIYDye& editor = OpenEditor(0);
    Hand& hand = HandOf(editor);
    const eng::Vec3 home = hand.pos;
    EXPECT_EQ(editor.hand->transform().localPosition(), home);
    ASSERT_TRUE(StepUntil([&] { return Showing(editor); }, 3.5));
    StepSeconds(0.5);
    // Mid-swipe: x has reached 91 and y is on its way to 50.
    const eng::Vec3 mid = editor.hand->transform().localPosition();
    EXPECT_NEAR(mid.x, 91, 1.0f);
    EXPECT_GT(mid.y, home.y);
    EXPECT_LT(mid.y, 50);
    eng::EventSystem::PointerDown(Background().x, Background().y);
    Step();
    EXPECT_FALSE(Showing(editor));
    EXPECT_EQ(editor.hand->transform().localPosition(), home);
    eng::EventSystem::PointerUp(Background().x, Background().y);
    Step();
    // Shown again, the swipe starts from home and, round after round, comes back to it.
    ASSERT_TRUE(StepUntil([&] { return Showing(editor); }, 3.5));
    ExpectNear(editor.hand->transform().localPosition(), home);
    StepSeconds(1.0);
    EXPECT_GT(editor.hand->transform().localPosition().y, home.y + 20);
    StepSeconds(0.5);
    ExpectNear(editor.hand->transform().localPosition(), home);
}

TEST_F(HandTest, TheStickerHintTapsTheSecondButtonUntilAStickerIsPlaced) {
    BootQuiet();
    UIDIYDye& editor = OpenEditor(0);
    TapIn(UIPanelType::UIDIYDye, "nextBtn");
    Step();
    eng::SceneObject* second = editor.content->GetChild(1);
    ASSERT_NE(second, nullptr);
    StepSeconds(3.2);
    ASSERT_TRUE(Showing(editor));
    ExpectNear(editor.hand->transform().position(), second->transform().position() + eng::Vec3{80, -80, 0});
    EXPECT_FALSE(HandOf(editor).trf1->activeSelf());

    // With a sticker placed, the hand drags it between the two arrows.
    Tap(ItemButton(editor, 1));
    eng::SceneObject* sticker = UIDIYDye::SelectItrem.Get();
    ASSERT_NE(sticker, nullptr);
    StepSeconds(3.2);
    ASSERT_TRUE(Showing(editor));
    const eng::Vec3 c = sticker->transform().position();
    EXPECT_TRUE(HandOf(editor).trf1->activeSelf());
    ExpectNear(HandOf(editor).trf1->transform().position(), c - eng::Vec3{100, 0, 0});
    ExpectNear(HandOf(editor).trf2->transform().position(), c + eng::Vec3{100, 0, 0});
    EXPECT_NEAR(editor.hand->transform().position().y, c.y - 80, 0.5f);

    // The sticker dropped off the paper and gone: back to the second button.
    const eng::Vec2 off = PaperToScreen(editor, {float(editor.mWidth), 0});
    editor.ItemUp(*sticker, off);
    StepSeconds(2.5);
    ASSERT_FALSE(UIDIYDye::SelectItrem);
    ASSERT_TRUE(Showing(editor));
    ExpectNear(editor.hand->transform().position(), second->transform().position() + eng::Vec3{80, -80, 0});
    EXPECT_FALSE(HandOf(editor).trf1->activeSelf());
}

}  // namespace
