/*
 * Public calls here all work on one shared State, reached through S(), which holds the font chain,
 * the opened font instances, the cached layouts and the atlas pages. Init builds the chain, and
 * Layout runs it on first use if nobody has. Layout then looks the text and style up by key and
 * builds only on a miss, while Draw needs just a finished layout and a renderer. Shutdown empties
 * the state so that Init can run again.
 */
#include "platform/render/text.h"

// Text engine, public calls: set-up, the layout cache, drawing and statistics.
#include <fontconfig/fontconfig.h>

#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "platform/render/text_internal.h"

namespace eng {

using namespace textimpl;

void TextEngine::SetFontFiles(std::vector<std::string> files) {
    State& s = S();
    // Tested before the move below, which may leave `files` empty.
    s.useFontconfig = files.empty();
    s.givenFiles = std::move(files);
}

bool TextEngine::Init() {
    State& s = S();
    // A repeated call reports the earlier outcome without looking for fonts again, even when the
    // chain came out empty.
    if (s.initialised) return !s.chain.empty();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogError(std::string("TextEngine: SDL_ttf did not start: ") + TTF_GetError());
        s.failed = true;
        return false;
    }
    // Set before the chain is built, so Shutdown still does its clean-up when no font opened.
    s.initialised = true;
    s.failed = false;
    s.stats = {};
    BuildChain();
    if (s.chain.empty()) {
        LogError("TextEngine: no font could be opened; texts are not drawn");
        return false;
    }
    return true;
}

void TextEngine::Shutdown() {
    State& s = S();
    if (!s.initialised) return;
    // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [key, font] : s.instances)
        if (font) TTF_CloseFont(font);
    for (FaceFile& f : s.chain) TTF_CloseFont(f.probe);
    s.instances.clear();
    s.chain.clear();
    s.fontForCp.clear();
    s.missingLogged.clear();
    s.missingLogs = 0;
    DropGlyphCache();
    s.initialised = false;
    TTF_Quit();
    if (s.fontconfigStarted) FcFini();  // frees fontconfig's caches; Init starts it again
    s.fontconfigStarted = false;
}

bool TextEngine::Available() {
    const State& s = S();
    return s.initialised && !s.chain.empty();
}

std::vector<std::string> TextEngine::FontFiles() {
    std::vector<std::string> out;
    // A non-zero face index is appended: face 2 of a.ttc is listed as "a.ttc#2", face 0 as
    // "a.ttc".
    for (const FaceFile& f : S().chain) out.push_back(f.index ? f.file + "#" + std::to_string(f.index) : f.file);
    return out;
}

std::shared_ptr<const TextLayout> TextEngine::Layout(std::string_view utf8, const TextStyle& style) {
    State& s = S();
    // After a failed start, `failed` keeps each later layout request from trying again; an
    // explicit Init still retries.
    if (!s.initialised && !s.failed) Init();
    if (utf8.empty() || !Available()) {
        static const auto kEmpty = std::make_shared<const TextLayout>();
        return kEmpty;
    }
    std::string key = LayoutKey(utf8, style);
    if (auto it = s.layouts.find(key); it != s.layouts.end()) {
        ++s.stats.layoutHits;
        return it->second;
    }
    ++s.stats.layoutMisses;
    const int resets = s.atlasResets;
    std::shared_ptr<const TextLayout> layout = BuildLayout(utf8, style);
    // The atlas started over mid-layout: glyphs placed before the reset point at the old
    // pages (still drawable), so build again to keep the cache on one page set.
    if (s.atlasResets != resets) layout = BuildLayout(utf8, style);
    // A full cache is emptied whole rather than entry by entry; layouts that callers hold survive
    // through their shared_ptr.
    if (s.layouts.size() >= kMaxLayouts) s.layouts.clear();
    s.layouts.emplace(std::move(key), layout);
    s.stats.cachedLayouts = static_cast<int>(s.layouts.size());
    return layout;
}

// Goes through Layout, so each measured text and size also takes a cache entry.
Vec2 TextEngine::Measure(std::string_view utf8, int fontSize) {
    TextStyle style;
    style.fontSize = fontSize;
    style.wrap = false;
    return Layout(utf8, style)->size;
}

void TextEngine::Draw(Renderer& renderer, const TextLayout& layout, Vec2 origin, float scale, Color color,
                      Color outlineColor) {
    auto draw = [&](const TextGlyph& g, Color tint) {
        if (!g.atlas) return;
        // Scaling is about the layout's top-left: origin.x 10, min.x 4 and scale 2 give x = 18.
        const Vec2 a{origin.x + g.min.x * scale, origin.y + g.min.y * scale};
        const Vec2 b{origin.x + g.max.x * scale, origin.y + g.max.y * scale};
        const Vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        renderer.DrawQuad(*g.atlas, g.uv, corners, tint);
    };
    for (const TextGlyph& g : layout.outlines) draw(g, outlineColor);
    for (const TextGlyph& g : layout.glyphs) {
        Color tint = color;
        // The tag replaces the RGB but alphas multiply, so 0.5 in the tag and 0.5 in `color` draw
        // at 0.25 and tagged text fades with the rest.
        if (g.color) tint = Color{g.color->r, g.color->g, g.color->b, g.color->a * color.a};
        draw(g, tint);
    }
}

void TextEngine::ClearCache() { DropGlyphCache(); }

TextEngine::Stats TextEngine::GetStats() {
    State& s = S();
    s.stats.cachedLayouts = static_cast<int>(s.layouts.size());
    s.stats.atlasPages = static_cast<int>(s.pages.size());
    return s.stats;
}

int TextEngine::FontFor(char32_t cp) {
    // Does not start the engine, so the answer is -1 until Init or Layout has run.
    if (!Available()) return -1;
    return FaceFor(cp);
}

bool TextEngine::FontHasGlyph(int font, char32_t cp) { return Available() && FaceHas(font, cp); }

}  // namespace eng
