/*
 * Draws known shapes through the renderer, reads the pixels back and compares them with colours
 * worked out by hand or with a second drawing of the same scene. The renderer is one shared
 * instance behind Renderer::Get(), so a test brings it up with Init and ends with Shutdown.
 * Off-screen drawing runs BeginTarget, draws, EndTarget, after which the texture holds the pixels;
 * screen drawing runs BeginFrame, draws, Present, ReadScreen. The parameterised tests run once for
 * each headless back end, the window tests need a video driver, and the last group checks that
 * threads and partial redraws leave the built-in rasterizer's output unchanged byte for byte.
 */
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/engine/log.h"
#include "platform/render/events.h"
#include "platform/engine/resources.h"
#include "tests/support/log_capture.h"

namespace eng {
namespace {

// Channels run from 0 to 255 but are held as int, so PixelNear can subtract them and get a
// negative difference instead of a wrapped one.
struct Rgba {
    int r, g, b, a;
};

::testing::AssertionResult PixelNear(const Texture& t, int x, int y, Rgba want, int tolerance = 2) {
    // Pixels are packed row by row, four bytes each, with no padding: (10, 25) in a texture 200
    // wide starts at byte (25 * 200 + 10) * 4 = 20040. Nothing checks bounds here, so the point
    // must lie inside the texture and its pixels must already have been read back.
    const std::size_t i = (static_cast<std::size_t>(y) * t.width + x) * 4;
    const Rgba got{t.pixels[i], t.pixels[i + 1], t.pixels[i + 2], t.pixels[i + 3]};
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << got.r << "," << got.g << ","
                                         << got.b << "," << got.a << " want " << want.r << "," << want.g << ","
                                         << want.b << "," << want.a;
}

// A w x h texture of one colour.
std::shared_ptr<Texture> Filled(int w, int h, Rgba c) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    // Widening before the multiplication keeps the byte count from being worked out in int.
    t->pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < t->pixels.size(); i += 4) {
        t->pixels[i] = static_cast<std::uint8_t>(c.r);
        t->pixels[i + 1] = static_cast<std::uint8_t>(c.g);
        t->pixels[i + 2] = static_cast<std::uint8_t>(c.b);
        t->pixels[i + 3] = static_cast<std::uint8_t>(c.a);
    }
    return t;
}

// Corners go top left, top right, bottom right, bottom left, with y growing downwards. The order
// ties each corner to a corner of the texture, so passing x0 greater than x1 mirrors the picture
// rather than being an error.
void Box(float x0, float y0, float x1, float y1, Vec2 out[4]) {
    out[0] = {x0, y0};
    out[1] = {x1, y0};
    out[2] = {x1, y1};
    out[3] = {x0, y1};
}

// The whole texture as left, top, right, bottom, in fractions of its size.
const float kFullUv[4] = {0, 0, 1, 1};

// Every case runs on the built-in rasterizer and on SDL's software renderer, so the two
// headless back ends (and the window's SDL renderer) keep the same blending.
class RendererTest : public ::testing::TestWithParam<bool> {
protected:
    // GetParam() picks the back end: true takes SDL's software renderer, false the built-in
    // rasterizer. A failed ASSERT here makes the test body be skipped, while TearDown still runs.
    void SetUp() override {
        RenderConfig config;
        config.headless = true;
        config.sdlSoftware = GetParam();
        ASSERT_TRUE(Renderer::Init(config));
    }
    void TearDown() override {
        Renderer::Shutdown();
    }
    bool Logged(const std::string& part) const { return log_.Has(part); }
    Renderer& R() { return Renderer::Get(); }

    // A member is built before SetUp runs, so messages from Init are captured too, and each test
    // gets a fixture of its own with an empty log.
    testsupport::LogCapture log_;
};

