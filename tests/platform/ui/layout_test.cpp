#include <cmath>

#include "platform/ui/rect_geometry.h"
#include "tests/platform/ui/ui_fixture.h"

namespace eng::uitest {
namespace {

class LayoutTest : public UiTest {
protected:
    // World rect (axis-aligned) of an object from the engine's own transform maths.
    static Rect WorldRect(const SceneObject& o) {
        Vec2 c[4];
        o.transform().GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

TEST_F(LayoutTest, GridPlacesCellsRowByRowInsideThePadding) {
    // A 400-wide panel at the screen centre.
    SceneObject* panel = Box(canvasObject, "Grid", {0, 0}, {400, 300});
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->padding = {5, 0, 7, 0};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    for (int i = 0; i < 7; ++i) Box(panel, "Cell" + std::to_string(i), {0, 0}, {1, 1});
    Box(panel, "Hidden", {0, 0}, {1, 1})->SetActive(false);  // inactive children take no cell
    panel->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Step();

    // The fitter shrinks the panel around its centre to 7 + 3 rows of 50 + 2 gaps of 5 = 167.
    const float left = 340, top = 960 + 167 / 2.0f;
    struct Case {
        int index;
        float x, y;  // from the panel's top left, y down
    } cases[] = {{0, 5, 7}, {1, 115, 7}, {2, 225, 7}, {3, 5, 62}, {6, 5, 117}};
    for (const Case& c : cases) {
        const Rect r = WorldRect(*panel->GetChild(static_cast<std::size_t>(c.index)));
        EXPECT_FLOAT_EQ(r.x, left + c.x) << "cell " << c.index;
        EXPECT_FLOAT_EQ(r.y + r.h, top - c.y) << "cell " << c.index;
        EXPECT_FLOAT_EQ(r.w, 100);
        EXPECT_FLOAT_EQ(r.h, 50);
    }
    EXPECT_FLOAT_EQ(panel->transform().RectSize().y, 167);
}

// The reference is 1080x1920 portrait; a 16:9 landscape screen scales by its width (match 0)
// or its height (match 1), and the root canvas takes the screen's size in canvas units.
TEST_F(LayoutTest, ScalerMatchesWidthOrHeight) {
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1080, 1920, 0, 1}, {1080, 1920, 1, 1}, {540, 960, 0.5f, 0.5f},
        {1920, 1080, 0, 1920 / 1080.0f}, {1920, 1080, 1, 1080 / 1920.0f}, {1920, 1080, 0.5f, 1},
    };
    auto* scaler = canvasObject->GetComponent<CanvasScaler>();
    SceneObject* bar = Box(canvasObject, "TopBar", {0, -50}, {0, 100});
    bar->transform().anchorMin = {0, 1};
    bar->transform().anchorMax = {1, 1};
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        Step();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
        const Vec2 size = canvasObject->transform().RectSize();
        EXPECT_NEAR(size.x * c.scale, c.w, 1e-2);
        EXPECT_NEAR(size.y * c.scale, c.h, 1e-2);
        // A bar stretched along the top edge covers the screen's top 100 canvas units.
        const Rect r = WorldRect(*bar);
        EXPECT_NEAR(r.x, 0, 1e-2);
        EXPECT_NEAR(r.w, c.w, 1e-2);
        EXPECT_NEAR(r.y + r.h, c.h, 1e-2);
        EXPECT_NEAR(r.h, 100 * c.scale, 1e-2);
    }
}

// The passes carry one map down the tree; it must agree with the engine's Transform and the
// conversions must undo each other, with rotation, scale and odd pivots on the way.
TEST_F(LayoutTest, ToolkitMapsAgreeWithTheEngineTransform) {
    SceneObject* a = Box(canvasObject, "A", {30, -20}, {300, 200});
    a->transform().localEulerZ = 30;
    a->transform().localScale = {1.5f, 0.5f, 1};
    a->transform().pivot = {0.2f, 0.7f};
    SceneObject* b = Box(a, "B", {10, 5}, {-40, -20});
    b->transform().anchorMin = {0.1f, 0.2f};
    b->transform().anchorMax = {0.9f, 1};
    b->transform().localEulerZ = -75;
    Step();
    const Affine2 m = LocalToWorld(b->transform());
    const Rect local = b->transform().LocalRect();
    EXPECT_EQ(LocalRectOf(b->transform()), local);
    Vec2 corners[4];
    b->transform().GetWorldCorners(corners);
    const Vec2 localCorners[4] = {{local.x, local.y}, {local.x, local.y + local.h},
                                  {local.x + local.w, local.y + local.h}, {local.x + local.w, local.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.Apply(localCorners[i]);
        EXPECT_NEAR(p.x, corners[i].x, 1e-3);
        EXPECT_NEAR(p.y, corners[i].y, 1e-3);
    }
    Vec2 back;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(b->transform(), corners[2], nullptr, back));
    EXPECT_NEAR(back.x, localCorners[2].x, 1e-3);
    EXPECT_NEAR(back.y, localCorners[2].y, 1e-3);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(b->transform(), m.Apply(local.Center()), nullptr));

    // Through a camera: a screen-space-camera canvas is centred on the camera.
    SceneObject* camObject = engine().CreateObject("Main Camera");
    camObject->transform().anchoredPosition = {100, 50};
    auto* cam = camObject->AddComponent<Camera>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    Step();
    EXPECT_EQ(canvasObject->transform().position().xy(), (Vec2{100, 50}));
    EXPECT_EQ(cam->ScreenToWorldPoint({540, 960, 0}), (Vec3{100, 50, 0}));
    EXPECT_EQ(cam->WorldToScreenPoint({0, 0, 0}), (Vec3{440, 910, 0}));
    EXPECT_EQ(EventSystem::Raycast(kCentre).gameObject.Get(), nullptr);
    Graphic(canvasObject, "Centre", {0, 0}, {10, 10});
    const RaycastResult hit = EventSystem::Raycast(kCentre);
    ASSERT_NE(hit.gameObject.Get(), nullptr);
    EXPECT_EQ(hit.camera.Get(), cam);
    EXPECT_EQ(hit.worldPosition, (Vec3{100, 50, 0}));
}

}  // namespace
}  // namespace eng::uitest
