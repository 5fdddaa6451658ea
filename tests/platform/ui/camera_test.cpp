/*
 * Renders small UI scenes headless and compares sampled pixels with worked-out colours. The scenes
 * reach pixels by three paths: a camera's Render into its texture, CaptureCanvasPng into a file,
 * and an ordinary frame Step read back with ReadScreen. UI positions are offsets from the parent's
 * centre with y up, while pixel rows count down from the top, so on the 1080x1920 canvas position
 * (x, y) falls on pixel (540 + x, 960 - y). Tests that need files use a temporary folder named
 * after the process, and those that set the shared resource roots clear them again at the end.
 */
#include "platform/ui/camera.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/resources.h"
#include "platform/files/files.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas_capture.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/log_capture.h"

namespace eng::uitest {
namespace {

// Signed ints, so that the differences taken in PixelNear can go below zero.
struct Rgba {
    int r, g, b, a;
};

::testing::AssertionResult PixelNear(const Texture& t, int x, int y, Rgba want, int tolerance = 3) {
    // Rows lie one after another with four values per pixel: (640, 360) at width 1080 starts at
    // (360 * 1080 + 640) * 4 = 1557760. The caller keeps x and y inside the texture.
    const std::size_t i = (static_cast<std::size_t>(y) * t.width + x) * 4;
    const Rgba got{t.pixels[i], t.pixels[i + 1], t.pixels[i + 2], t.pixels[i + 3]};
    // The tolerance absorbs rounding: half of 255 is 127.5 and may be stored as 127 or 128.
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
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a
        // renderer.
        ASSERT_TRUE(Renderer::Init(config));
    }
    // The reverse of SetUp: the renderer is still up while the base fixture clears away its scene.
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
    // Checks that colour is not multiplied by alpha: the capture must hold blue 255 with alpha
    // 128, not blue 128.
    Solid(photo, "HalfBlue", {300, 0}, {100, 100}, {0, 0, 1, 0.5f});
    SceneObject* group = Box(photo, "Group", {-300, 0}, {100, 100});
    // The green child is opaque itself, so an alpha of 128 in the capture can come from the group
    // alone.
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
    // The 4x4 frame is drawn at 400x400, 100 pixels to each of its own. It covers columns 340 to
    // 740 and rows 260 to 660, and the offset of 2 columns puts the yellow part at columns 540 to
    // 740, rows 260 to 460. The two samples are the centres of that quarter and of the empty one
    // diagonally opposite.
    sprite->trimOffset = {2, 0};
    Graphic(photo, "Trimmed", {0, 500}, {400, 400})->sprite = sprite;
    SceneObject* viewport = Box(photo, "Viewport", {0, -500}, {100, 100});
    // The mask covers rows 1410 to 1510 while its 300-high child covers 1310 to 1610. Row 1560 is
    // therefore inside the picture but outside the mask, and must stay clear.
    viewport->AddComponent<RectMask2D>();
    Solid(viewport, "Wide", {0, 0}, {300, 300}, {0, 1, 1, 1});
    // Something on the screen's own overlay canvas must not show in the capture.
    Solid(canvasObject, "ScreenOnly", {0, 0}, {1080, 1920}, {1, 1, 1, 1});