// The photo case: a 1080x1920 transparent capture keeps straight alpha through blending.
TEST_P(RendererTest, CaptureKeepsStraightAlphaOverTransparentClear) {
    // Only the size is set. The pixel buffer stays empty until EndTarget fills it, which the size
    // check below relies on.
    Texture target;
    target.width = 1080;
    target.height = 1920;
    auto white = Filled(4, 4, {255, 255, 255, 255});
    auto halfWhite = Filled(4, 4, {255, 255, 255, 128});
    auto orange = Filled(4, 4, {200, 100, 50, 128});

    ASSERT_TRUE(R().BeginTarget(target, Color::Clear()));
    Vec2 q[4];
    Box(100, 100, 300, 300, q);
    R().DrawSolid(q, {1, 0, 0, 1});                        // opaque red
    Box(200, 200, 250, 250, q);
    // Half blue over opaque red gives red 255 * 0.5 = 127, blue 128, and alpha stays 255. The
    // sample at (225, 225) lies in this overlap.
    R().DrawSolid(q, {0, 0, 1, 0.5f});                     // half blue over red
    Box(400, 400, 600, 600, q);
    // The tint multiplies the texture channel by channel: white times green is (0, 255, 0), and
    // alpha 128 times 1 stays 128.
    R().DrawQuad(*halfWhite, kFullUv, q, {0, 1, 0, 1});     // half-alpha texture tinted green
    Box(700, 400, 900, 600, q);
    // The texture is opaque here, so alpha comes from the tint alone: 255 * 0.25 = 64. The colour
    // must come back as full yellow, not darkened by that alpha.
    R().DrawQuad(*white, kFullUv, q, {1, 1, 0, 0.25f});     // tint alpha only
    Box(100, 1000, 300, 1200, q);
    R().DrawQuad(*orange, kFullUv, q, Color::White());       // straight colour at half alpha
    Box(150, 1050, 250, 1150, q);
    // Alpha adds up as 0.5 + 0.5 * 0.5 = 0.75, about 192, while a colour laid over itself must not
    // shift. Blending straight colours without weighing them by alpha would darken the result.
    R().DrawQuad(*orange, kFullUv, q, Color::White());       // twice: alpha 0.75, same colour
    R().EndTarget();

    ASSERT_EQ(target.pixels.size(), 1080u * 1920u * 4u);
    EXPECT_FALSE(target.dirty);
    struct Case {
        int x, y;
        Rgba want;
    };
    // The two outermost corners and (350, 350), which lies between the boxes, must stay fully
    // transparent. This catches draws that spill over and a read-back with shifted rows.
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0}},             {1079, 1919, {0, 0, 0, 0}},       {150, 150, {255, 0, 0, 255}},
        {225, 225, {127, 0, 128, 255}},   {500, 500, {0, 255, 0, 128}},     {800, 500, {255, 255, 0, 64}},
        {110, 1010, {200, 100, 50, 128}}, {200, 1100, {200, 100, 50, 192}}, {350, 350, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_TRUE(PixelNear(target, c.x, c.y, c.want)) << c.x << "," << c.y;

    // A coloured clear reads back as the straight colour.
    Texture small;
    small.width = 64;
    small.height = 64;
    ASSERT_TRUE(R().BeginTarget(small, {0.2f, 0.4f, 0.6f, 0.5f}));
    R().EndTarget();
    // The clear channels times 255 are 51, 102, 153 and 127.5. A read-back that left the colour
    // multiplied by alpha would give about half of the first three.
    EXPECT_TRUE(PixelNear(small, 10, 10, {51, 102, 153, 128}, 3));
}

TEST_P(RendererTest, GeometryFlipsAndTriangles) {
    Texture target;
    target.width = 200;
    target.height = 100;
    // Left half red, right half blue: a mirrored quad swaps them.
    auto split = Filled(2, 1, {255, 0, 0, 255});
    // Bytes 4 to 7 are the second pixel. Dropping its red and raising its blue turns it blue, and
    // its alpha at byte 7 stays 255.
    split->pixels[4] = 0;
    split->pixels[6] = 255;
    ASSERT_TRUE(R().BeginTarget(target, Color::Clear()));
    Vec2 q[4];
    // The texture's left edge, which is red, is pinned to x 100 and its right edge to x 0. Blue is
    // therefore expected at x 10 and red at x 90, both well away from the seam at x 50.
    Box(100, 0, 0, 50, q);  // x mirrored
    R().DrawQuad(*split, kFullUv, q, Color::White());
    // A point is inside when |x - 150| / 40 + |y - 75| / 25 is at most 1. For (115, 55) that is
    // 0.875 + 0.8 = 1.675, so it must stay clear although the bounding box covers it.
    const Vec2 diamond[4] = {{150, 50}, {190, 75}, {150, 100}, {110, 75}};  // rotated 45 degrees
    R().DrawSolid(diamond, {0, 1, 0, 1});
    const Renderer::Vertex tri[3] = {{{0, 60}, {0, 0}, {1, 1, 1, 1}}, {{60, 60}, {0, 0}, {1, 1, 1, 1}}, {{0, 99}, {0, 0}, {1, 1, 1, 1}}};
    // With no texture the vertices' own colours fill the triangle. The right angle is at (0, 60),
    // so (5, 65) lies inside and (55, 95) lies beyond the long side.
    R().DrawTriangles(nullptr, tri, 3);
    R().EndTarget();
    EXPECT_TRUE(PixelNear(target, 10, 25, {0, 0, 255, 255}));
    EXPECT_TRUE(PixelNear(target, 90, 25, {255, 0, 0, 255}));
    EXPECT_TRUE(PixelNear(target, 150, 75, {0, 255, 0, 255}));
    EXPECT_TRUE(PixelNear(target, 115, 55, {0, 0, 0, 0}));  // inside the bounding box, outside the diamond
    EXPECT_TRUE(PixelNear(target, 5, 65, {255, 255, 255, 255}));
    EXPECT_TRUE(PixelNear(target, 55, 95, {0, 0, 0, 0}));
}

