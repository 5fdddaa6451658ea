#pragma once

// Internal to the text engine, shared by its three parts: code points (text_codepoints.cpp),
// fonts and the glyph atlas (text_fonts.cpp), and layout (text_layout.cpp); text.cpp holds
// the public TextEngine calls.
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/text.h"

namespace eng::textimpl {

constexpr std::size_t kMaxLayouts = 4096;

// ---------------------------------------------------------------- code points

struct CodePoint {
    char32_t cp = 0;
    int byteOffset = 0;  // in the source text
    int byteLength = 0;
    std::optional<Color> color;
    int style = TTF_STYLE_NORMAL;
};

// Combining marks that join the cluster of the code point before them.
bool IsMark(char32_t c);
bool IsBlank(char32_t c);
bool IsBreak(char32_t c);
void AppendUtf8(std::string& out, char32_t c);
// Splits text into code points, reading rich-text tags when asked.
std::vector<CodePoint> Decode(std::string_view text, bool richText, int baseStyle);

// ---------------------------------------------------------------- fonts and atlas

struct FaceFile {
    std::string file;
    int index = 0;
    TTF_Font* probe = nullptr;  // small instance for glyph queries
};

struct GlyphEntry {
    std::shared_ptr<Texture> page;
    float uv[4] = {0, 0, 0, 0};
    float inkX = 0, inkY = 0;  // ink top-left from the pen position on the baseline
    int w = 0, h = 0;          // 0 when the cluster has no ink
};

struct Shelf {
    int y = 0, h = 0, x = 0;
};

struct Page {
    std::shared_ptr<Texture> texture;
    std::vector<Shelf> shelves;
    int nextY = 0;
};

struct FontMetrics {
    int ascent = 0, descent = 0;  // descent positive, below the baseline
};

struct State {
    bool initialised = false;
    bool failed = false;
    bool useFontconfig = true;
    bool fontconfigStarted = false;
    std::vector<std::string> givenFiles;
    std::vector<FaceFile> chain;
    std::map<std::tuple<int, int, int, int>, TTF_Font*> instances;  // (face, size, outline, style)
    std::unordered_map<char32_t, int> fontForCp;
    std::unordered_set<char32_t> missingLogged;
    int missingLogs = 0;
    std::unordered_map<std::string, GlyphEntry> glyphs;
    std::unordered_map<std::string, std::shared_ptr<const TextLayout>> layouts;
    std::vector<Page> pages;
    int atlasResets = 0;
    TextEngine::Stats stats;
};

State& S();
// The chain font `face` at a size, outline width and SDL_ttf style; null when it cannot open.
TTF_Font* Instance(int face, int size, int outline, int style);
void BuildChain();
// Chain font that draws `c` (-1 when none), asking fontconfig for one more face when none has it.
int FaceFor(char32_t c);
bool FaceHas(int face, char32_t c);
void LogMissing(char32_t c);
void DropGlyphCache();
// The cluster's glyph, rasterised into the atlas on first use.
const GlyphEntry& Glyph(int face, int size, int outline, int style, const std::string& cluster, char32_t base);

// ---------------------------------------------------------------- layout

std::string LayoutKey(std::string_view text, const TextStyle& st);
std::shared_ptr<TextLayout> BuildLayout(std::string_view text, const TextStyle& style);

}  // namespace eng::textimpl