    // The target has to be in place before Render, which returns false without one.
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
    // In the capture this pixel is red. White here shows that the photo canvas, whose camera is
    // disabled, did not reach the screen.
    EXPECT_TRUE(PixelNear(screen, 540, 960, {255, 255, 255, 255}));
}

TEST_F(CameraTest, RenderFailsCleanlyWithoutAUsableTarget) {
    auto* cam = engine().CreateObject("Camera4")->AddComponent<Camera>();
    // Starts after the camera is made, so that the line count below covers the two Render calls
    // alone.
    testsupport::LogCapture logs;
    EXPECT_FALSE(cam->Render());
    // One pixel wider than the renderer's limit, the smallest width that has to be refused.
    cam->targetTexture = std::make_shared<Texture>(Renderer::Get().MaxTargetSize() + 1, 4);
    EXPECT_FALSE(cam->Render());
    EXPECT_EQ(logs.Lines().size(), 2u);
    EXPECT_EQ(Camera::FindByName("Camera4"), cam);
}

// A shot draws only what it keeps, as arranged, writes it whole, and leaves the canvas, its
// camera and every graphic as they were; a folder it cannot make writes nothing.
TEST_F(CameraTest, ACanvasShotWritesOnlyWhatItKeepsAndPutsEverythingBack) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("canvas_shot." + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    SceneObject* shotCamera = engine().CreateObject("ShotCamera");
    auto* cam = shotCamera->AddComponent<Camera>();
    cam->SetEnabled(false);
    // A camera other than the shot's, so that the check after the shot can tell whether the canvas
    // got its own one back.
    auto* screenCam = engine().CreateObject("ScreenCamera")->AddComponent<Camera>();
    SceneObject* ui = engine().CreateObject("UI");
    auto* uiCanvas = ui->AddComponent<Canvas>();
    uiCanvas->renderMode = RenderMode::ScreenSpaceCamera;
    uiCanvas->worldCamera = screenCam;
    ui->AddComponent<CanvasScaler>();
    SceneObject* kept = Box(ui, "Kept", {0, 0}, {200, 200});
    Solid(kept, "Red", {0, 0}, {200, 200}, {1, 0, 0, 1});
    // Fills the canvas but is not on the keep list: any blue in the file would mean it had been
    // drawn.
    Image* panel = Solid(ui, "Panel", {0, 0}, {1080, 1920}, {0, 0, 1, 1});
    Image* off = Solid(kept, "Off", {0, 0}, {50, 50}, {0, 1, 0, 1});
    // Disabled before the shot although it sits under the kept box. It must stay out of the
    // picture and still be disabled afterwards, which a restore that simply enabled everything
    // would get wrong.
    off->SetEnabled(false);
    Step();

    struct Case {
        const char* what;
        bool blockFolder;
        std::optional<ShotFault> fault;
    } cases[] = {
        {"written", false, std::nullopt},
        {"folder blocked by a file", true, ShotFault::NoFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the plain file a blocked row leaves at this path, so each row starts with
        // nothing there.
        std::filesystem::remove_all(dir);
        if (c.blockFolder) {
            // A file with the folder's own name keeps the folder from being made.
            ASSERT_TRUE(Files::Write(dir.string(), std::string_view("not a folder")));
        }
        const std::string file = (dir / "shot.png").string();
        // At 540x960 the canvas is drawn at half scale, so the 100 units set by arrange become 50
        // pixels. restore has to undo exactly what arrange changed.
        const CanvasShot shot{
            .canvas = ui,
            .camera = cam,
            .width = 540,
            .height = 960,
            .keep = {kept},
            .arrange = [kept] { kept->transform().anchoredPosition = {100, 0}; },
            .restore = [kept] { kept->transform().anchoredPosition = {0, 0}; },
        };
        const ShotResult result = CaptureCanvasPng(shot, dir.string(), file);
        EXPECT_EQ(result.fault, c.fault);
        // These checks stand before the branch on the fault, so the scene must be put back after a
        // failed shot as well.
        EXPECT_TRUE(panel->enabled());
        EXPECT_FALSE(off->enabled());
        EXPECT_EQ(uiCanvas->worldCamera.Get(), screenCam);
        EXPECT_EQ(cam->targetTexture, nullptr);
        EXPECT_EQ(kept->transform().anchoredPosition, Vec2(0, 0));
        if (c.fault) {
            EXPECT_FALSE(Files::IsFile(file));
            continue;
        }
        ASSERT_TRUE(result.written.valid());
        // get() waits for the write to end, so the file is read only once it is whole.
        ASSERT_TRUE(result.written.get());
        const std::optional<std::vector<std::uint8_t>> bytes = Files::ReadBytes(file);
        ASSERT_TRUE(bytes);
        const std::shared_ptr<Texture> png = Resources::DecodePng(*bytes);
        ASSERT_TRUE(png);
        ASSERT_EQ(png->width, 540);
        // Laid out for the shot's size at half scale: the red box spans x 270..370, moved 50 right.
        EXPECT_TRUE(PixelNear(*png, 320, 480, {255, 0, 0, 255}));
        // Without the move the box would span 220 to 320 and cover this pixel; a clear one shows
        // that arrange ran before the drawing.
        EXPECT_TRUE(PixelNear(*png, 250, 480, {0, 0, 0, 0}));
        EXPECT_TRUE(PixelNear(*png, 5, 5, {0, 0, 0, 0}));
    }
    std::filesystem::remove_all(dir);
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
    // Makes the saved files loadable by bare name, without folder or extension.
    Resources::SetRoots({dir.string()});
    auto whole = [](const char* name) {  // as a template names a picture that is no atlas
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = Resources::LoadTexture(name);
        sprite->w = sprite->h = 4;
        sprite->sourceSize = {4, 4};
        return sprite;
    };
    // belowShown tells whether the lower panel has to be drawn, and so decoded. Half-transparent
    // green over red mixes to (128, 128, 0), whether the alpha comes from the picture or from the
    // tint.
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
        // By the end of a row "below" has been decoded. Loading it from the cache would give a
        // texture that is no longer pending and spoil the check in the next row.
        Resources::ClearCache();
        SceneObject* panels = Box(canvasObject, "Panels", {0, 0}, {1080, 1920});
        Image* below = Graphic(panels, "Below", {0, 0}, {1080, 1920});
        below->sprite = whole("below");
        ASSERT_TRUE(below->sprite->texture);
        // Made after Below under the same parent, so it is drawn on top.
        Image* cover = Graphic(panels, "Cover", {0, 0}, c.size);
        cover->sprite = whole(c.picture);
        cover->color.a = c.alpha;
        Step();
        // Must be read before the cover goes, since the frame after that decodes the lower
        // picture.
        EXPECT_EQ(below->sprite->texture->Pending(), !c.belowShown);
        Texture screen;
        ASSERT_TRUE(Renderer::Get().ReadScreen(screen));
        EXPECT_TRUE(PixelNear(screen, 540, 960, c.centre));
        // The cover that is a column short leaves the last column open, so the corner shows the
        // red below, although the centre is green as in the first row.
        EXPECT_TRUE(PixelNear(screen, 1079, 1919, c.belowShown && c.size.x < 1080 ? Rgba{255, 0, 0, 255} : c.centre));
        // Once the cover goes, what was below shows.
        cover->gameObject().SetActive(false);
        Step();
        ASSERT_TRUE(Renderer::Get().ReadScreen(screen));
        EXPECT_TRUE(PixelNear(screen, 540, 960, {255, 0, 0, 255}));
        // Removes the row's panels at once, so they do not lie under those of the next row.
        engine().DestroyImmediate(panels);
    }
    Resources::SetRoots({});
    std::filesystem::remove_all(dir);
}

// A panel sliding in from below: its pictures decode on workers while it is still just off
// the screen, and show once it is on. Pictures far away, or far from the list view that
// clips them, stay encoded.
TEST_F(CameraTest, PicturesJustOffTheScreenDecodeBeforeTheyComeOn) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("camera_ahead_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Resources::SetRoots({dir.string()});
    // The list covers 500 to 700 above the screen's centre and clips its children to that band.
    SceneObject* list = Box(canvasObject, "List", {0, 600}, {1080, 200});
    list->AddComponent<RectMask2D>();
    struct Case {
        const char* what;
        SceneObject* parent;
        Vec2 pos;
        bool decodedAhead;
    };
    // The screen ends 960 below its centre, so a 200-high picture at -1300 starts 240 beyond it.
    // In the list, a row at -250 starts 50 below the clip edge. The one at -1200 lands on the
    // screen, 600 below its centre, but 1000 away from that edge, so what counts is the distance
    // to the clipping list and not to the screen.
    const Case cases[] = {
        {"just below the screen", canvasObject, {0, -1300}, true},
        {"just right of the screen", canvasObject, {1400, 0}, true},
        {"two screens below", canvasObject, {0, -5000}, false},
        {"the next row of a list", list, {0, -250}, true},
        {"far down a list, on the screen", list, {0, -1200}, false},
    };
    std::vector<Image*> images;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        Texture t(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) t.SetPixel(x, y, {0, 1, float(i) / 8, 1});
        const std::string name = "picture" + std::to_string(i);
        ASSERT_TRUE(Resources::SavePngFile(t, (dir / (name + ".png")).string()));
        Image* image = Graphic(cases[i].parent, name, cases[i].pos, {200, 200});
        image->sprite = std::make_shared<Sprite>();
        image->sprite->texture = Resources::LoadTexture(name);
        image->sprite->w = image->sprite->h = 8;
        image->sprite->sourceSize = {8, 8};
        // Loading alone must leave the picture encoded, or the checks after the frame would prove
        // nothing.
        ASSERT_TRUE(image->sprite->texture && image->sprite->texture->Pending());
        images.push_back(image);
    }
    Step();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Texture& texture = *images[i]->sprite->texture;
        // The wait is bounded: 10000 naps of at least 1 ms give the workers ten seconds or more,
        // after which the expectation fails instead of the test hanging.
        if (cases[i].decodedAhead) {
            // Nothing on this thread reads it: only a worker can have decoded it.
            for (int wait = 0; wait < 10000 && texture.Pending(); ++wait) usleep(1000);
            EXPECT_FALSE(texture.Pending());
        } else {
            EXPECT_TRUE(texture.Pending());
        }
    }
    // Slid on: shown as decoded, however it was decoded.
    images[0]->transform().anchoredPosition = {0, 0};
    Step();
    Texture screen;
    ASSERT_TRUE(Renderer::Get().ReadScreen(screen));
    EXPECT_TRUE(PixelNear(screen, 540, 960, {0, 255, 0, 255}));
    // Pictures inside the list go with the list below, so only those placed directly on the canvas
    // are destroyed one by one.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        if (cases[i].parent == canvasObject) engine().DestroyImmediate(&images[i]->gameObject());
    engine().DestroyImmediate(list);
    Resources::SetRoots({});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng::uitest