TEST_P(RendererTest, ClipLimitsEveryDrawPath) {
    Texture target;
    target.width = 100;
    target.height = 100;
    auto white = Filled(2, 2, {255, 255, 255, 255});
    ASSERT_TRUE(R().BeginTarget(target, Color::Clear()));
    Vec2 q[4];
    // The rectangle is x, y, width, height, so this keeps the left half of the shapes below. They
    // are an axis-aligned fill, a textured quad and a slanted fill, so clipping is checked for
    // each kind of draw.
    R().SetClip(RectI{0, 0, 50, 50});
    Box(0, 0, 100, 30, q);
    R().DrawSolid(q, {1, 0, 0, 1});
    Box(0, 30, 100, 40, q);
    R().DrawQuad(*white, kFullUv, q, Color::White());
    // At x 75 the shape spans y 41.5 to 49.5, so the sample at (75, 45) is inside it and only the
    // clip can keep it empty.
    const Vec2 slanted[4] = {{0, 40}, {100, 42}, {100, 50}, {0, 48}};
    R().DrawSolid(slanted, {0, 0, 1, 1});
    // A rectangle of zero size must not be taken for having no clip. That is what std::nullopt
    // means, and it is used below to lift the clip again.
    R().SetClip(RectI{0, 0, 0, 0});  // empty clip: nothing at all
    Box(0, 60, 100, 100, q);
    R().DrawSolid(q, {0, 1, 0, 1});
    R().SetClip(std::nullopt);
    Box(90, 90, 100, 100, q);
    R().DrawSolid(q, {0, 1, 0, 1});
    R().EndTarget();
    EXPECT_TRUE(PixelNear(target, 25, 15, {255, 0, 0, 255}));
    EXPECT_TRUE(PixelNear(target, 75, 15, {0, 0, 0, 0}));
    EXPECT_TRUE(PixelNear(target, 25, 35, {255, 255, 255, 255}));
    EXPECT_TRUE(PixelNear(target, 75, 35, {0, 0, 0, 0}));
    EXPECT_TRUE(PixelNear(target, 25, 45, {0, 0, 255, 255}));
    EXPECT_TRUE(PixelNear(target, 75, 45, {0, 0, 0, 0}));
    EXPECT_TRUE(PixelNear(target, 25, 70, {0, 0, 0, 0}));
    EXPECT_TRUE(PixelNear(target, 95, 95, {0, 255, 0, 255}));
}

TEST_P(RendererTest, RefusedTargetsLogAndDrawNothing) {
    Texture huge;
    // One side over the limit is enough for a refusal; the height of 16 is well within reach. The
    // refusal must also leave the texture's pixels untouched, so they are still empty afterwards.
    huge.width = R().MaxTargetSize() + 1;
    huge.height = 16;
    EXPECT_FALSE(R().BeginTarget(huge, Color::Clear()));
    EXPECT_TRUE(Logged("exceeds the maximum size"));
    EXPECT_TRUE(huge.pixels.empty());

    // A texture whose size was never set is refused as well.
    Texture none;
    EXPECT_FALSE(R().BeginTarget(none, Color::Clear()));

    Texture a, b;
    a.width = b.width = a.height = b.height = 8;
    ASSERT_TRUE(R().BeginTarget(a, Color::Clear()));
    // The refused call must not disturb the target already open: a stays current, and the
    // EndTarget below closes it. That a can be opened again further down shows the pair was left
    // balanced.
    EXPECT_FALSE(R().BeginTarget(b, Color::Clear()));
    EXPECT_TRUE(Logged("nesting is not supported"));
    R().EndTarget();

    // An unreadable texture (no pixels) draws nothing and does not crash.
    Texture broken;
    // The size says 10 x 10 while the pixel buffer is empty, so a draw that went by width and
    // height alone would read past the end.
    broken.width = 10;
    broken.height = 10;
    Vec2 q[4];
    Box(0, 0, 8, 8, q);
    ASSERT_TRUE(R().BeginTarget(a, Color::Clear()));
    R().DrawQuad(broken, kFullUv, q, Color::White());
    R().EndTarget();
    EXPECT_TRUE(PixelNear(a, 4, 4, {0, 0, 0, 0}));
}

TEST_P(RendererTest, ScreenFrameReadsBackAndTexturesReupload) {
    auto tex = Filled(2, 2, {255, 0, 0, 255});
    Vec2 q[4];
    Box(10, 10, 110, 110, q);
    R().BeginFrame({0, 0, 1, 1});
    R().DrawQuad(*tex, kFullUv, q, Color::White());
    R().Present();
    Texture shot;
    // ReadScreen comes after Present and sets the size of the texture it fills, so shot needs no
    // size beforehand.
    ASSERT_TRUE(R().ReadScreen(shot));
    ASSERT_EQ(shot.width, R().ScreenWidth());
    ASSERT_EQ(shot.height, R().ScreenHeight());
    EXPECT_TRUE(PixelNear(shot, 50, 50, {255, 0, 0, 255}));
    EXPECT_TRUE(PixelNear(shot, 500, 500, {0, 0, 255, 255}));

    // Changed pixels show after MarkDirty; a capture draws as a texture straight away.
    for (std::size_t i = 0; i < tex->pixels.size(); i += 4) {
        // Only red and green change; blue is already 0 and alpha stays 255, so the texture turns
        // from red to green.
        tex->pixels[i] = 0;
        tex->pixels[i + 1] = 255;
    }
    tex->MarkDirty();
    Texture capture;
    capture.width = 20;
    capture.height = 20;
    ASSERT_TRUE(R().BeginTarget(capture, Color::Clear()));
    // Only the top half of the capture is painted. Drawn on the screen later, it must show yellow
    // at y 205 and bare black at y 215, so a capture that came out upside down would fail.
    Box(0, 0, 20, 10, q);
    R().DrawSolid(q, {1, 1, 0, 0.5f});
    R().EndTarget();

    R().BeginFrame({0, 0, 0, 1});
    Box(10, 10, 110, 110, q);
    R().DrawQuad(*tex, kFullUv, q, Color::White());
    Box(200, 200, 220, 220, q);
    R().DrawQuad(capture, kFullUv, q, Color::White());
    R().Present();
    ASSERT_TRUE(R().ReadScreen(shot));
    EXPECT_TRUE(PixelNear(shot, 50, 50, {0, 255, 0, 255}));
    // Yellow at half alpha over black: 255 * 0.5 = 128 in red and green.
    EXPECT_TRUE(PixelNear(shot, 210, 205, {128, 128, 0, 255}, 3));
    EXPECT_TRUE(PixelNear(shot, 210, 215, {0, 0, 0, 255}));
}

