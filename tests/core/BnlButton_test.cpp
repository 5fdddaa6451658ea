/*
 * Taps simulated buttons and masked images on a canvas and checks which taps count. The button
 * tests share one counter, `fired`, which a listener on each new button raises, so a test compares
 * that counter with the firings it expects. The mask tests fire no events: they ray-cast single
 * points and look at which of two stacked objects catches them. In both halves a frame is stepped
 * after building widgets, before the first tap or ray.
 */
#include "core/BnlButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/AlphaButtonClickMask.h"
#include "platform/engine/resources.h"
#include "platform/ui/image.h"
#include "tests/core/widget_test_support.h"

namespace {

using eng::Vec2;

// Middle of the 1080 x 1920 screen, which is where a box with offset {0, 0} sits.
constexpr Vec2 kCentre{540, 960};

class BnlButtonTest : public widgettest::WidgetTest {
protected:
    // The listener adds to the fixture's counter, so firings can still be read after the button is
    // destroyed.
    BnlButton* MakeButton() {
        eng::SceneObject* o = Box(canvasObject, "Btn", {0, 0}, {200, 100});
        o->AddComponent<eng::Image>();
        auto* b = o->AddComponent<BnlButton>();
        b->onClick().AddListener([this] { ++fired; });
        Step();
        return b;
    }
    int fired = 0;
};

// One button set-up and a series of taps: one tap at the start plus one for each gap, so two gaps
// mean three taps.
struct TapCase {
    const char* what;
    bool onlyOnce;
    float repeatInterval;
    std::vector<float> gaps;  // seconds from one tap's release to the next
    int expected;
    bool interactable = true;
    eng::InputButton button = eng::InputButton::Left;
};

// The interval runs from the last firing, not from the last tap. With taps at 0, 0.3 and 0.6 s and
// an interval of 0.5 s, the second is refused and does not restart the wait, so the third fires
// and the count is 2.
TEST_F(BnlButtonTest, RefusesTapsAsItsSettingsSay) {
    const TapCase cases[] = {
        {"two taps within 0.3 s, interval 0.5", false, 0.5f, {0.3f}, 1},
        {"two taps 0.6 s apart, interval 0.5", false, 0.5f, {0.6f}, 2},
        {"three taps 0.3 s apart: the third is 0.6 s after the firing", false, 0.5f, {0.3f, 0.3f}, 2},
        {"onlyOnce, second tap much later", true, 0, {5.0f}, 1},
        {"no limits", false, 0, {0.05f, 0.05f}, 3},
        {"not interactable", false, 0, {0.1f}, 0, false},
        {"secondary button", false, 0, {0.1f}, 0, true, eng::InputButton::Right},
    };
    // Each case gets a new button, so a spent onlyOnce or a recent firing can't leak into the next
    // case.
    for (const TapCase& c : cases) {
        BnlButton* b = MakeButton();
        b->onlyOnce = c.onlyOnce;
        b->repeatInterval = c.repeatInterval;
        b->interactable = c.interactable;
        fired = 0;
        // The first tap comes right after start-up: nothing fired yet, so no interval applies.
        Tap(kCentre, c.button);
        for (float gap : c.gaps) {
            // The wait is one long frame, shortened by the tap's own two frames: for 0.3 s it is
            // 0.267 s plus 0.033 s. A gap must therefore exceed 2/60 s; the smallest here, 0.05 s,
            // leaves one frame.
            Step(1, gap - 2.0f / 60);  // a tap takes two frames up to its release
            Tap(kCentre, c.button);
        }
        EXPECT_EQ(fired, c.expected) << c.what;
        // All buttons share the same spot, so the old one has to be gone before the next case taps
        // there.
        engine().Destroy(&b->gameObject());
        Step();
    }
}

// Submitting needs no pointer: the click fires within the call, while the tint is checked a frame
// later. The 0.12 s run then outlasts the 0.1 s fade.
TEST_F(BnlButtonTest, SubmitFiresAndShowsThePressedTintForTheFadeDuration) {
    BnlButton* b = MakeButton();
    b->colors.fadeDuration = 0.1f;
    auto* graphic = b->gameObject().GetComponent<eng::Image>();
    eng::BaseEventData submit;
    b->OnSubmit(submit);
    EXPECT_EQ(fired, 1);
    Step();
    EXPECT_EQ(graphic->stateTint, b->colors.pressedColor);
    Run(0.12);
    EXPECT_EQ(graphic->stateTint, b->colors.normalColor);
}

// An 8 x 8 picture whose quadrants carry one alpha byte each, under a 400 x 400 image at
// the screen centre, above a full-screen image that catches what passes through.
class AlphaMaskTest : public widgettest::WidgetTest {
protected:
    // The limit of a tenth is 25.5 on the byte scale, so 25 and 26 are the closest values on
    // either side of it.
    static constexpr int kTopLeft = 0, kTopRight = 25, kBottomLeft = 26, kBottomRight = 51;

