/*
 * Measures what drawing, PNG encoding and photo saving cost, using pictures computed in code so
 * that no asset files are needed. Most benchmarks open a Session, prepare textures and texts
 * outside the timed loop, then repeat either a capture into a texture (BeginTarget to EndTarget)
 * or a headless frame (BeginFrame to Present). The frame benchmarks add an AllThreadsCpu counter,
 * since work done on other threads does not show in the calling thread's time. Textures written by
 * hand hold four bytes per pixel, row by row.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/files/files.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"

namespace eng {
namespace {

// An icon atlas with some structure, so blits and PNG encoding see real-looking pixels.
std::shared_ptr<Texture> IconAtlas() {
    auto t = std::make_shared<Texture>(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const std::size_t i = (std::size_t(y) * 512 + x) * 4;
            // The atlas is a 4 x 4 grid of 128-pixel cells, and cx, cy count from the centre of
            // the cell.
            const int cx = x % 128 - 64, cy = y % 128 - 64;
            t->pixels[i] = std::uint8_t(x / 2);
            t->pixels[i + 1] = std::uint8_t(y / 2);
            t->pixels[i + 2] = std::uint8_t((x ^ y) & 0xFF);
            // Each cell is an opaque disc with a half-transparent rim and clear corners, so
            // blending meets all three kinds of pixel. In the first cell (64, 64) gives 255, (2,
            // 64) lies 62 from the centre and gives 128, and (0, 0) gives 0.
            t->pixels[i + 3] = cx * cx + cy * cy < 60 * 60 ? 255 : (cx * cx + cy * cy < 64 * 64 ? 128 : 0);
        }
    return t;
}

// CPU time of the whole process (the renderer's workers too) per iteration, beside the
// calling thread's that the benchmark reports.
class AllThreadsCpu {
public:
    // The clock starts here, so an instance belongs after the set-up and right before the loop.
    // Its destructor writes the counter and must run while the state still exists.
    explicit AllThreadsCpu(benchmark::State& state) : state_(state), start_(Now()) {}
    ~AllThreadsCpu() {
        // A run that was skipped has no iterations to divide by.
        if (state_.iterations() > 0)
            state_.counters["all_threads_cpu_ms"] = (Now() - start_) * 1e3 / double(state_.iterations());
    }

private:
    static double Now() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    benchmark::State& state_;
    double start_;
};

// The corners go round the box from (x0, y0), and Turned uses the same order. DrawQuad gets its
// texture rectangle as {u0, v0, u1, v1}, so another order would mirror or twist the picture.
void Box(float x0, float y0, float x1, float y1, Vec2 out[4]) {
    out[0] = {x0, y0};
    out[1] = {x1, y0};
    out[2] = {x1, y1};
    out[3] = {x0, y1};
}

// Starts the renderer before the text engine and stops them in reverse. Benchmarks declare it
// first, so it is destroyed last, after the textures made under it.
struct Session {
    Session() {
        SetLogEchoLevel(LogKind::Warning);
        RenderConfig config;
        config.headless = true;
        Renderer::Init(config);
        TextEngine::Init();
    }
    ~Session() {
        TextEngine::Shutdown();
        Renderer::Shutdown();
    }
};

// Draws a photo-like scene: background, 60 icons, a few texts.
void DrawScene(Renderer& r, Texture& atlas) {
    Vec2 q[4];
    Box(0, 0, 1080, 1920, q);
    r.DrawSolid(q, {0.95f, 0.9f, 0.92f, 1});
    for (int i = 0; i < 60; ++i) {
        // Picks atlas cell i, wrapping after 16, as a rectangle in quarters. Icon 6 is column 2,
        // row 1, so {0.5, 0.25, 0.75, 0.5}; on screen it opens the second row at x 30, y 240.
        const float uv[4] = {(i % 4) * 0.25f, ((i / 4) % 4) * 0.25f, (i % 4) * 0.25f + 0.25f, ((i / 4) % 4) * 0.25f + 0.25f};
        const float x = float((i % 6) * 170 + 30), y = float((i / 6) * 180 + 60);
        Box(x, y, x + 160, y + 160, q);
        r.DrawQuad(atlas, uv, q, Color::White());
    }
    TextStyle style;
    style.fontSize = 48;
    // One string mixes Vietnamese, Chinese and Thai, so the layout has to deal with several
    // scripts at once.
    TextEngine::Draw(r, *TextEngine::Layout("Tủ quần áo 衣橱 ตู้เสื้อผ้า", style), {40, 1800}, 1, {0.2f, 0.1f, 0.3f, 1});
}

void BM_Capture1080x1920(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    // One target serves all iterations. BeginTarget clears it each time, so no picture builds up
    // on the one before.
    Texture target(1080, 1920);
    Renderer& r = Renderer::Get();
    for (auto _ : state) {
        r.BeginTarget(target, Color::Clear());
        DrawScene(r, *atlas);
        r.EndTarget();
        // Marks the pixels as used, so the optimizer can't treat the drawing as having no effect.
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_Capture1080x1920)->Unit(benchmark::kMillisecond);

// Draws the same scene as BM_Capture1080x1920, so the difference between the two times is the cost
// of encoding.
void BM_Capture1080x1920WithPng(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    Texture target(1080, 1920);
    Renderer& r = Renderer::Get();
    std::size_t bytes = 0;
    for (auto _ : state) {
        r.BeginTarget(target, Color::Clear());
        DrawScene(r, *atlas);
        r.EndTarget();
        bytes = Resources::EncodePng(target).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_Capture1080x1920WithPng)->Unit(benchmark::kMillisecond);

// What a saved photo costs the main thread: capture, then encode and write there (0) or hand
// the pixels to the background writer (1). The background write is waited for untimed.
void BM_PhotoMainThread(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    const std::string folder = (std::filesystem::temp_directory_path() / "pd_photo_bench").string();
    Files::MakeFolders(folder);
    const std::string file = folder + "/0.png";
    Renderer& r = Renderer::Get();
    for (auto _ : state) {
        // Made anew each time because with argument 1 the pixels go to the background writer.
        // Allocating it is timed in both modes, which keeps them comparable.
        Texture target(1080, 1920);
        r.BeginTarget(target, Color::Clear());
        DrawScene(r, *atlas);
        r.EndTarget();
        if (state.range(0) == 0) {
            const std::vector<std::uint8_t> png = Resources::EncodePng(target);
            Files::WriteAtomic(file, png);
        } else {
            Files::WriteAtomicLater(file, Resources::PngEncoderOf(target));
        }
        state.PauseTiming();
        // Without this wait, background writes to the same file would pile up and slow the
        // following captures. With argument 0 the file is already written by now.
        Files::WaitForWrites();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
// Judged by elapsed time, because a thread waiting on the disk uses hardly any CPU time.
BENCHMARK(BM_PhotoMainThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A busy screen: 300 textured quads (item icons) and 600 short texts (names, counts) a frame,
// each text laid out through the cache as the UI does every frame.
void BM_Frame300Quads600Texts(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    Renderer& r = Renderer::Get();
    std::vector<std::string> texts;
    // Only 270 of the 600 texts differ: 200 "Item" texts, 50 "x" counts and 20 Chinese ones. The
    // layout cache therefore gets repeats within a frame as well as between frames.
    for (int i = 0; i < 600; ++i) texts.push_back(i % 3 == 0 ? "Item " + std::to_string(i) : i % 3 == 1 ? "x" + std::to_string(i % 50) : "衣橱 " + std::to_string(i % 20));
    TextStyle style;
    style.fontSize = 24;
    AllThreadsCpu cpu(state);
    for (auto _ : state) {
        r.BeginFrame({1, 1, 1, 1});
        Vec2 q[4];
        for (int i = 0; i < 300; ++i) {
            const float uv[4] = {(i % 4) * 0.25f, ((i / 4) % 4) * 0.25f, (i % 4) * 0.25f + 0.25f, ((i / 4) % 4) * 0.25f + 0.25f};
            // Ten columns and thirty rows fill the screen: the last row starts at 29 * 64 = 1856
            // and ends at 1916 of 1920.
            const float x = float((i % 10) * 106 + 4), y = float((i / 10) * 64);
            Box(x, y, x + 96, y + 60, q);
            r.DrawQuad(*atlas, uv, q, Color::White());
        }
        for (int i = 0; i < 600; ++i) {
            const auto layout = TextEngine::Layout(texts[std::size_t(i)], style);
            TextEngine::Draw(r, *layout, {float((i % 10) * 106 + 6), float((i / 20) * 64 + (i % 2) * 30)}, 1, {0.1f, 0.1f, 0.1f, 1});
        }
        r.Present();
    }
}
BENCHMARK(BM_Frame300Quads600Texts)->Unit(benchmark::kMillisecond);

// A photo as the save flow writes it: a doll on a clear background.
std::shared_ptr<Texture> Photo() {
    auto t = std::make_shared<Texture>(1080, 1920);
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) {
            std::uint8_t* p = t->pixels.data() + (std::size_t(y) * 1080 + x) * 4;
            // Outside this rectangle all four channels are 0, which gives the encoder long equal
            // runs. Inside, the colours vary in small steps and stay below 256; the red channel
            // peaks at 200 + 39 = 239.
            const bool doll = x > 240 && x < 840 && y > 200 && y < 1800;
            p[0] = std::uint8_t(doll ? 200 + (x * 3 + y) % 40 : 0);
            p[1] = std::uint8_t(doll ? 120 + (y / 7) % 60 : 0);
            p[2] = std::uint8_t(doll ? 150 + (x / 5) % 50 : 0);
            p[3] = std::uint8_t(doll ? 255 : 0);
        }
    return t;
}

// A rectangle of size w x h centred on (cx, cy), turned by `angle` radians.
void Turned(float cx, float cy, float w, float h, float angle, Vec2 out[4]) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float hx[4] = {-w / 2, w / 2, w / 2, -w / 2}, hy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    // Turns each corner offset about the centre before adding it. At a quarter turn the first
    // corner, offset (-w/2, -h/2), lands at (cx + h/2, cy - w/2).
    for (int i = 0; i < 4; ++i) out[i] = {cx + hx[i] * c - hy[i] * s, cy + hx[i] * s + hy[i] * c};
}

const float kFullUv[4] = {0, 0, 1, 1};

// The lucky-draw wheel turning: background, the wheel (a turned 1000x1000 picture) and its
// eight prize icons turning with it.
void BM_FrameWheelSpinning(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    Renderer& r = Renderer::Get();
    float angle = 0;
    AllThreadsCpu cpu(state);
    for (auto _ : state) {
        // The angle changes every frame, so a picture turned for the last frame can't be reused
        // for this one.
        angle += 0.05f;
        r.BeginFrame({0.3f, 0.2f, 0.4f, 1});
        Vec2 q[4];
        Turned(540, 960, 1000, 1000, angle, q);
        r.DrawQuad(*atlas, kFullUv, q, Color::White());
        for (int i = 0; i < 8; ++i) {
            // 0.785 is about a quarter of pi, which spaces the eight icons evenly. Each is placed
            // on a circle of radius 330 and turned by the same angle, so it keeps its stance
            // relative to the wheel.
            const float a = angle + float(i) * 0.785f;
            const float uv[4] = {(i % 4) * 0.25f, (i / 4) * 0.25f, (i % 4) * 0.25f + 0.25f, (i / 4) * 0.25f + 0.25f};
            Turned(540 + 330 * std::cos(a), 960 + 330 * std::sin(a), 150, 150, a, q);
            r.DrawQuad(*atlas, uv, q, Color::White());
        }
        Box(440, 1600, 640, 1700, q);
        r.DrawSolid(q, {1, 0.8f, 0.2f, 1});
        r.Present();
    }
}
BENCHMARK(BM_FrameWheelSpinning)->Unit(benchmark::kMillisecond);

// The stage holding 20 photos while a sticker is dragged over them; arg 1 holds still, an
// idle frame. Each photo is drawn as the stage draws a saved doll: a 788x1400 copy decoded
// from its 1080x1920 PNG file, shown at 787.5 x 1400.
void BM_FrameStageWith20Photos(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pd_stage_bench";
    Files::MakeFolders(folder.string());
    const std::string file = (folder / "0.png").string();
    if (!Resources::SavePngFile(*Photo(), file)) {
        state.SkipWithError("cannot write the photo");
        return;
    }
    std::vector<std::shared_ptr<Texture>> photos;
    for (int i = 0; i < 20; ++i) {
        // Decoded twenty times on purpose: each photo has its own 788 * 1400 * 4 bytes, about 88
        // MB together, so a frame reads as much separate memory as twenty different dolls would.
        // The exact width is 1080 * 1400 / 1920 = 787.5, rounded up for the copy.
        auto copy = Resources::LoadPngFileScaled(file, 788, 1400, false);
        if (!copy || !copy->Valid()) {
            state.SkipWithError("cannot read the photo");
            return;
        }
        photos.push_back(std::move(copy));
    }
    Renderer& r = Renderer::Get();
    const bool still = state.range(0) == 1;
    float drag = 0;
    AllThreadsCpu cpu(state);
    for (auto _ : state) {
        if (!still) drag += 7;
        r.BeginFrame({1, 1, 1, 1});
        Vec2 q[4];
        Box(0, 0, 1080, 1920, q);
        r.DrawQuad(*atlas, kFullUv, q, Color::White());
        for (int i = 0; i < 20; ++i) {
            // The offsets repeat every eight photos, so photos 0, 8 and 16 cover each other
            // exactly. The rightmost ends at 356 + 787.5 = 1143.5, past the 1080 edge, so clipping
            // is part of the load.
            const float x = float((i % 8) * 30 + 146), y = float((i % 8) * 30 + 260);
            Box(x, y, x + 787.5f, y + 1400, q);
            r.DrawQuad(*photos[std::size_t(i)], kFullUv, q, Color::White());
        }
        // Keeps the sticker's left edge from 100 up to just under 900; it jumps back after about
        // 115 frames. Holding still leaves drag at 0, so every frame is the same.
        const float sx = 100 + std::fmod(drag, 800.0f);
        Box(sx, 900, sx + 200, 1100, q);
        r.DrawQuad(*atlas, kFullUv, q, Color::White());
        r.Present();
    }
    photos.clear();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_FrameStageWith20Photos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// DIY painting: each frame a dab of colour lands on the 1080x1920 paper, which is drawn
// full screen under the palette.
void BM_FrameDiyPainting(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    Texture paper(1080, 1920);
    std::fill(paper.pixels.begin(), paper.pixels.end(), std::uint8_t(255));
    Renderer& r = Renderer::Get();
    int frame = 0;
    AllThreadsCpu cpu(state);
    for (auto _ : state) {
        ++frame;
        // The centre stays within 200 to 899 across and 400 to 1499 down, so the 40-pixel dab
        // can't leave the paper and the writes below need no bounds check.
        const int cx = 200 + (frame * 13) % 700, cy = 400 + (frame * 29) % 1100;
        for (int y = cy - 20; y < cy + 20; ++y)
            for (int x = cx - 20; x < cx + 20; ++x) {
                std::uint8_t* p = paper.pixels.data() + (std::size_t(y) * 1080 + x) * 4;
                // Alpha is left at the 255 from the fill, so the paper stays opaque.
                p[0] = 250, p[1] = 80, p[2] = 120;
            }
        // The loop wrote straight into the pixels, which the renderer can't notice by itself; this
        // tells it that the texture changed before it is drawn.
        paper.MarkDirty();
        r.BeginFrame({1, 1, 1, 1});
        Vec2 q[4];
        Box(0, 0, 1080, 1920, q);
        r.DrawQuad(paper, kFullUv, q, Color::White());
        for (int i = 0; i < 12; ++i) {
            Box(float(i * 90), 1760, float(i * 90 + 80), 1840, q);
            const float uv[4] = {(i % 4) * 0.25f, 0, (i % 4) * 0.25f + 0.25f, 0.25f};
            r.DrawQuad(*atlas, uv, q, Color::White());
        }
        r.Present();
    }
}
BENCHMARK(BM_FrameDiyPainting)->Unit(benchmark::kMillisecond);

// Encoding a doll photo alone.
void BM_EncodePhotoPng(benchmark::State& state) {
    Session session;
    auto photo = Photo();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = Resources::EncodePng(*photo).size();
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePhotoPng)->Unit(benchmark::kMillisecond);

// The same photo through SDL_image at its default settings, for comparison.
void BM_EncodePhotoPngSdlImage(benchmark::State& state) {
    auto photo = Photo();
    // 64 MiB is ample: the raw picture is 1080 * 1920 * 4 = 8294400 bytes, so even a poorly
    // compressed file fits.
    std::vector<std::uint8_t> buffer(64u << 20);
    // The surface borrows the photo's pixels without copying them, so photo has to outlive it, and
    // SDL_FreeSurface leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(photo->pixels.data(), photo->width, photo->height, 32,
                                                              photo->width * 4, SDL_PIXELFORMAT_RGBA32);
    Sint64 bytes = 0;
    for (auto _ : state) {
        SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
        // The final 0 keeps the stream open after saving. Its position is then the size of the
        // PNG, which has to be read before SDL_RWclose.
        IMG_SavePNG_RW(surface, rw, 0);
        bytes = SDL_RWtell(rw);
        SDL_RWclose(rw);
    }
    SDL_FreeSurface(surface);
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePhotoPngSdlImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace eng

BENCHMARK_MAIN();