// The built-in rasterizer keeps a frame that repeats the last one as it stands; whatever
// changed in between still shows.
TEST_P(RendererTest, RepeatedFramesShowEveryChange) {
    auto tex = Filled(2, 2, {255, 0, 0, 255});
    Texture capture;
    capture.width = 20;
    capture.height = 20;
    // Issues the same calls each time it runs and holds tex and capture by reference. A repeated
    // call thus differs only in what those textures contain, which is the kind of change that a
    // comparison of draw calls alone would miss.
    auto frame = [&](bool withCapture) {
        Vec2 q[4];
        R().BeginFrame({0, 0, 1, 1});
        Box(10, 10, 110, 110, q);
        R().DrawQuad(*tex, kFullUv, q, Color::White());
        // A turned quad centred on (320, 280), the point sampled below. At half alpha it mixes
        // with the blue clear, so red gives (128, 0, 128) and, once repainted, green gives (0,
        // 128, 128).
        const Vec2 turned[4] = {{300, 200}, {400, 260}, {340, 360}, {240, 300}};
        R().DrawQuad(*tex, kFullUv, turned, {1, 1, 1, 0.5f});
        if (withCapture) {
            Box(200, 200, 220, 220, q);
            R().DrawQuad(capture, kFullUv, q, Color::White());
        }
        R().Present();
        auto shot = std::make_shared<Texture>();
        EXPECT_TRUE(R().ReadScreen(*shot));
        return shot;
    };
    const auto first = frame(false);
    // The whole frame is compared byte for byte with no tolerance, because a repeat must not
    // differ at all.
    EXPECT_EQ(frame(false)->pixels, first->pixels);
    EXPECT_TRUE(PixelNear(*first, 320, 280, {128, 0, 128, 255}, 3));

    for (std::size_t i = 0; i < tex->pixels.size(); i += 4) tex->pixels[i] = 0, tex->pixels[i + 1] = 255;
    tex->MarkDirty();
    const auto changed = frame(false);
    EXPECT_TRUE(PixelNear(*changed, 50, 50, {0, 255, 0, 255}));
    EXPECT_TRUE(PixelNear(*changed, 320, 280, {0, 128, 128, 255}, 3));

    // In the second round the calls match the first round exactly and only the capture's contents
    // have changed, from red to green. Rendering into a target must count as a change by itself,
    // as nothing calls MarkDirty here.
    for (Color c : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}}) {
        ASSERT_TRUE(R().BeginTarget(capture, c));
        R().EndTarget();
        const auto shot = frame(true);
        EXPECT_TRUE(PixelNear(*shot, 210, 210, {int(c.r * 255), int(c.g * 255), 0, 255}));
    }

    // Without a clear in front, drawing the same again blends again.
    Vec2 q[4];
    Box(500, 500, 600, 600, q);
    Texture shot;
    std::vector<int> redSteps;
    for (int i = 0; i < 3; ++i) {
        // There is no BeginFrame, so each round paints half-transparent white over what the last
        // one left. On the blue backdrop red climbs roughly 128, 191, 223; a renderer that kept
        // the repeated frame as it stood would stay at 128.
        R().DrawSolid(q, {1, 1, 1, 0.5f});
        R().Present();
        ASSERT_TRUE(R().ReadScreen(shot));
        redSteps.push_back(shot.pixels[(std::size_t(550) * shot.width + 550) * 4]);
    }
    EXPECT_GT(redSteps[1], redSteps[0]);
    EXPECT_GT(redSteps[2], redSteps[1]);
}

// A picture a worker still decodes may be left out of a frame, never out of a read-back.
TEST_P(RendererTest, ReadBackShowsPicturesStillDecoding) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("renderer_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Four rounds give several chances to meet a picture that is not ready yet. Each file has its
    // own name, so a picture cached in an earlier round cannot answer for a later one.
    for (int i = 0; i < 4; ++i) {
        auto green = Filled(600, 600, {0, 255, 0, 255});
        const std::string file = (dir / (std::to_string(i) + ".png")).string();
        ASSERT_TRUE(Resources::SavePngFile(*green, file));
        // The draw follows the load at once and the source is 600 x 600, which leaves little time
        // for decoding before the picture is needed.
        auto small = Resources::LoadPngFileScaled(file, 100, 100, true);
        ASSERT_TRUE(small);
        Vec2 q[4];
        R().BeginFrame({0, 0, 1, 1});
        Box(10, 10, 110, 110, q);
        R().DrawQuad(*small, kFullUv, q, Color::White());
        R().Present();
        Texture shot;
        ASSERT_TRUE(R().ReadScreen(shot));
        EXPECT_TRUE(PixelNear(shot, 60, 60, {0, 255, 0, 255})) << i;
        EXPECT_TRUE(PixelNear(shot, 200, 200, {0, 0, 255, 255})) << i;
    }
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
}