    // The full-screen box is created first and so lies underneath. A point the mask refuses then
    // reports `below` instead of nothing, which tells a refusal apart from a ray that missed both.
    AlphaMaskTest() {
        below = Box(canvasObject, "Below", {0, 0}, {1080, 1920});
        below->AddComponent<eng::Image>();
        masked = Box(canvasObject, "Masked", {0, 0}, {400, 400});
        image = masked->AddComponent<eng::Image>();
        masked->AddComponent<AlphaButtonClickMask>();
    }

    // Row 0 is the top of the picture, while screen y grows upwards, so the quadrant with y < 4 is
    // tested at screen y 1060 and the other at 860.
    std::shared_ptr<eng::Sprite> QuadrantSprite() {
        auto tex = std::make_shared<eng::Texture>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int a = y < 4 ? (x < 4 ? kTopLeft : kTopRight) : (x < 4 ? kBottomLeft : kBottomRight);
                std::uint8_t* p = tex->pixels.data() + (y * 8 + x) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(a);
            }
        auto s = std::make_shared<eng::Sprite>();
        s->texture = tex;
        s->w = s->h = 8;
        s->sourceSize = {8, 8};
        return s;
    }

    eng::SceneObject* Hit(Vec2 p) { return eng::EventSystem::Raycast(p).gameObject.Get(); }

    eng::SceneObject* below = nullptr;
    eng::SceneObject* masked = nullptr;
    eng::Image* image = nullptr;
};

// The image spreads 8 pixels over 400 units, 50 each. The point {640, 860} is 300 right of its
// left edge and 300 below its top, which gives pixel (6, 6), well inside the bottom-right
// quadrant.
TEST_F(AlphaMaskTest, TapsHitOnlyWhereThePictureIsMoreThanATenthOpaque) {
    image->sprite = QuadrantSprite();
    Step();
    const struct {
        Vec2 at;
        int alphaByte;
        bool hits;
    } cases[] = {
        {{440, 1060}, kTopLeft, false},      // fully transparent
        {{640, 1060}, kTopRight, false},     // 25/255, just under 0.1
        {{440, 860}, kBottomLeft, true},     // 26/255, just over
        {{640, 860}, kBottomRight, true},    // 0.2
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hit(c.at), c.hits ? masked : below) << "alpha byte " << c.alphaByte;
    EXPECT_EQ(LogCount("readbale"), 0);
}

TEST_F(AlphaMaskTest, TrimmedSpriteMapsTapsIntoItsUntrimmedFrame) {
    // The 8 x 8 picture is the right half of a 16 x 8 frame; the cut-off left half is clear.
    auto s = QuadrantSprite();
    s->sourceSize = {16, 8};
    s->trimOffset = {8, 0};
    image->sprite = s;
    // The 16 x 8 frame now covers 800 x 400, again 50 units a pixel, with its left edge at x =
    // 140. A tap at x = 340 falls in frame column 4, left of the offset 8; x = 640 falls in column
    // 10, which is column 2 of the picture.
    masked->transform().sizeDelta = {800, 400};
    Step();
    EXPECT_EQ(Hit({340, 860}), below) << "the trimmed-away margin";
    EXPECT_EQ(Hit({640, 860}), masked) << "bottom-left quadrant of the picture, alpha 26";
    EXPECT_EQ(Hit({640, 1060}), below) << "top-left quadrant, alpha 0";
}

TEST_F(AlphaMaskTest, ImageWithoutReadablePictureLogsAndLetsTapsThrough) {
    auto unreadable = std::make_shared<eng::Sprite>();
    unreadable->texture = std::make_shared<eng::Texture>();  // no pixels
    unreadable->w = unreadable->h = 8;
    image->sprite = unreadable;
    Step();
    EXPECT_EQ(Hit(kCentre), below);
    EXPECT_EQ(LogCount("AlphaButtonClickMask: the pixels of texture"), 1);

    image->sprite = nullptr;
    EXPECT_EQ(Hit(kCentre), below);
    // This box lies over Masked, whose sprite is still null, so the ray must pass both masks to
    // reach `below`.
    eng::SceneObject* bare = Box(canvasObject, "Bare", {0, 0}, {400, 400});
    bare->AddComponent<eng::Image>();
    bare->AddComponent<AlphaButtonClickMask>();
    Step();
    EXPECT_EQ(Hit(kCentre), below);
    EXPECT_EQ(LogCount("This script need an Image with a readbale Texture2D to work."), 2);
}

}  // namespace
