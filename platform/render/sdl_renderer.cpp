#include "platform/render/renderer.h"
#include "platform/render/backends.h"
#include "platform/render/pixels.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace eng {
namespace {

// Render targets hold premultiplied colour: SDL's "blend" mode computes
//   rgb = src.rgb * src.a + dst.rgb * (1 - src.a),  a = src.a + dst.a * (1 - src.a)
// on every back end, which is exactly "straight source over premultiplied destination".
// Read-back divides by alpha, so a half-transparent sprite over a transparent clear keeps
// its colour and gets alpha 0.5 instead of darkening towards the clear colour.

constexpr int kSoftwareMaxTarget = 4096;

using pixels::ToByte;

SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Starts at 1 because Release writes 0 as the owner id, which must match no renderer.
std::uint32_t g_nextId = 1;

class SdlRenderer final : public Renderer {
public:
    SdlRenderer() : id_(g_nextId++) {}
    // Runs for a half-opened renderer too, hence the null tests. The renderer goes before the
    // surface or window it draws to, and the video subsystem goes last.
    ~SdlRenderer() override {
        for (auto& t : targetPool_) SDL_DestroyTexture(t.texture);
        if (screenTexture_) SDL_DestroyTexture(screenTexture_);
        // Destroying the renderer frees every texture it made; textures still alive keep a
        // stale `gpu` that the owner id marks as not ours.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    std::uint32_t Id() const { return id_; }

    bool Open(const RenderConfig& config) {
        headless_ = config.headless;
        return headless_ ? OpenHeadless(config) : OpenWindow(config);
    }

    bool Headless() const override { return headless_; }
    int ScreenWidth() const override { return screenW_; }
    int ScreenHeight() const override { return screenH_; }
    RectI ScreenViewport() const override { return headless_ ? RectI{0, 0, screenW_, screenH_} : viewport_; }

    // [Screen frame]
    void BeginFrame(Color clear) override {
        Flush();
        if (target_) {
            LogError("Renderer: BeginFrame inside a render target; ending the target first");
            EndTarget();
        }
        if (!headless_) SyncScreenTexture();
        Bind(screenTexture_);
        ApplyClip(std::nullopt);
        ClearPremultiplied(clear);
    }

    void Present() override {
        Flush();
        if (target_) {
            LogError("Renderer: Present inside a render target; ending the target first");
            EndTarget();
        }
        if (headless_) {
            SDL_RenderFlush(renderer_);
            return;
        }
        if (const bool vsync = Application::vSyncCount > 0; vsync != vsync_) {
            vsync_ = vsync;
            if (SDL_RenderSetVSync(renderer_, vsync ? 1 : 0) != 0)
                LogWarning(std::string("Renderer: vertical sync cannot be switched: ") + SDL_GetError());
        }
        // The frame lives in screenTexture_ so ReadScreen still has it after the swap; it is
        // copied 1:1 into its place in the window, with black bars around it.
        Bind(nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(screenTexture_, SDL_BLENDMODE_NONE);
        const SDL_Rect place{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
        SDL_RenderCopy(renderer_, screenTexture_, nullptr, &place);
        SDL_RenderPresent(renderer_);
        Bind(screenTexture_);
    }

    bool ReadScreen(Texture& out) override {
        Flush();
        SDL_Texture* previous = bound_;
        Bind(screenTexture_);
        const bool ok = ReadBound(screenW_, screenH_, out);
        Bind(previous);
        return ok;
    }

    // [Render targets]
    bool BeginTarget(Texture& target, Color clear) override {
        Flush();
        if (target_) {
            LogError("Renderer: BeginTarget while a target is active; nesting is not supported");
            return false;
        }
        if (!pixels::TargetSizeFits(target, MaxTargetSize())) return false;
        SDL_Texture* texture = PooledTarget(target.width, target.height);
        if (!texture) return false;
        target_ = &target;
        targetTexture_ = texture;
        screenClip_ = clip_;
        Bind(texture);
        ApplyClip(std::nullopt);
        ClearPremultiplied(clear);
        return true;
    }

    void EndTarget() override {
        Flush();
        if (!target_) {
            LogError("Renderer: EndTarget without BeginTarget");
            return;
        }
        Texture& target = *target_;
        target_ = nullptr;
        ReadBound(target.width, target.height, target);
        // The target's own drawable copy gets the straight pixels, so drawing the capture
        // later (a photo on a raw image) needs no second upload.
        if (target.gpu && target.gpuOwnerId == id_) {
            auto* own = static_cast<SDL_Texture*>(target.gpu);
            int w = 0, h = 0;
            SDL_QueryTexture(own, nullptr, nullptr, &w, &h);
            if (w == target.width && h == target.height)
                SDL_UpdateTexture(own, nullptr, target.pixels.data(), target.width * 4);
            else
                Free(target);
        }
        target.dirty = false;
        targetTexture_ = nullptr;
        Bind(screenTexture_);
        ApplyClip(screenClip_);
    }

    int MaxTargetSize() const override { return maxTarget_; }

    // [Drawing] A frame that meets pictures still encoded keeps its draws from there on and
    // runs them at the next flush, once those pictures have been decoded side by side.
    void SetClip(std::optional<RectI> clip) override {
        if (recording_) {
            Call c;
            c.kind = Call::Kind::Clip;
            c.clip = clip;
            recorded_.push_back(c);
            return;
        }
        ApplyClip(clip);
    }

    void DrawQuad(Texture& texture, const float uv[4], const Vec2 corners[4], Color tint) override {
        const Route route = RouteOf(&texture);
        if (route == Route::Nothing) return;
        if (route == Route::Keep) {
            Call c;
            c.kind = Call::Kind::Quad;
            c.texture = &texture;
            std::copy(uv, uv + 4, c.uv);
            std::copy(corners, corners + 4, c.corners);
            c.color = tint;
            recorded_.push_back(c);
            return;
        }
        RunQuad(texture, uv, corners, tint);
    }

    void DrawSolid(const Vec2 corners[4], Color color) override {
        if (RouteOf(nullptr) == Route::Keep) {
            Call c;
            c.kind = Call::Kind::Solid;
            std::copy(corners, corners + 4, c.corners);
            c.color = color;
            recorded_.push_back(c);
            return;
        }
        RunSolid(corners, color);
    }

    void DrawTriangles(Texture* texture, const Vertex* vertices, int count) override {
        if (count < 3) return;
        const Route route = RouteOf(texture);
        if (route == Route::Nothing) return;
        if (route == Route::Keep) {
            Call c;
            c.kind = Call::Kind::Triangles;
            c.texture = texture;
            c.first = recordedVertices_.size();
            c.count = count;
            recordedVertices_.insert(recordedVertices_.end(), vertices, vertices + count);
            recorded_.push_back(c);
            return;
        }
        RunTriangles(texture, vertices, count);
    }

    void Release(Texture& texture) override {
        if (recording_) Flush();  // it may be drawn by what is kept
        Free(texture);
    }

private:
    struct PooledTexture {
        int w = 0, h = 0;
        SDL_Texture* texture = nullptr;
    };

    // A kept draw call.
    struct Call {
        enum class Kind { Clip, Quad, Solid, Triangles } kind = Kind::Quad;
        Texture* texture = nullptr;
        float uv[4] = {0, 0, 0, 0};
        Vec2 corners[4];
        Color color;
        std::optional<RectI> clip;
        std::size_t first = 0;  // Triangles: their place in recordedVertices_
        int count = 0;
    };

    // Whether a draw runs now or is kept: kept from the first picture still to decode on
    // this thread until the next flush. A kept texture has an SDL texture of ours, so freeing
    // it reaches Release, which runs the kept draws first.
    enum class Route { Now, Keep, Nothing };
    Route RouteOf(Texture* texture) {
        if (!recording_ && !(texture && texture->Pending() && !texture->Decoding())) return Route::Now;
        if (texture && texture->Pending()) {
            if (!Adopt(*texture)) {
                Flush();
                return Route::Now;
            }
        } else if (texture && !Upload(*texture)) {
            return Route::Nothing;  // what it would draw now
        }
        recording_ = true;
        return Route::Keep;
    }

    // Runs the kept draws, after decoding their pictures together.
    void Flush() {
        if (!recording_) return;
        recording_ = false;
        std::vector<Call> calls;
        calls.swap(recorded_);
        std::vector<Vertex> vertices;
        vertices.swap(recordedVertices_);
        std::vector<const Texture*> textures;
        for (const Call& c : calls)
            if (c.texture) textures.push_back(c.texture);
        Resources::DecodeTogether(std::move(textures));
        for (const Call& c : calls) {
            switch (c.kind) {
                case Call::Kind::Clip: ApplyClip(c.clip); break;
                case Call::Kind::Quad: RunQuad(*c.texture, c.uv, c.corners, c.color); break;
                case Call::Kind::Solid: RunSolid(c.corners, c.color); break;
                case Call::Kind::Triangles: RunTriangles(c.texture, vertices.data() + c.first, c.count); break;
            }
        }
        // The buffers are kept for the next time.
        calls.clear();
        vertices.clear();
        recorded_.swap(calls);
        recordedVertices_.swap(vertices);
    }

    void RunQuad(Texture& texture, const float uv[4], const Vec2 corners[4], Color tint) {
        if (clipEmpty_) return;
        SDL_Texture* gpu = Upload(texture);
        if (!gpu) return;
        const SDL_Color c = ToSdl(tint);
        if (c.a == 0) return;
        if (pixels::AxisAligned(corners)) {
            // Axis-aligned quads go through the blitter, much faster than triangles in software.
            float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
            int flip = SDL_FLIP_NONE;
            if (u1 < u0) { std::swap(u0, u1); flip ^= SDL_FLIP_HORIZONTAL; }
            if (v1 < v0) { std::swap(v0, v1); flip ^= SDL_FLIP_VERTICAL; }
            float x0 = corners[0].x, x1 = corners[1].x, y0 = corners[0].y, y1 = corners[3].y;
            if (x1 < x0) { std::swap(x0, x1); flip ^= SDL_FLIP_HORIZONTAL; }
            if (y1 < y0) { std::swap(y0, y1); flip ^= SDL_FLIP_VERTICAL; }
            SDL_Rect src{static_cast<int>(std::lround(u0 * texture.width)), static_cast<int>(std::lround(v0 * texture.height)), 0, 0};
            src.w = static_cast<int>(std::lround(u1 * texture.width)) - src.x;
            src.h = static_cast<int>(std::lround(v1 * texture.height)) - src.y;
            if (src.w <= 0 || src.h <= 0 || x1 - x0 <= 0 || y1 - y0 <= 0) return;
            const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
            SDL_SetTextureColorMod(gpu, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(gpu, c.a);
            if (flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(renderer_, gpu, &src, &dst);
            else
                SDL_RenderCopyExF(renderer_, gpu, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            return;
        }
        SDL_SetTextureColorMod(gpu, 255, 255, 255);
        SDL_SetTextureAlphaMod(gpu, 255);
        const SDL_FPoint tex[4] = {{uv[0], uv[1]}, {uv[2], uv[1]}, {uv[2], uv[3]}, {uv[0], uv[3]}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{corners[i].x, corners[i].y}, c, tex[i]};
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, gpu, v, 4, kIndices, 6);
    }

    void RunSolid(const Vec2 corners[4], Color color) {
        if (clipEmpty_) return;
        const SDL_Color c = ToSdl(color);
        if (c.a == 0) return;
        if (pixels::AxisAligned(corners)) {
            const float x0 = std::min(corners[0].x, corners[1].x), x1 = std::max(corners[0].x, corners[1].x);
            const float y0 = std::min(corners[0].y, corners[3].y), y1 = std::max(corners[0].y, corners[3].y);
            const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &r);
            return;
        }
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{corners[i].x, corners[i].y}, c, {0, 0}};
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, kIndices, 6);
    }

    void RunTriangles(Texture* texture, const Vertex* vertices, int count) {
        if (clipEmpty_ || count < 3) return;
        SDL_Texture* gpu = nullptr;
        if (texture) {
            gpu = Upload(*texture);
            if (!gpu) return;
            SDL_SetTextureColorMod(gpu, 255, 255, 255);
            SDL_SetTextureAlphaMod(gpu, 255);
        }
        count -= count % 3;
        scratch_.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const Vertex& in = vertices[i];
            scratch_[static_cast<std::size_t>(i)] = SDL_Vertex{{in.pos.x, in.pos.y}, ToSdl(in.color), {in.uv.x, in.uv.y}};
        }
        SDL_RenderGeometry(renderer_, gpu, scratch_.data(), count, nullptr, 0);
    }

    void Free(Texture& texture) {
        if (texture.gpu && texture.gpuOwnerId == id_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture.gpu));
        texture.gpu = nullptr;
        texture.gpuOwnerId = 0;
        texture.dirty = true;
    }