// Pictures still encoded when a frame first draws them: decoded then, each once, with what
// is drawn around them still in call order, clips kept, and textures freed before Present
// still shown. Run on every back end, the window's too (a frame under 400 pixels wide).
void DrawsPicturesStillEncodedInCallOrder(Renderer& r) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("renderer_encoded_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Writes a small PNG and loads it back without drawing it, so it must still be pending on
    // return. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    auto encoded = [&](const char* name, Rgba c) {
        const std::string file = (dir / name).string();
        EXPECT_TRUE(Resources::SavePngFile(*Filled(8, 8, c), file));
        auto t = Resources::LoadPngFileScaled(file, 64, 64, false);
        EXPECT_TRUE(t && t->Pending()) << name;
        return t;
    };
    auto red = encoded("red.png", {255, 0, 0, 255});
    auto green = encoded("green.png", {0, 255, 0, 255});
    auto gone = encoded("gone.png", {255, 255, 0, 255});
    auto plain = Filled(2, 2, {255, 255, 255, 255});
    Vec2 q[4];
    r.BeginFrame({0, 0, 1, 1});
    Box(0, 0, 100, 100, q);
    // Black is drawn before the red picture and overlaps it between 50 and 100. If the late decode
    // moved the picture ahead of this fill, (75, 75) would be black.
    r.DrawSolid(q, {0, 0, 0, 1});
    Box(50, 50, 150, 150, q);
    r.DrawQuad(*red, kFullUv, q, Color::White());
    Box(100, 100, 200, 200, q);
    r.DrawSolid(q, {1, 1, 1, 1});           // over the red one
    // At (175, 175) only the white box and this second red draw apply, giving (255, 128, 128). The
    // picture is therefore needed twice in a frame, at two different places in the order.
    r.DrawQuad(*red, kFullUv, q, {1, 1, 1, 0.5f});  // and the red one again, half over it
    // Keeps x 250 to 300 of a quad that spans 200 to 390. The samples at x 225 and 350 lie inside
    // the quad but outside the clip, and must show the blue clear. The clip is lifted before
    // Present, so a postponed draw has to remember the one it was issued under.
    r.SetClip(RectI{250, 0, 50, 100});
    Box(200, 0, 390, 100, q);
    r.DrawQuad(*green, kFullUv, q, Color::White());
    r.SetClip(std::nullopt);
    Box(300, 200, 390, 300, q);
    r.DrawQuad(*gone, kFullUv, q, Color::White());
    // Gives up this function's reference before Present, yet yellow is still expected at (345,
    // 250). A draw therefore has to hold on to what it needs from its texture.
    gone.reset();
    Box(0, 200, 100, 300, q);
    r.DrawQuad(*plain, kFullUv, q, {0, 0, 1, 1});
    // This was the texture's owner from make_shared, and it was never pending, so the same rule is
    // put to a picture that is already decoded.
    plain.reset();
    r.Present();
    Texture shot;
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(r.ReadScreen(shot));
    struct Case {
        int x, y;
        Rgba want;
    };
    const Case cases[] = {
        {25, 25, {0, 0, 0, 255}},     {75, 75, {255, 0, 0, 255}},     {125, 75, {255, 0, 0, 255}},
        {175, 175, {255, 128, 128, 255}}, {225, 50, {0, 0, 255, 255}}, {275, 50, {0, 255, 0, 255}},
        {350, 50, {0, 0, 255, 255}},  {345, 250, {255, 255, 0, 255}},  {50, 250, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) EXPECT_TRUE(PixelNear(shot, c.x, c.y, c.want, 3)) << c.x << "," << c.y;
    // Decoding happened on the very objects that were drawn, so the caller's textures are no
    // longer pending either.
    EXPECT_FALSE(red->Pending());
    EXPECT_FALSE(green->Pending());

    // Inside a capture: its read-back has the picture.
    auto blue = encoded("blue.png", {0, 0, 255, 255});
    Texture capture;
    capture.width = 40;
    capture.height = 40;
    ASSERT_TRUE(r.BeginTarget(capture, Color::Clear()));
    Box(0, 0, 20, 40, q);
    r.DrawQuad(*blue, kFullUv, q, Color::White());
    r.EndTarget();
    EXPECT_TRUE(PixelNear(capture, 10, 20, {0, 0, 255, 255}));
    EXPECT_TRUE(PixelNear(capture, 30, 20, {0, 0, 0, 0}));
    std::filesystem::remove_all(dir);
}

TEST_P(RendererTest, PicturesStillEncodedDrawInCallOrder) { DrawsPicturesStillEncodedInCallOrder(R()); }

