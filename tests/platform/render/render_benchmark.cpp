/*
 * Measures three headless workloads with Google Benchmark: an off-screen capture, the same capture
 * followed by PNG encoding, and a busy screen frame. Each benchmark first creates a Session, which
 * starts the renderer and the text engine, and then prepares the atlas. All of that happens before
 * the timed loop, so only drawing and encoding are counted. The first two draw the same scene, so
 * the gap between them is the cost of the encoding.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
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
            // Position relative to the centre of a 128-pixel cell, which makes the atlas a grid of
            // 4 by 4 discs.
            const int cx = x % 128 - 64, cy = y % 128 - 64;
            t->pixels[i] = std::uint8_t(x / 2);
            t->pixels[i + 1] = std::uint8_t(y / 2);
            t->pixels[i + 2] = std::uint8_t((x ^ y) & 0xFF);
            // Opaque within radius 60, half transparent up to 64 and clear beyond, so blending
            // meets all three kinds of pixel. A cell's corner has 64*64 + 64*64 = 8192, above
            // 4096, and is clear.
            t->pixels[i + 3] = cx * cx + cy * cy < 60 * 60 ? 255 : (cx * cx + cy * cy < 64 * 64 ? 128 : 0);
        }
    return t;
}

// The corners run around the box, so neighbours in the array share an edge.
void Box(float x0, float y0, float x1, float y1, Vec2 out[4]) {
    out[0] = {x0, y0};
    out[1] = {x1, y0};
    out[2] = {x1, y1};
    out[3] = {x0, y1};
}

// Ties start-up and shutdown to scope. The library may call a benchmark function several times
// while it settles on an iteration count, and each call then gets a fresh renderer. Shutdown runs
// in reverse order, text engine first.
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
        // Steps through the 16 atlas cells: icon 5 takes column 1 and row 1, which is 0.25 to 0.5
        // both ways.
        const float uv[4] = {(i % 4) * 0.25f, ((i / 4) % 4) * 0.25f, (i % 4) * 0.25f + 0.25f, ((i / 4) % 4) * 0.25f + 0.25f};
        // Six icons in a row, ten rows. The last one, 59, starts at 880,1680 and ends at
        // 1040,1840, inside the 1080x1920 target.
        const float x = float((i % 6) * 170 + 30), y = float((i / 6) * 180 + 60);
        Box(x, y, x + 160, y + 160, q);
        r.DrawQuad(atlas, uv, q, Color::White());
    }
    TextStyle style;
    style.fontSize = 48;
    // Vietnamese, Chinese and Thai in one string make the layout deal with several scripts at
    // once.
    TextEngine::Draw(r, *TextEngine::Layout("Tủ quần áo 衣橱 ตู้เสื้อผ้า", style), {40, 1800}, 1, {0.2f, 0.1f, 0.3f, 1});
}

void BM_Capture1080x1920(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    Texture target(1080, 1920);
    Renderer& r = Renderer::Get();
    for (auto _ : state) {
        r.BeginTarget(target, Color::Clear());
        DrawScene(r, *atlas);
        r.EndTarget();
        // Keeps the optimizer from treating the drawn pixels as unused.
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_Capture1080x1920)->Unit(benchmark::kMillisecond);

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
    // The size from the last iteration; the scene never changes, so it stands for the whole run.
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_Capture1080x1920WithPng)->Unit(benchmark::kMillisecond);

// A busy screen: 300 textured quads (item icons) and 600 short texts (names, counts) a frame,
// each text laid out through the cache as the UI does every frame.
void BM_Frame300Quads600Texts(benchmark::State& state) {
    Session session;
    auto atlas = IconAtlas();
    Renderer& r = Renderer::Get();
    std::vector<std::string> texts;
    // The 600 entries hold 270 different strings: 200 item names, 50 counts and 20 Chinese labels.
    // Many layouts therefore repeat within a single frame.
    for (int i = 0; i < 600; ++i) texts.push_back(i % 3 == 0 ? "Item " + std::to_string(i) : i % 3 == 1 ? "x" + std::to_string(i % 50) : "衣橱 " + std::to_string(i % 20));
    TextStyle style;
    style.fontSize = 24;
    for (auto _ : state) {
        r.BeginFrame({1, 1, 1, 1});
        Vec2 q[4];
        for (int i = 0; i < 300; ++i) {
            const float uv[4] = {(i % 4) * 0.25f, ((i / 4) % 4) * 0.25f, (i % 4) * 0.25f + 0.25f, ((i / 4) % 4) * 0.25f + 0.25f};
            // Ten columns by thirty rows; the last quad ends at 1054,1916.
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

}  // namespace
}  // namespace eng

BENCHMARK_MAIN();
