#include "platform/ui/camera.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/resources.h"
#include "platform/render/renderer.h"
#include "tests/platform/ui/ui_fixture.h"

namespace eng::uitest {
namespace {

struct Rgba {
    int r, g, b, a;
};

::testing::AssertionResult PixelNear(const Texture& t, int x, int y, Rgba want, int tolerance = 3) {
    const std::size_t i = (static_cast<std::size_t>(y) * t.width + x) * 4;
    const Rgba got{t.pixels[i], t.pixels[i + 1], t.pixels[i + 2], t.pixels[i + 3]};
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << got.r << "," << got.g << ","
                                         << got.b << "," << got.a;
}

// The capture path of the photo and DIY screens: a named camera draws the canvas that names
// it into a 1080x1920 target, cleared transparent.
class CameraTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Screen::SetSize(0, 0);
        RenderConfig config;
        config.headless = true;
        config.width = 1080;
        config.height = 1920;
        ASSERT_TRUE(Renderer::Init(config));
    }
    void TearDown() override {
        UiTest::TearDown();
        Renderer::Shutdown();
    }
    Image* Solid(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color c) {
        Image* i = Graphic(parent, name, pos, size);
        i->color = c;
        return i;
    }
};

TEST_F(CameraTest, CaptureOfAKnownCanvasKeepsColoursAndAlpha) {
    SceneObject* camObject = engine().CreateObject("Camera2");
    auto* cam = camObject->AddComponent<Camera>();
    cam->SetEnabled(false);  // renders only on demand
    SceneObject* photo = engine().CreateObject("PhotoCanvas");
    auto* photoCanvas = photo->AddComponent<Canvas>();
    photoCanvas->renderMode = RenderMode::ScreenSpaceCamera;
    photoCanvas->worldCamera = cam;
    photo->AddComponent<CanvasScaler>();

    Solid(photo, "Red", {0, 0}, {200, 200}, {1, 0, 0, 1});
    Solid(photo, "HalfBlue", {300, 0}, {100, 100}, {0, 0, 1, 0.5f});
    SceneObject* group = Box(photo, "Group", {-300, 0}, {100, 100});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Solid(group, "Green", {0, 0}, {100, 100}, {0, 1, 0, 1});
    // A trimmed sprite: its 2x2 pixels were cut from the top right quarter of a 4x4 frame.
    auto tex = std::make_shared<Texture>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, {1, 1, 0, 1});
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = tex;
    sprite->w = sprite->h = 2;
    sprite->sourceSize = {4, 4};
    sprite->trimOffset = {2, 0};
    Graphic(photo, "Trimmed", {0, 500}, {400, 400})->sprite = sprite;
    SceneObject* viewport = Box(photo, "Viewport", {0, -500}, {100, 100});
    viewport->AddComponent<RectMask2D>();
    Solid(viewport, "Wide", {0, 0}, {300, 300}, {0, 1, 1, 1});
    // Something on the screen's own overlay canvas must not show in the capture.
    Solid(canvasObject, "ScreenOnly", {0, 0}, {1080, 1920}, {1, 1, 1, 1});

    cam->targetTexture = std::make_shared<Texture>(1080, 1920);
    ASSERT_TRUE(cam->Render());
    const Texture& t = *cam->targetTexture;
    ASSERT_EQ(t.width, 1080);
    ASSERT_EQ(t.height, 1920);
    struct Case {
        const char* what;
        int x, y;  // rows top-down
        Rgba want;
    } cases[] = {
        {"empty corner", 5, 5, {0, 0, 0, 0}},
        {"opaque red", 540, 960, {255, 0, 0, 255}},
        {"red's last column", 639, 960, {255, 0, 0, 255}},
        {"just right of red", 641, 960, {0, 0, 0, 0}},
        {"half blue keeps its colour", 840, 960, {0, 0, 255, 128}},
        {"group alpha", 240, 960, {0, 255, 0, 128}},
        {"trimmed part, top right", 640, 360, {255, 255, 0, 255}},
        {"trimmed away, bottom left", 440, 560, {0, 0, 0, 0}},
        {"inside the mask", 540, 1460, {0, 255, 255, 255}},
        {"clipped by the mask", 540, 1560, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_TRUE(PixelNear(t, c.x, c.y, c.want)) << c.what;

    // The screen frame shows the overlay only.
    Step();
    Texture screen;
    ASSERT_TRUE(Renderer::Get().ReadScreen(screen));
    EXPECT_TRUE(PixelNear(screen, 540, 960, {255, 255, 255, 255}));
}

TEST_F(CameraTest, RenderFailsCleanlyWithoutAUsableTarget) {
    auto* cam = engine().CreateObject("Camera4")->AddComponent<Camera>();
    std::vector<std::string> logs;
    const int id = AddLogListener([&](const LogEvent& e) { logs.push_back(e.message); });
    EXPECT_FALSE(cam->Render());
    cam->targetTexture = std::make_shared<Texture>(Renderer::Get().MaxTargetSize() + 1, 4);
    EXPECT_FALSE(cam->Render());
    RemoveLogListener(id);
    EXPECT_EQ(logs.size(), 2u);
    EXPECT_EQ(Camera::FindByName("Camera4"), cam);
}

// A panel opened over another with an opaque picture filling the screen: the panel below
// is not drawn, so its pictures stay encoded, and the screen is what it would be anyway.
TEST_F(CameraTest, AnOpaquePictureOverTheScreenHidesWhatIsBelow) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("camera_cover_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto save = [&](const char* name, Color c) {
        Texture t(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) t.SetPixel(x, y, c);
        ASSERT_TRUE(Resources::SavePngFile(t, (dir / (std::string(name) + ".png")).string()));
    };
    save("below", {1, 0, 0, 1});
    save("cover", {0, 1, 0, 1});
    save("glass", {0, 1, 0, 0.5f});
    Resources::SetRoots({dir.string()});
    auto whole = [](const char* name) {  // as a template names a picture that is no atlas
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = Resources::LoadTexture(name);
        sprite->w = sprite->h = 4;
        sprite->sourceSize = {4, 4};
        return sprite;
    };
    struct Case {
        const char* what;
        const char* picture;
        Vec2 size;
        float alpha;
        bool belowShown;
        Rgba centre;
    };
    const Case cases[] = {
        {"opaque, the whole screen", "cover", {1080, 1920}, 1, false, {0, 255, 0, 255}},
        {"half transparent picture", "glass", {1080, 1920}, 1, true, {128, 128, 0, 255}},
        {"faded", "cover", {1080, 1920}, 0.5f, true, {128, 128, 0, 255}},
        {"a column short", "cover", {1079, 1920}, 1, true, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resources::ClearCache();
        SceneObject* panels = Box(canvasObject, "Panels", {0, 0}, {1080, 1920});
        Image* below = Graphic(panels, "Below", {0, 0}, {1080, 1920});
        below->sprite = whole("below");
        ASSERT_TRUE(below->sprite->texture);
        Image* cover = Graphic(panels, "Cover", {0, 0}, c.size);
        cover->sprite = whole(c.picture);
        cover->color.a = c.alpha;
        Step();
        EXPECT_EQ(below->sprite->texture->Pending(), !c.belowShown);
        Texture screen;
        ASSERT_TRUE(Renderer::Get().ReadScreen(screen));
        EXPECT_TRUE(PixelNear(screen, 540, 960, c.centre));
        EXPECT_TRUE(PixelNear(screen, 1079, 1919, c.belowShown && c.size.x < 1080 ? Rgba{255, 0, 0, 255} : c.centre));
        // Once the cover goes, what was below shows.
        cover->gameObject().SetActive(false);
        Step();
        ASSERT_TRUE(Renderer::Get().ReadScreen(screen));
        EXPECT_TRUE(PixelNear(screen, 540, 960, {255, 0, 0, 255}));
        engine().DestroyImmediate(panels);
    }
    Resources::SetRoots({});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng::uitest