// The window path, on SDL's dummy video driver (a window with a software framebuffer).
TEST(WindowRendererTest, FitsTheDisplayAndReadsBack) {
    // The last argument of 1 overrides whatever driver the environment asks for.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    RenderConfig config;
    config.headless = false;
    if (!Renderer::Init(config)) GTEST_SKIP() << "no dummy video driver";
    Renderer& r = Renderer::Get();
    EXPECT_FALSE(r.Headless());
    EXPECT_LE(r.ScreenHeight(), 1920);
    // Width and height are whole pixels, so their ratio can miss 0.5625 slightly; 0.01 leaves room
    // for that rounding.
    EXPECT_NEAR(float(r.ScreenWidth()) / float(r.ScreenHeight()), 1080.0f / 1920.0f, 0.01f);
    auto red = Filled(2, 2, {255, 0, 0, 255});
    Vec2 q[4];
    Box(10, 10, 50, 50, q);
    r.BeginFrame({0, 0, 1, 1});
    r.DrawQuad(*red, kFullUv, q, Color::White());
    r.Present();
    Texture shot;
    ASSERT_TRUE(r.ReadScreen(shot));
    EXPECT_TRUE(PixelNear(shot, 20, 20, {255, 0, 0, 255}));
    EXPECT_TRUE(PixelNear(shot, 100, 100, {0, 0, 255, 255}));
    Texture capture;
    // A capture keeps its own size whatever the window's is, so a sample near its far corner must
    // be readable and transparent.
    capture.width = 1080;
    capture.height = 1920;
    ASSERT_TRUE(r.BeginTarget(capture, Color::Clear()));
    r.DrawQuad(*red, kFullUv, q, {1, 1, 1, 0.5f});
    r.EndTarget();
    EXPECT_TRUE(PixelNear(capture, 20, 20, {255, 0, 0, 128}));
    EXPECT_TRUE(PixelNear(capture, 1000, 1800, {0, 0, 0, 0}));
    DrawsPicturesStillEncodedInCallOrder(r);
    Renderer::Shutdown();
}

// A window resized to another shape keeps the frame's shape between bars, and the mouse
// lands on the same frame pixel it points at.
// Runs on any video driver that resizes windows (SDL_VIDEODRIVER=x11 under xvfb-run, too).
TEST(WindowRendererTest, AResizedWindowKeepsTheShapeAndMapsTheMouse) {
    // The last argument of 0 keeps a driver that is already set, which is how another one can be
    // chosen from outside.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    RenderConfig config;
    config.headless = false;
    config.width = 540;
    config.height = 960;
    if (!Renderer::Init(config)) GTEST_SKIP() << "no dummy video driver";
    Renderer& r = Renderer::Get();
    SDL_Window* window = nullptr;
    // Looks through SDL's window ids from 1 upwards and takes the first window that has an SDL
    // renderer attached.
    for (Uint32 id = 1; id < 16 && !window; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && SDL_GetRenderer(w)) window = w;
    ASSERT_NE(window, nullptr);
    struct Case {
        int w, h;
        RectI frame;
    };
    // The frame keeps its 540:960 shape at the largest size that fits. For 800 x 600 the width is
    // 600 * 540 / 960 = 337.5, rounded to 338, leaving (800 - 338) / 2 = 231 on the left. For 300
    // x 900 the height is 533 and the top bar 183.
    const Case cases[] = {
        {800, 600, {231, 0, 338, 600}},   // wide: pillarbox
        {300, 900, {0, 183, 300, 533}},   // tall: letterbox
        {450, 800, {0, 0, 450, 800}},     // the frame's own shape: no bars
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_SetWindowSize(window, c.w, c.h);
        // A real window manager resizes asynchronously; the dummy driver not at all.
        int ow = 0, oh = 0;
        // Waits up to 200 rounds of 5 ms, about a second, and stops as soon as the size matches.
        // Pumping events is what lets SDL notice the new size.
        for (int tries = 0; tries < 200 && (ow != c.w || oh != c.h); ++tries) {
            SDL_PumpEvents();
            SDL_GetWindowSizeInPixels(window, &ow, &oh);
            if (ow != c.w || oh != c.h) SDL_Delay(5);
        }
        if (ow != c.w || oh != c.h) {
            // GTEST_SKIP returns from the test at once, so the renderer has to be shut down before
            // it.
            Renderer::Shutdown();
            GTEST_SKIP() << "this video driver does not resize windows";
        }
        // One frame is drawn before the viewport is read, so the values belong to the new window
        // size.
        r.BeginFrame({0, 0, 1, 1});
        r.Present();
        const RectI vp = r.ScreenViewport();
        EXPECT_EQ(vp.x, c.frame.x);
        EXPECT_EQ(vp.y, c.frame.y);
        EXPECT_EQ(vp.w, c.frame.w);
        EXPECT_EQ(vp.h, c.frame.h);
        EXPECT_EQ(r.ScreenWidth(), c.frame.w);
        EXPECT_EQ(r.ScreenHeight(), c.frame.h);
        EXPECT_NEAR(float(r.ScreenWidth()) / float(r.ScreenHeight()), 540.0f / 960.0f, 0.01f);

        InputEvent e;
        // Empties the queue of events left by the resize, so the search below meets the click
        // pushed here.
        while (PollInputEvent(e)) {
        }
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.windowID = SDL_GetWindowID(window);
        // Window position is the bar plus the frame position. At 800 x 600 the click goes to (241,
        // 580) and must arrive as (10, 580); at 300 x 900 it goes to (10, 696) and must arrive as
        // (10, 513).
        click.button.x = c.frame.x + 10;
        click.button.y = c.frame.y + c.frame.h - 20;
        SDL_PushEvent(&click);
        // SDL_PushEvent copies the event, so the same struct can be changed and sent again as the
        // release, at the same position.
        click.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&click);
        bool pressed = false;
        // Stops at the press or the release, whichever comes first, since both carry the same
        // position. If the queue runs dry, pressed stays false and the assertion fails instead of
        // the loop spinning on.
        while (!pressed && PollInputEvent(e))
            pressed = e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerUp;
        ASSERT_TRUE(pressed);
        EXPECT_NEAR(e.x, 10, 1);
        EXPECT_NEAR(e.y, c.frame.h - 20, 1);
    }
    Renderer::Shutdown();
}

