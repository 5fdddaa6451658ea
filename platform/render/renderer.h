#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/resources.h"

namespace eng {

// The 2D renderer: the screen (a window, or an off-screen surface when headless) and
// render targets of any size. Coordinates are target pixels with the origin at the TOP
// LEFT (the UI converts from its y-up space). Colours are straight alpha; blending is
// "source over" with correct alpha in render targets (a transparent clear stays
// transparent where nothing is drawn).
// - Main thread only. Textures upload lazily when `dirty`.
// - Headless frames sample textures with the nearest texel; the window's GPU renderer
//   filters linearly. Pixel tests draw at 1:1 or check block centres.
// - Headless draws are recorded and run (on worker threads) at Present, ReadScreen and
//   Begin/EndTarget: a drawn texture's pixels are read then, so change pixels before
//   drawing them in a frame, not between drawing and Present. Freeing a drawn texture is
//   safe (it flushes first). The window keeps its draws the same way from the first picture
//   of a frame that is still encoded, so that the frame's new pictures decode side by side.
struct RenderConfig {
    // No display: the built-in CPU rasterizer draws into memory (no video driver needed).
    bool headless = false;
    // Headless only: draw through SDL's software renderer instead (same results, slower);
    // tests run both to keep them in step with the window's SDL renderer.
    bool sdlSoftware = false;
    int width = 1080;        // window client size or headless frame size
    int height = 1920;
    // Built-in rasterizer only: threads helping the calling one draw; -1 picks one fewer than
    // the cores (at most 7). Every count draws the same pixels.
    int workers = -1;
    std::string title = "Paper Doll";
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
};

class Renderer {
public:
    static Renderer& Get();          // the one renderer; Init must have succeeded
    static bool Available();

    // Creates the window (scaled down to fit the display, keeping the aspect) or the
    // headless surface. False with a log line when no video is possible.
    static bool Init(const RenderConfig& config);
    static void Shutdown();

    virtual ~Renderer() = default;
    virtual bool Headless() const = 0;
    // Size of the drawable screen in pixels (what pointer events are measured in).
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Where the screen frame sits in the window, in the window's drawable pixels. A window
    // resized to another shape keeps the frame's shape: the frame is centred with bars
    // beside it (pillarbox) or above and below it (letterbox). Headless: the whole frame.
    virtual RectI ScreenViewport() const { return {0, 0, ScreenWidth(), ScreenHeight()}; }

    // [Screen frame]
    virtual void BeginFrame(Color clear) = 0;
    virtual void Present() = 0;
    // Copies the last drawn screen frame, RGBA rows top-down.
    virtual bool ReadScreen(Texture& out) = 0;

    // [Render targets] Drawing between Begin and End goes to `target` (its size), which is
    // cleared to `clear` first; End reads the pixels back into target.pixels (rows top-down)
    // and leaves `dirty` false. Nesting is not supported. False with a log line when the size
    // exceeds MaxTargetSize.
    virtual bool BeginTarget(Texture& target, Color clear) = 0;
    virtual void EndTarget() = 0;
    virtual int MaxTargetSize() const = 0;

    // [Drawing] corners in order top-left, top-right, bottom-right, bottom-left; uv as
    // u0, v0 (top-left) to u1, v1 (bottom-right) in 0..1 of the texture.
    virtual void SetClip(std::optional<RectI> clip) = 0;
    virtual void DrawQuad(Texture& texture, const float uv[4], const Vec2 corners[4], Color tint) = 0;
    virtual void DrawSolid(const Vec2 corners[4], Color color) = 0;
    // Arbitrary triangles (nine-slice, glyph runs): xy in target pixels, uv 0..1.
    struct Vertex { Vec2 pos; Vec2 uv; Color color; };
    virtual void DrawTriangles(Texture* texture, const Vertex* vertices, int count) = 0;

    // True when an unclipped axis-aligned quad drawn over this rect (target pixels) with
    // opaque texels writes every pixel of the current canvas; back ends that cannot tell
    // answer false.
    virtual bool Covers(float x0, float y0, float x1, float y1) const { return false; }

    // Frees the back-end copy of a texture (called by ~Texture).
    virtual void Release(Texture& texture) = 0;
};

}  // namespace eng
