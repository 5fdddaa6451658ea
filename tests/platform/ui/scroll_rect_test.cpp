/*
 * Drives a vertical scroll view with simulated touches and checks where its content ends up and
 * which row, if any, got the tap. The fixture builds the view; each test then moves the content or
 * sends pointer events, and runs frames so that layout and scrolling catch up. The row buttons
 * write to the shared `clicks`, which the tests read through `Clicked()`. The content's y doubles
 * as the scrolled distance: 0 at the top, 600 at the end (1000 of rows less the 400 viewport).
 */
#include "platform/ui/scroll_rect.h"

#include "tests/platform/ui/ui_fixture.h"

namespace eng::uitest {
namespace {

// A 400x400 scroll view at the screen centre (viewport y from 760 to 1160) over a column of
// ten 400x100 rows, each a button counting its taps.
class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SceneObject* view = &Graphic(canvasObject, "Scroll View", {0, 0}, {400, 400})->gameObject();
        scroll = view->AddComponent<ScrollRect>();
        SceneObject* viewport = Box(view, "Viewport", {0, 0}, {0, 0});
        viewport->transform().Stretch();
        viewport->AddComponent<RectMask2D>();
        content = Box(viewport, "Content", {0, 0}, {0, 0});
        Transform& ct = content->transform();
        // Anchored along the viewport's top edge with its pivot there, the content grows
        // downwards, and a positive y scrolls it up by that many pixels.
        ct.anchorMin = {0, 1};
        ct.anchorMax = {1, 1};
        ct.pivot = {0.5f, 1};
        auto* grid = content->AddComponent<GridLayoutGroup>();
        grid->cellSize = {400, 100};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 1;
        content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        clicks.assign(10, 0);
        for (int i = 0; i < 10; ++i) {
            // The 10x10 size is a placeholder: the grid gives each row its 400x100 cell.
            auto* b = Graphic(content, "Row" + std::to_string(i), {0, 0}, {10, 10})->gameObject().AddComponent<Button>();
            b->onClick.AddListener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
        }
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->horizontal = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        scroll->inertia = false;
        // Lays the rows out, so the content has its fitted height before a test starts.
        Step();
    }
    float ContentY() const { return content->transform().anchoredPosition.y; }
    int Clicked() const {
        // Reports the lowest tapped row, so old counts must be cleared before each tap, as
        // `TapRow` does; -1 means no row was hit.
        for (std::size_t i = 0; i < clicks.size(); ++i)
            if (clicks[i]) return static_cast<int>(i);
        return -1;
    }
    void TapRow(Vec2 p) {
        clicks.assign(10, 0);
        Tap(p);
    }

    ScrollRect* scroll = nullptr;
    SceneObject* content = nullptr;
    std::vector<int> clicks;
};

TEST_F(ScrollRectTest, ContentFitsItsRowsAndRowsOutsideTheViewportCannotBeTapped) {
    EXPECT_FLOAT_EQ(content->transform().RectSize().y, 1000);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Unscrolled, row i spans y 1060-100i to 1160-100i, so 1110 falls in row 0 and 800 in row 3
    // (760..860).
    TapRow({540, 1110});
    EXPECT_EQ(Clicked(), 0);
    TapRow({540, 800});
    EXPECT_EQ(Clicked(), 3);
    // Scrolled by 50, row 4 spans y 710..810 but only its top 50 show above the viewport's
    // bottom edge at 760.
    content->transform().anchoredPosition.y = 50;
    Step();
    TapRow({540, 740});
    EXPECT_EQ(Clicked(), -1);
    TapRow({540, 780});
    EXPECT_EQ(Clicked(), 4);
}

TEST_F(ScrollRectTest, DragMovesTheContentInsteadOfClicking) {
    Drag({540, 900}, {540, 1100});
    EXPECT_FLOAT_EQ(ContentY(), 200);
    EXPECT_EQ(Clicked(), -1) << "the pressed row lost its click to the drag";
    TapRow({540, 1110});
    // Scrolled by 200, row 2 has moved from 860..960 to 1060..1160, where row 0 used to be.
    EXPECT_EQ(Clicked(), 2);

    Drag({540, 800}, {540, 1900});  // past the end: clamped at the last row
    EXPECT_FLOAT_EQ(ContentY(), 600);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);
    // 800 down from 600 would give -200; clamping stops it at the top.
    Drag({540, 1100}, {540, 300});
    EXPECT_FLOAT_EQ(ContentY(), 0);

    scroll->SetVerticalNormalizedPosition(0.5f);
    // Position 1 is the top and 0 the end, so 0.5 is half of the 600 range.
    EXPECT_FLOAT_EQ(ContentY(), 300);
}

TEST_F(ScrollRectTest, ElasticOvershootSpringsBackAndInertiaCarriesOn) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    EventSystem::PointerDown(540, 1000);
    Step();
    EventSystem::PointerMove(540, 900);
    Step();
    EventSystem::PointerMove(540, 800);
    Step();
    const float overshoot = ContentY();
    EXPECT_LT(overshoot, 0);
    EXPECT_GT(overshoot, -200) << "an overshoot shows less than the finger moved";
    EventSystem::PointerUp(540, 800);
    Step(60);
    EXPECT_NEAR(ContentY(), 0, 0.5);

    scroll->inertia = true;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({540, 800}, {540, 900}, 4);
    const float released = ContentY();
    // The finger is up, so movement in these ten frames comes from inertia alone.
    Step(10);
    EXPECT_GT(ContentY(), released + 1) << "still moving after the release";
    Step(300);
    EXPECT_FLOAT_EQ(scroll->velocity.y, 0);
}

}  // namespace
}  // namespace eng::uitest