// A stage-like screen: a stretched background, photos scaled a little, a turned wheel with a
// half-transparent tint, shaded and clipped triangles, and a sticker that can move.
struct Scene {
    // The defaults describe the base frame. Each partial-redraw case starts from them and changes
    // one thing, either here or in the art.
    float stickerX = 100, stickerY = 900;
    float wheelAngle = 0.3f;
    Color clear{0.3f, 0.2f, 0.4f, 1};
    std::optional<RectI> stickerClip;
    bool extraStar = false;
};

// Photo and wheel get a pattern that varies from pixel to pixel, so a result shifted by a single
// pixel, or blended differently at a thread boundary, shows up in a byte comparison. Flat colours
// would hide both.
struct SceneArt {
    std::shared_ptr<Texture> background = Filled(64, 96, {200, 220, 240, 200});
    std::shared_ptr<Texture> photo = Filled(788, 1400, {0, 0, 0, 0});
    std::shared_ptr<Texture> wheel = Filled(300, 300, {0, 0, 0, 0});
    std::shared_ptr<Texture> sticker = Filled(50, 50, {250, 80, 120, 200});
    SceneArt() {
        for (auto* t : {photo.get(), wheel.get()})
            for (int y = 0; y < t->height; ++y)
                for (int x = 0; x < t->width; ++x) {
                    std::uint8_t* p = t->pixels.data() + (static_cast<std::size_t>(y) * t->width + x) * 4;
                    // The colour casts wrap at 256, for example x 40 gives 280, stored as 24. That
                    // makes steep steps across the picture.
                    p[0] = static_cast<std::uint8_t>(x * 7);
                    p[1] = static_cast<std::uint8_t>(y * 3);
                    p[2] = static_cast<std::uint8_t>(x ^ y);
                    // Blocks of 16 x 16 pixels form diagonal bands, every third one transparent;
                    // elsewhere pixels whose x + y divides by 5 are half transparent and the rest
                    // opaque. So (0, 0) gets 0, (20, 0) gets 128 and (21, 0) gets 255, which mixes
                    // all three blending cases.
                    p[3] = static_cast<std::uint8_t>((x / 16 + y / 16) % 3 == 0 ? 0 : (x + y) % 5 == 0 ? 128 : 255);
                }
    }
};

// Draws one full frame and returns its read-back. The renderer must already be running, and the
// calls keep a fixed order, so two scenes differ only in the draws that their fields touch.
std::shared_ptr<Texture> DrawScene(const Scene& s, const SceneArt& art) {
    Renderer& r = Renderer::Get();
    r.BeginFrame(s.clear);
    Vec2 q[4];
    Box(0, 0, 1080, 1920, q);
    r.DrawQuad(*art.background, kFullUv, q, Color::White());
    for (int i = 0; i < 6; ++i) {
        const float x = float(i * 30 + 146), y = float(i * 30 + 260);
        // The texture is 788 wide but the quad 787.5, so pixels do not map one to one. The copies
        // overlap in steps of 30, and the sixth ends at x 1083.5, past the right edge of the
        // background.
        Box(x, y, x + 787.5f, y + 1400, q);
        r.DrawQuad(*art.photo, kFullUv, q, Color::White());
    }
    const float c = std::cos(s.wheelAngle), sn = std::sin(s.wheelAngle);
    const float hx[4] = {-450, 450, 450, -450}, hy[4] = {-450, -450, 450, 450};
    // Turns each corner around (540, 960). At the default angle of 0.3 the corner (-450, -450)
    // lands near (243, 397).
    for (int i = 0; i < 4; ++i) q[i] = {540 + hx[i] * c - hy[i] * sn, 960 + hx[i] * sn + hy[i] * c};
    r.DrawQuad(*art.wheel, kFullUv, q, {1, 0.9f, 0.8f, 0.75f});
    const Renderer::Vertex shaded[3] = {{{100, 1500}, {0, 0}, {1, 0, 0, 1}},
                                        {{900, 1600}, {1, 0}, {0, 1, 0, 0.5f}},
                                        {{300, 1900}, {0, 1}, {0, 0, 1, 1}}};
    // Texture coordinates and vertex colours both vary across this triangle, alpha included, so
    // sampling and shading are exercised together.
    r.DrawTriangles(art.wheel.get(), shaded, 3);
    r.SetClip(s.stickerClip);
    Box(s.stickerX, s.stickerY, s.stickerX + 200, s.stickerY + 200, q);
    r.DrawQuad(*art.sticker, kFullUv, q, Color::White());
    // Lifting the clip here keeps it to the sticker; the star and the next frame must not inherit
    // it.
    r.SetClip(std::nullopt);
    if (s.extraStar) {
        const Vec2 star[4] = {{700, 100}, {800, 160}, {740, 260}, {640, 200}};
        r.DrawSolid(star, {1, 1, 0, 0.6f});
    }
    r.Present();
    auto shot = std::make_shared<Texture>();
    EXPECT_TRUE(r.ReadScreen(*shot));
    return shot;
}

