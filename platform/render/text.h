#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/resources.h"

namespace eng {

class Renderer;

// Text for the UI: fonts found through fontconfig (or given files), a per-glyph fallback
// chain across them, glyphs rasterised once into shared atlas pages, and layouts cached by
// (text, style). The UI's text widget keeps the returned layout and re-asks only when its
// text or style changes, so an unchanged text costs nothing per frame.
//
// Glyphs are drawn per cluster: a base code point with the combining marks that follow it
// (Thai vowel and tone marks, combining accents) is shaped and rasterised together, so one
// cluster gives one quad. For plain Latin, Cyrillic, CJK and Hangul text a cluster is one
// code point.
//
// Wrapping breaks lines at blanks; between two Han or kana characters, but never before
// closing punctuation or small kana nor after opening punctuation; in Thai, which has no
// spaces inside a sentence, between syllables (before a leading vowel, after a closing one)
// when the line has no blank to break at. Korean breaks at blanks only. A word wider than
// the box is cut where it overflows (TextLayout::cutWord).
//
// - Main thread only.
// - Layout coordinates are pixels with the origin at the TOP LEFT of the layout box, y
//   down (the renderer's convention); the UI converts to its y-up local space.
// - Atlas pages are white RGB with coverage in alpha (straight alpha): tint with the text
//   colour. Pages are shared_ptr so a kept layout stays drawable after ClearCache.

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    int fontSize = 32;           // em size in pixels, clamped to 1..512
    float boxWidth = 0;          // layout box; lines wrap at boxWidth when wrap is on
    float boxHeight = 0;         // used for vertical alignment only; text may overflow it
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    bool wrap = true;            // off: only '\n' breaks lines (a boxWidth of 0 also means off)
    float lineSpacing = 1.0f;    // multiple of the font's line height
    int outline = 0;             // outline width in pixels, 0 for none (see TextLayout::outlines)
    bool bold = false;
    bool italic = false;
    // Mark-up: <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name> ... </color>, <b>...</b>,
    // <i>...</i>, <a href=...>...</a> (a link: drawn as plain text, the tag itself hidden). Tags draw nothing. An unknown tag is drawn as plain text; an unclosed one
    // lasts to the end of the text.
    bool richText = false;

    bool operator==(const TextStyle&) const = default;
};

// One drawn cluster. Blanks (spaces, tabs, no-break spaces, zero-width characters) and line
// breaks get no glyph.
struct TextGlyph {
    std::shared_ptr<Texture> atlas;  // the atlas page holding the glyph's pixels
    float uv[4] = {0, 0, 0, 0};      // u0, v0 (top-left) to u1, v1 (bottom-right), 0..1
    Vec2 min{0, 0};                  // quad top-left in layout pixels
    Vec2 max{0, 0};                  // quad bottom-right
    int charIndex = 0;     // index of the cluster's first code point in the shown text (tags removed)
    int charCount = 1;     // code points in the cluster (more than 1 for Thai marks, accents)
    int byteOffset = 0;    // the cluster's bytes in the UTF-8 source as given (tags included)
    int byteLength = 0;
    int line = 0;          // 0-based line number
    bool missing = false;  // no font has it: drawn as the first font's missing-glyph box
    std::optional<Color> color;  // from a rich-text colour tag; else draw in the text colour
};

struct TextLine {
    float top = 0;         // y of the line's top
    float baseline = 0;    // y of the baseline
    float left = 0;        // x where the line starts after alignment
    float width = 0;       // advance width of the line (trailing blanks excluded)
    int firstGlyph = 0;    // index into glyphs
    int glyphCount = 0;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;    // text order, one per drawn cluster
    // When style.outline > 0: the same clusters rasterised as outlines, same order and
    // count as glyphs, to draw first in the outline colour. Empty otherwise.
    std::vector<TextGlyph> outlines;
    std::vector<TextLine> lines;
    Vec2 size{0, 0};         // widest line by line count x line height: the preferred size
    float lineHeight = 0;    // font line height x lineSpacing
    std::string shownText;   // the text with rich-text tags removed
    // A word wider than the box was cut where no line break is allowed.
    bool cutWord = false;
};

class TextEngine {
public:
    // [Set-up]
    // - Init opens the fallback chain: the given font files in order when SetFontFiles was
    //   called, else fontconfig's choice for sans-serif and for each script the game shows
    //   (Latin, Cyrillic, Vietnamese, CJK simplified and traditional, Japanese, Hangul,
    //   Thai). A script no font covers logs one warning and falls back to the next font.
    //   False with a log line when no font opens at all; Layout then returns empty layouts.
    // - Init again after Shutdown is allowed (tests). Layouts made before stay drawable.
    static void SetFontFiles(std::vector<std::string> files);  // before Init; empty = fontconfig
    static bool Init();
    static void Shutdown();
    static bool Available();
    // The font files of the chain, in fallback order.
    static std::vector<std::string> FontFiles();

    // [Layout]
    // - Cached by (text, style): the same arguments give the same shared layout, no work.
    // - Never null; an empty text or an unavailable engine gives an empty layout.
    // - Invalid UTF-8 bytes are shown as U+FFFD.
    static std::shared_ptr<const TextLayout> Layout(std::string_view utf8, const TextStyle& style);
    // Preferred size of a text on one line per '\n' (no wrapping).
    static Vec2 Measure(std::string_view utf8, int fontSize);

    // [Drawing] Draws a layout axis-aligned with its box's top-left at `origin` (target
    // pixels), scaled by `scale`: outlines first in outlineColor, then glyphs in `color`
    // (or their tag colour; colour alpha multiplies with the tag's). For rotated or
    // skewed text, build vertices from the glyph quads and call Renderer::DrawTriangles.
    static void Draw(Renderer& renderer, const TextLayout& layout, Vec2 origin, float scale,
                     Color color, Color outlineColor = Color{0, 0, 0, 1});

    // [Cache]
    // Drops cached layouts and glyphs; atlas pages held by kept layouts stay alive.
    static void ClearCache();
    struct Stats {
        long glyphsRasterised = 0;  // clusters rasterised since Init
        long layoutHits = 0;
        long layoutMisses = 0;
        int atlasPages = 0;
        int cachedLayouts = 0;
    };
    static Stats GetStats();

    // [Fonts] For tests and diagnostics: which chain font draws the cluster starting at
    // code point `cp` (-1 when none), and whether that font really has the glyph.
    static int FontFor(char32_t cp);
    static bool FontHasGlyph(int font, char32_t cp);
};

}  // namespace eng
