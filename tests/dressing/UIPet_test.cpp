/*
 * Plays presses, drags and typing against stickers on the main screen's stage and checks
 * selection, size, place and deletion. Place takes a sticker from a palette tab, PointIn and
 * CentreOf turn parts of it into screen points, and Drag or TapAt sends the input there. The
 * delete button and its rest position are static members of UIMain shared by the stickers, so its
 * slides must be given time to finish before its place is checked. Screen points go stale when a
 * sticker or the button moves, and are taken again after such a change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "dressing/UICommonMove.h"
#include "dressing/UIPet.h"
#include "main_fixture.h"
#include "platform/ui/input_field.h"

namespace {

using maintest::MainTest;

class StickerTest : public MainTest {
protected:
    // A new sticker from a palette cell, e.g. ("Pets", "19.1").
    eng::SceneObject* Place(const std::string& tab, const std::string& cell) {
        // The tab comes first because its cells exist only while it is listed. On a failure the
        // caller gets null, so each test that goes on to use the sticker asserts on it.
        ShowTabNow(tab);
        eng::SceneObject* o = At("di_bg/Scroll View/Viewport/Content/" + cell);
        EXPECT_NE(o, nullptr) << cell;
        if (!o) return nullptr;
        Tap(o);
        Step();  // its first frame
        return Stickers().empty() ? nullptr : Stickers().back();
    }
    bool Selected(eng::SceneObject* sticker) { return sticker->FindChild("Select")->activeSelf(); }
    // Screen point at a fraction of a rect, from its lower left corner.
    eng::Vec2 PointIn(eng::SceneObject& o, float fx, float fy) {
        // Corner 0 is the lower left and corner 2 the upper right. Interpolating between those two
        // is right only while the rect is not rotated.
        eng::Vec2 c[4];
        o.transform().GetWorldCorners(c);
        return ScreenOf(o, {c[0].x + (c[2].x - c[0].x) * fx, c[0].y + (c[2].y - c[0].y) * fy});
    }
    // Drags from `from` by `steps` moves of `delta` screen pixels, then lets go.
    void Drag(eng::Vec2 from, eng::Vec2 delta, int steps) {
        Press(from);
        // Positions are counted from the start point, so no rounding adds up. With a delta of (2,
        // 0) and 130 steps the pointer ends 260 pixels to the right, and the release happens at
        // that same point without adding a move.
        for (int i = 1; i <= steps; ++i) Move(from + delta * static_cast<float>(i));
        Release(from + delta * static_cast<float>(steps));
    }
};

TEST_F(StickerTest, TheHandleScalesWithinBoundsAndTurnsOneDegreePerDragEvent) {
    BootMain();
    eng::SceneObject* sticker = Place("Pets", "19.1");
    ASSERT_NE(sticker, nullptr);
    // The handle sits under Select, which is inactive until the sticker is selected.
    TapAt(CentreOf(*sticker->FindChild("image")));
    ASSERT_TRUE(Selected(sticker));
    auto* pet = sticker->GetComponent<UIPet>();

    struct Case {
        const char* what;
        float dx;
        float scale;
    };
    // The drag starts past the threshold; after that every move is one step. Straight
    // sideways never goes up, so every step turns the same way.
    for (const Case& c : {Case{"right", 2, 1.51f}, Case{"left", -2, 0.49f}}) {
        SCOPED_TRACE(c.what);
        // Both cases use the same sticker, so the scale and angle left by the first one are
        // undone. The handle moves with them, which is why its centre is taken afterwards.
        sticker->transform().localScale = {1, 1, 1};
        sticker->transform().localEulerZ = 0;
        const eng::Vec2 handle = CentreOf(*sticker->FindChild("Select/Button"));
        Drag(handle, {c.dx, 0}, 130);
        EXPECT_NEAR(sticker->transform().localScale.x, c.scale, 0.006f);
        // Of the 130 moves of 2 pixels, about five go into passing the drag threshold, and the
        // remaining 125 or so turn one degree each. The scale has stopped at its bound by then
        // while the turning goes on.
        EXPECT_NEAR(sticker->transform().localEulerZ, -125, 1.0f);
        // The release reached the handle: the next drag starts afresh.
        EXPECT_EQ(pet->curPos, eng::Vec2(0, 0));
    }

    // The handle button mirrors itself over time by changing the sign of its x scale; one second
    // must leave it on the opposite side.
    const float flip = sticker->FindChild("Select/Button")->transform().localScale.x;
    StepSeconds(1);
    EXPECT_EQ(sticker->FindChild("Select/Button")->transform().localScale.x, -flip);
}

TEST_F(StickerTest, PressesCountOnlyWhereThePictureIsOpaque) {
    BootMain();
    eng::SceneObject* sticker = Place("Pets", "19.1");
    ASSERT_NE(sticker, nullptr);
    eng::SceneObject& picture = *sticker->FindChild("image");
    const eng::Sprite& sprite = *picture.GetComponent<eng::Image>()->sprite;
    // Makes sure the picture suits the test. Pixel rows run downwards within the packed rect, so y
    // + h - 2 is near the bottom and this is the lower left corner, the one that the fractions
    // 0.01, 0.01 hit below.
    ASSERT_LT(sprite.texture->GetPixel(sprite.x + 1, sprite.y + sprite.h - 2).a, 0.2f);  // corner
    ASSERT_GT(sprite.texture->GetPixel(sprite.x + sprite.w / 2, sprite.y + sprite.h / 2).a, 0.2f);

    TapAt(PointIn(picture, 0.01f, 0.01f));
    EXPECT_FALSE(Selected(sticker));
    TapAt(PointIn(picture, 0.5f, 0.5f));
    EXPECT_TRUE(Selected(sticker));
    // A press on the transparent corner goes through to the stage, which deselects.
    TapAt(PointIn(picture, 0.01f, 0.01f));
    EXPECT_FALSE(Selected(sticker));
}

// The picture's rows run top-down while the rect's fractions run bottom-up: a point whose
// mirror image across the middle row is transparent tells the two apart.
TEST_F(StickerTest, APressHitsThePictureRightSideUp) {
    BootMain();
    eng::SceneObject* sticker = Place("Pets", "19.1");
    ASSERT_NE(sticker, nullptr);
    eng::SceneObject& picture = *sticker->FindChild("image");
    const eng::Sprite& sprite = *picture.GetComponent<eng::Image>()->sprite;
    // The rect shows the untrimmed picture, so fractions are taken of the source size. The packed
    // size stands in when no source size is set.
    const float fullW = sprite.sourceSize.x > 0 ? sprite.sourceSize.x : static_cast<float>(sprite.w);
    const float fullH = sprite.sourceSize.y > 0 ? sprite.sourceSize.y : static_cast<float>(sprite.h);
    // Alpha around the picture pixel at rect fractions (fx, fy): the least and the most of a
    // 5x5 block, 0 outside the packed rect.
    auto alphaRange = [&](float fx, float fy) {
        const int cx = static_cast<int>(fx * fullW - sprite.trimOffset.x);
        // Flips the fraction to count from the top, then takes off the rows that were trimmed
        // away. With a full height of 200, a trim of 10 and fy = 0.25 this gives 150 - 10 = 140.
        const int cy = static_cast<int>((1 - fy) * fullH - sprite.trimOffset.y);
        // Starting at the opposite extremes lets the first sample set both values.
        float lo = 1, hi = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = cx + dx, y = cy + dy;
                const bool inside = x >= 0 && y >= 0 && x < sprite.w && y < sprite.h;
                const float a = inside ? sprite.texture->GetPixel(sprite.x + x, sprite.y + y).a : 0.0f;
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
        return std::pair{lo, hi};
    };
    // A negative fx means that no point was found yet; it also ends both loops as soon as one is.
    float fx = -1, fy = -1;
    for (int j = 1; j < 40 && fx < 0; ++j)
        for (int i = 1; i < 40 && fx < 0; ++i) {
            const float x = i / 40.0f, y = j / 40.0f;
            // Demanding a whole clear or opaque block leaves two pixels of slack on each side, so
            // rounding between screen and picture cannot change the outcome.
            if (alphaRange(x, y).first > 0.9f && alphaRange(x, 1 - y).second < 0.05f) fx = x, fy = y;
        }
    ASSERT_GE(fx, 0) << "the picture has an opaque point whose mirror is clear";

    // The clear point is tapped first, while nothing is selected. If the rows were read upside
    // down, this tap would already select the sticker.
    TapAt(PointIn(picture, fx, 1 - fy));
    EXPECT_FALSE(Selected(sticker)) << "the clear mirror point";
    TapAt(PointIn(picture, fx, fy));
    EXPECT_TRUE(Selected(sticker)) << "the opaque point";
}

TEST_F(StickerTest, LettingGoOverTheDeleteButtonDeletesAndBesideItDoesNot) {
    BootMain();
    eng::Image& del = *UIMain::Delete.Get();
    struct Case {
        float dx, dy;
        bool deleted;
    };
    // The offsets bracket the edges of the area that deletes: 40 to the left still counts and 60
    // does not, 190 below still counts and 210 above does not.
    for (const Case& c : {Case{-40, 150, true}, Case{-60, 0, false}, Case{0, -190, true}, Case{0, 210, false}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        eng::SceneObject* sticker = Place("Prop", "22.1");
        ASSERT_NE(sticker, nullptr);
        const eng::Vec2 from = CentreOf(*sticker->FindChild("image"));
        Press(from);
        StepSeconds(0.6);  // the delete button has slid out
        EXPECT_NEAR(del.transform().localPosition().x, UIMain::deleteRest.x - 100, 0.01f);
        const eng::Vec3 d = del.transform().position();
        // Measured from where the button stands after sliding out, so this must follow the wait.
        const eng::Vec2 target = ScreenOf(del.gameObject(), {d.x + c.dx, d.y + c.dy});
        for (int i = 1; i <= 10; ++i) Move(from + (target - from) * (i / 10.0f));
        // The lid shows what letting go would do, so the picture has to change before the release.
        EXPECT_EQ(del.sprite->name, c.deleted ? "trash_open" : "trash");
        Release(target);
        Step();
        EXPECT_EQ(Stickers().empty(), c.deleted);
        EXPECT_EQ(del.sprite->name, "trash");
        StepSeconds(0.6);
        EXPECT_NEAR(del.transform().localPosition().x, UIMain::deleteRest.x, 0.01f);
        // Removes the sticker that survived a miss; otherwise the next case could not tell by an
        // empty stage that its own was deleted.
        Panel().Clean();
        Step();
    }
}

// The button's rest is one fixed position. A sticker that took the button's place at its own
// creation for the rest would send it back to a point halfway along the slide.
TEST_F(StickerTest, AStickerMadeWhileTheDeleteButtonSlidesSendsItHomeToItsRest) {
    BootMain();
    eng::SceneObject* first = Place("Prop", "22.1");
    ASSERT_NE(first, nullptr);
    const eng::Vec2 at = CentreOf(*first->FindChild("image"));
    Press(at);
    StepSeconds(0.6);
    Release(at);
    // The button is on its way back when the next sticker is made.
    Tap(At("di_bg/Scroll View/Viewport/Content/22.2"));
    eng::SceneObject* second = Stickers().back();
    ASSERT_NE(second, first);
    StepSeconds(0.6);
    // This press and release make the second sticker send the button out and home again.
    TapAt(CentreOf(*second->FindChild("image")));
    StepSeconds(0.6);
    EXPECT_NEAR(UIMain::Delete->transform().localPosition().x, UIMain::deleteRest.x, 0.01f);
}

TEST_F(StickerTest, ADeselectedChatBubbleTakesTypingOnlyOnceSelectedAgain) {
    BootMain();
    eng::SceneObject* bubble = Place("Chatbox", "23.1");
    ASSERT_NE(bubble, nullptr);
    eng::SceneObject& face = *bubble->FindChild("InputField");
    EXPECT_FALSE(bubble->FindChild("image")->activeSelf());
    auto* field = face.GetComponent<eng::InputField>();

    TapMain("bg");  // the stage deselects every sticker
    EXPECT_FALSE(field->enabled());
    // Typed text goes to whichever field takes input. The frame after it gives a field the chance
    // to pick it up, so the empty text is a real result and not just an early look.
    eng::EventSystem::TextInput("lost");
    Step();
    EXPECT_EQ(field->text(), "");

    TapAt(CentreOf(face));
    EXPECT_TRUE(Selected(bubble));
    eng::EventSystem::TextInput("Hello");
    Step();
    EXPECT_EQ(field->text(), "Hello");

    // The bubble drags like any sticker.
    const eng::Vec2 from = CentreOf(face);
    Drag(from, {-6, -6}, 10);
    // Ten moves of -6 make -60. The sticker covers the full distance, including the pixels spent
    // on passing the drag threshold.
    EXPECT_NEAR(CentreOf(*bubble).x, from.x - 60, 1.0f);
}

TEST_F(StickerTest, APictureWithoutReadablePixelsStopsTakingPresses) {
    BootMain();
    eng::SceneObject* sticker = Place("Pets", "19.1");
    ASSERT_NE(sticker, nullptr);
    eng::SceneObject& picture = *sticker->FindChild("image");
    // A copy, so that the atlas's own sprite keeps its texture for others that use it.
    auto unreadable = std::make_shared<eng::Sprite>(*picture.GetComponent<eng::Image>()->sprite);
    unreadable->texture = std::make_shared<eng::Texture>();
    picture.GetComponent<eng::Image>()->sprite = unreadable;

    TapAt(CentreOf(picture));
    EXPECT_FALSE(Selected(sticker));
    // The first press finds the pixels unreadable and takes the press component off the picture,
    // so the second tap has nothing to answer it.
    EXPECT_EQ(picture.GetComponent<UICommonMove>(), nullptr);
    EXPECT_GE(log_.Count("UICommonMove: cannot read the pixels"), 1);
    TapAt(CentreOf(picture));
    EXPECT_FALSE(Selected(sticker));
}

TEST_F(StickerTest, AStageOfStickersLooksRight) {
    WithRenderer();
    // Saved before the boot, so that the main screen starts with this doll in its record.
    SaveDoll(0, "Anna");
    BootMain();
    ShowTabNow("Background");
    Tap(At("di_bg/Scroll View/Viewport/Content/20.4"));
    ShowTabNow("Effect");
    Tap(At("di_bg/Scroll View/Viewport/Content/21.1"));
    Place("Pets", "19.2");
    eng::SceneObject* bubble = Place("Chatbox", "23.2");
    ASSERT_NE(bubble, nullptr);
    // Moved before its centre is taken for the tap, and away from the pet so that both show in the
    // picture.
    bubble->transform().SetLocalPosition({-250, 450, 0});
    TapAt(CentreOf(*bubble->FindChild("InputField")));
    eng::EventSystem::TextInput("Hi!");
    Step();
    ShowTabNow("Dressup");
    Shot("main_stage.png");
}

}  // namespace