    bool OpenHeadless(const RenderConfig& config) {
        // A plain surface with SDL's software renderer: needs no video driver and no display.
        screenW_ = std::max(1, config.width);
        screenH_ = std::max(1, config.height);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            LogError(std::string("Renderer: cannot make the headless screen: ") + SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            LogError(std::string("Renderer: no software renderer: ") + SDL_GetError());
            return false;
        }
        maxTarget_ = kSoftwareMaxTarget;
        return Configure();
    }

    bool OpenWindow(const RenderConfig& config) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            LogError(std::string("Renderer: no video: ") + SDL_GetError());
            return false;
        }
        videoInit_ = true;
        // Fit the asked aspect into the display's usable area, never larger than asked.
        int w = std::max(1, config.width), h = std::max(1, config.height);
        SDL_Rect usable{0, 0, w, h};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            const double scale = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.92 / h});
            w = std::max(1, static_cast<int>(w * scale));
            h = std::max(1, static_cast<int>(h * scale));
        }
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) {
            LogError(std::string("Renderer: cannot open a window: ") + SDL_GetError());
            return false;
        }
        // The frame keeps the asked shape whatever the window is resized to.
        aspect_ = double(std::max(1, config.width)) / double(std::max(1, config.height));
        SDL_SetWindowMinimumSize(window_, std::max(1, std::min(w, 90)), std::max(1, std::min(h, 160)));
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) {
            LogError(std::string("Renderer: no renderer for the window: ") + SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        maxTarget_ = kSoftwareMaxTarget;
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
            maxTarget_ = std::min(info.max_texture_width, info.max_texture_height);
        if (!Configure()) return false;
        SyncScreenTexture();
        if (!screenTexture_) return false;
        Bind(screenTexture_);
        return true;
    }

    bool Configure() {
        // This mode governs solid fills, which carry no texture blend mode. ClearPremultiplied
        // changes it for a moment and relies on BLEND being the normal state.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }

    // The frame is the largest rectangle of the asked shape inside the window, centred.
    void SyncScreenTexture() {
        // The window's own pixels: the renderer's output size would be the bound target's.
        int ow = 0, oh = 0;
        SDL_GetWindowSizeInPixels(window_, &ow, &oh);
        ow = std::max(1, ow);
        oh = std::max(1, oh);
        int w = ow, h = oh;
        if (double(ow) / double(oh) > aspect_) w = std::clamp(static_cast<int>(std::lround(oh * aspect_)), 1, ow);
        else h = std::clamp(static_cast<int>(std::lround(ow / aspect_)), 1, oh);
        viewport_ = RectI{(ow - w) / 2, (oh - h) / 2, w, h};
        if (screenTexture_ && w == screenW_ && h == screenH_) return;
        if (screenTexture_) {
            if (bound_ == screenTexture_) Bind(nullptr);
            SDL_DestroyTexture(screenTexture_);
        }
        screenTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!screenTexture_) LogError(std::string("Renderer: cannot make the screen texture: ") + SDL_GetError());
        screenW_ = w;
        screenH_ = h;
    }

    void Bind(SDL_Texture* texture) {
        // bound_ starts as null, which is also a real target, so boundOnce_ makes sure that the
        // first call reaches SDL.
        if (texture == bound_ && boundOnce_) return;
        SDL_SetRenderTarget(renderer_, texture);
        bound_ = texture;
        boundOnce_ = true;
    }

    void ClearPremultiplied(Color clear) {
        const std::array<std::uint8_t, 4> px = pixels::PremultipliedBytes(clear);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, px[0], px[1], px[2], px[3]);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    // Records the clip as well as passing it to SDL, so BeginTarget can save it. An empty clip is
    // not handed to SDL: clipping is switched off there, and the draw methods return early on
    // clipEmpty_. A new draw method needs that same test.
    void ApplyClip(std::optional<RectI> clip) {
        clip_ = clip;
        clipEmpty_ = clip && (clip->w <= 0 || clip->h <= 0);
        if (clip && !clipEmpty_) {
            const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
    }

    SDL_Texture* PooledTarget(int w, int h) {
        for (auto& t : targetPool_)
            if (t.w == w && t.h == h) return t.texture;
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!texture) {
            LogError("Renderer: cannot make a " + std::to_string(w) + "x" + std::to_string(h) +
                     " render target: " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        // Captures come in few sizes; keep the last two.
        if (targetPool_.size() >= 2) {
            // The front entry is the one created first, not the one used least recently; a hit in
            // the loop above does not reorder the pool.
            SDL_DestroyTexture(targetPool_.front().texture);
            targetPool_.erase(targetPool_.begin());
        }
        targetPool_.push_back({w, h, texture});
        return texture;
    }

    bool ReadBound(int w, int h, Texture& out) {
        out.width = w;
        out.height = h;
        out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) != 0) {
            LogError(std::string("Renderer: read-back failed: ") + SDL_GetError());
            std::fill(out.pixels.begin(), out.pixels.end(), 0);
            out.dirty = true;
            return false;
        }
        pixels::Unpremultiply(out.pixels.data(), static_cast<std::size_t>(w) * h);
        out.dirty = true;
        return true;
    }

    // The texture's SDL texture when this renderer made it.
    SDL_Texture* Ours(Texture& texture) {
        if (texture.gpu && texture.gpuOwnerId != id_) {
            texture.gpu = nullptr;  // made by an earlier renderer, already freed with it
            texture.dirty = true;
        }
        return static_cast<SDL_Texture*>(texture.gpu);
    }

    SDL_Texture* Upload(Texture& texture) {
        SDL_Texture* gpu = Ours(texture);
        if (gpu && !texture.dirty) return gpu;
        // A window shows a picture a worker decodes once it is done; off-screen frames wait
        // for it, so what they read back does not depend on the worker's speed.
        if (!headless_ && texture.Decoding()) return nullptr;
        if (!texture.Valid()) {
            if (gpu) Free(texture);
            return nullptr;  // unreadable texture: draws nothing
        }
        gpu = Adopt(texture);
        if (!gpu) return nullptr;
        SDL_UpdateTexture(gpu, nullptr, texture.pixels.data(), texture.width * 4);
        texture.dirty = false;
        return gpu;
    }

    // The texture's own SDL texture of its size, made when it has none: a still-encoded
    // picture has its size before its pixels.
    SDL_Texture* Adopt(Texture& texture) {
        SDL_Texture* gpu = Ours(texture);
        if (gpu) {
            int w = 0, h = 0;
            SDL_QueryTexture(gpu, nullptr, nullptr, &w, &h);
            if (w == texture.width && h == texture.height) return gpu;
            Free(texture);
        }
        if (texture.width <= 0 || texture.height <= 0) return nullptr;
        gpu = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width, texture.height);
        if (!gpu) {
            LogError("Renderer: cannot upload texture " + texture.path + " (" + std::to_string(texture.width) + "x" +
                     std::to_string(texture.height) + "): " + SDL_GetError());
            texture.dirty = false;  // one line per texture, not one per frame
            return nullptr;
        }
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(gpu, SDL_ScaleModeLinear);
        texture.gpu = gpu;
        texture.gpuOwnerId = id_;
        return gpu;
    }

    const std::uint32_t id_;
    bool headless_ = true;
    bool vsync_ = false;  // the renderer is made without it
    bool videoInit_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screenTexture_ = nullptr;  // windowed only; nullptr means the surface
    SDL_Texture* bound_ = nullptr;
    bool boundOnce_ = false;
    int screenW_ = 0, screenH_ = 0;
    double aspect_ = 1080.0 / 1920.0;  // width / height of the frame in a window
    RectI viewport_;                   // the frame's place in the window
    int maxTarget_ = kSoftwareMaxTarget;

    Texture* target_ = nullptr;
    SDL_Texture* targetTexture_ = nullptr;
    std::vector<PooledTexture> targetPool_;
    std::optional<RectI> clip_;
    std::optional<RectI> screenClip_;
    bool clipEmpty_ = false;
    std::vector<SDL_Vertex> scratch_;
    bool recording_ = false;
    std::vector<Call> recorded_;
    std::vector<Vertex> recordedVertices_;
};

}  // namespace

std::unique_ptr<Renderer> MakeSdlRenderer(const RenderConfig& config) {
    auto renderer = std::make_unique<SdlRenderer>();
    // On failure the half-opened renderer is destroyed here and its destructor frees what was
    // already made.
    if (!renderer->Open(config)) return nullptr;
    return renderer;
}

}  // namespace eng