// Starts the renderer afresh with the given number of workers. Callers use it repeatedly without
// Shutdown in between and rely on the new start keeping nothing of the last frame.
void InitBuiltin(int workers) {
    RenderConfig config;
    config.headless = true;
    config.workers = workers;
    ASSERT_TRUE(Renderer::Init(config));
}

// The built-in rasterizer splits a frame between threads; how many never shows.
TEST(BuiltinRendererTest, EveryThreadCountDrawsTheSamePixels) {
    testsupport::LogCapture log;
    const SceneArt art;
    // The frame drawn with no workers is the reference for the others.
    InitBuiltin(0);
    const auto alone = DrawScene({}, art);
    // The counts include odd ones, so the frame is also divided unevenly. The comparison is exact
    // because a fault where two threads' shares meet may alter only a few bytes.
    for (int workers : {1, 2, 3, 7}) {
        InitBuiltin(workers);
        EXPECT_TRUE(DrawScene({}, art)->pixels == alone->pixels) << workers << " workers";
    }
    Renderer::Shutdown();
}

// A frame that differs from the last in a few draws is drawn again only where they were and
// are; it must read back exactly as the same frame drawn from nothing.
TEST(BuiltinRendererTest, FramesDrawnAgainInPartMatchFramesDrawnWhole) {
    testsupport::LogCapture log;
    struct Case {
        const char* name;
        std::function<void(Scene&, SceneArt&)> change;
    };
    // Moving by (37, -5) leaves the sticker's old and new places overlapping, while moving to
    // (800, 100) separates them, so both the uncovered and the newly covered area must be redrawn.
    // Other cases change a clip, the number of draws, the clear or a texture's contents.
    const Case cases[] = {
        {"sticker moves", [](Scene& s, SceneArt&) { s.stickerX += 37, s.stickerY -= 5; }},
        {"sticker moves far", [](Scene& s, SceneArt&) { s.stickerX = 800, s.stickerY = 100; }},
        {"wheel turns", [](Scene& s, SceneArt&) { s.wheelAngle += 0.05f; }},
        {"sticker clipped", [](Scene& s, SceneArt&) { s.stickerClip = RectI{150, 950, 60, 500}; }},
        {"a draw more", [](Scene& s, SceneArt&) { s.extraStar = true; }},
        {"clear colour", [](Scene& s, SceneArt&) { s.clear = {0.1f, 0.5f, 0.1f, 1}; }},
        {"sticker repainted",
         [](Scene&, SceneArt& a) {
             // Only the green byte changes and the draw call stays the same, so MarkDirty is the
             // one sign that the sticker needs redrawing.
             for (std::size_t i = 0; i < a.sticker->pixels.size(); i += 4) a.sticker->pixels[i + 1] = 250;
             a.sticker->MarkDirty();
         }},
        {"photo repainted in part",
         [](Scene&, SceneArt& a) {
             // Makes columns 400 to 439 of row 700 opaque. Columns 416 to 431 were transparent
             // before, since (26 + 43) % 3 is 0, so even this thin strip changes what the photo
             // shows.
             for (int x = 0; x < 40; ++x) a.photo->pixels[(std::size_t(700) * 788 + 400 + x) * 4 + 3] = 255;
             a.photo->MarkDirty();
         }},
    };
    for (int workers : {0, 3}) {
        for (const Case& c : cases) {
            // New art and a new scene for each case keep one change from leaking into the next.
            SceneArt art;
            Scene scene;
            InitBuiltin(workers);
            const auto before = DrawScene(scene, art);
            c.change(scene, art);
            const auto again = DrawScene(scene, art);
            // Guards the check below: a change that did not show would let a stale frame pass as
            // correct.
            EXPECT_TRUE(again->pixels != before->pixels) << c.name;
            // Starting again forgets the previous frame, so the same scene is now drawn whole and
            // serves as the reference.
            InitBuiltin(workers);
            EXPECT_TRUE(again->pixels == DrawScene(scene, art)->pixels) << c.name << ", " << workers << " workers";
        }
    }
    Renderer::Shutdown();
}

// The lambda turns the flag into a readable suffix, so a failure names its back end, as in
// Backends/RendererTest.GeometryFlipsAndTriangles/Builtin.
INSTANTIATE_TEST_SUITE_P(Backends, RendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "SdlSoftware" : "Builtin"; });

}  // namespace
}  // namespace eng
