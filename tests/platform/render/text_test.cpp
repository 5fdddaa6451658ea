/*
 * Lays out text in many scripts and checks the glyphs, line breaks, alignment, outlines and
 * caching, partly from layout numbers and partly from the alpha found in the glyph atlas.
 * TextEngine is shared state for the whole suite: it starts once, and a test that swaps its fonts
 * has to restore them. Layout turns a string and a style into lines and glyphs, where each glyph
 * points both to an atlas rectangle and to its place in the text. Draw then paints such a layout
 * through the renderer. Expected widths are measured with the loaded fonts, so the wrapping cases
 * do not depend on fixed pixel sizes.
 */
#include "platform/render/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "tests/support/log_capture.h"

namespace eng {
namespace {

using testsupport::LogCapture;

// Decodes UTF-8 into code points, the unit in which a glyph's charIndex and charCount are given.
// The input must be well formed: lengths are taken from the lead byte and nothing checks for a
// sequence that is cut short.
std::u32string ToU32(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask strips the length bits from the lead byte. For 衣, bytes E8 A1 A3, n is 3 and
        // the mask 0x0F, leaving 8; adding six bits from each following byte gives 0x221 and then
        // 0x8863.
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += c;
        i += n;
    }
    return out;
}

// Sum of alpha inside a glyph's atlas rectangle.
long AtlasInk(const TextGlyph& g) {
    const Texture& t = *g.atlas;
    long ink = 0;
    // The uv values are fractions of the atlas page, so multiplying by its size gives pixel
    // bounds, with the right and bottom edges left out.
    const int x0 = int(g.uv[0] * t.width), y0 = int(g.uv[1] * t.height);
    const int x1 = int(g.uv[2] * t.width), y1 = int(g.uv[3] * t.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ink += t.pixels[(std::size_t(y) * t.width + x) * 4 + 3];
    return ink;
}

// Lists the alpha bytes of a glyph's rectangle row by row. Two glyphs compare equal when their
// bitmaps match, wherever on a page they are stored, which is how a real glyph is told from the
// missing-glyph box.
std::vector<std::uint8_t> AtlasAlpha(const TextGlyph& g) {
    const Texture& t = *g.atlas;
    std::vector<std::uint8_t> out;
    const int x0 = int(g.uv[0] * t.width), y0 = int(g.uv[1] * t.height);
    const int x1 = int(g.uv[2] * t.width), y1 = int(g.uv[3] * t.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) out.push_back(t.pixels[(std::size_t(y) * t.width + x) * 4 + 3]);
    return out;
}

// The engine is started once for all tests here rather than before each, so its caches and
// counters carry over from test to test.
class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With an empty list Init still finds fonts of its own, as FontFiles().front() is read
        // from them further down.
        TextEngine::SetFontFiles({});
        ASSERT_TRUE(TextEngine::Init());
    }
    static void TearDownTestSuite() { TextEngine::Shutdown(); }
    static TextStyle Style(int size = 40) {
        TextStyle s;
        s.fontSize = size;
        return s;
    }
};

struct LanguageLine {
    const char* language;
    std::string text;
    int clusters;  // drawn glyphs: non-blank code points, Thai marks joined to their base
};

// Blanks are left out of the count and hyphens are not: "Lemari pakaian" has 14 characters and 13
// glyphs, "Garde-robe" has 10 of each. The Thai word has 11 code points in 6 glyphs.
const LanguageLine kLines[] = {
    {"CN", "衣橱", 2},           {"EN", "Wardrobe", 8},       {"TW", "衣櫥", 2},
    {"VN", "Tủ quần áo", 8},     {"RU", "Гардероб", 8},       {"ES", "Armario", 7},
    {"KR", "옷장", 2},           {"ID", "Lemari pakaian", 13}, {"DE", "Kleiderschrank", 14},
    {"TH", "ตู้เสื้อผ้า", 6},     {"JP", "クローゼット", 6},   {"FR", "Garde-robe", 10},
    {"IT", "Guardaroba", 10},    {"PT", "Guarda-roupa", 12},  {"TR", "Gardırop", 8},
};

TEST_F(TextTest, FifteenLanguagesDrawEveryGlyphWithInk) {
    // The missing-glyph box, to tell real glyphs from it.
    const auto tofu = TextEngine::Layout("\u0378", Style());
    ASSERT_EQ(tofu->glyphs.size(), 1u);
    EXPECT_TRUE(tofu->glyphs[0].missing);
    const auto tofuAlpha = AtlasAlpha(tofu->glyphs[0]);
    // Opened only after the box was laid out, so that any message about U+0378 stays out of the
    // count checked at the end.
    LogCapture logs;

    RenderConfig config;
    config.headless = true;
    ASSERT_TRUE(Renderer::Init(config));
    Texture capture;
    capture.width = 1080;
    capture.height = 1920;
    ASSERT_TRUE(Renderer::Get().BeginTarget(capture, Color::Clear()));
    std::vector<std::shared_ptr<const TextLayout>> layouts;
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        layouts.push_back(TextEngine::Layout(kLines[i].text, Style()));
        // Lines start 100 pixels apart at a font size of 40, so one line's ink cannot be counted
        // for another. The fifteenth starts at y 1420, inside the capture.
        TextEngine::Draw(Renderer::Get(), *layouts.back(), {20, 20 + 100.0f * i}, 1.0f, Color::White());
    }
    Renderer::Get().EndTarget();

    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        const LanguageLine& line = kLines[i];
        const TextLayout& layout = *layouts[i];
        SCOPED_TRACE(line.language);
        EXPECT_EQ(static_cast<int>(layout.glyphs.size()), line.clusters);
        int codePoints = 0;
        for (char32_t c : ToU32(line.text)) {
            if (c == U' ') continue;
            ++codePoints;
            const int font = TextEngine::FontFor(c);
            EXPECT_GE(font, 0) << std::hex << unsigned(c);
            EXPECT_TRUE(TextEngine::FontHasGlyph(font, c)) << std::hex << unsigned(c);
        }
        // Adds up the code points that the glyphs claim. For Thai that is 3 + 1 + 3 + 1 + 2 + 1 =
        // 11, so a mark that was lost or counted twice would show.
        int covered = 0;
        for (const TextGlyph& g : layout.glyphs) {
            covered += g.charCount;
            EXPECT_FALSE(g.missing);
            // The threshold equals four fully opaque pixels, enough to rule out an empty or nearly
            // empty bitmap.
            EXPECT_GT(AtlasInk(g), 255 * 4);
            EXPECT_NE(AtlasAlpha(g), tofuAlpha);
            // Drawn ink lands inside the glyph's quad on the capture.
            long drawn = 0;
            for (int y = int(g.min.y); y < int(g.max.y); ++y)
                for (int x = int(g.min.x); x < int(g.max.x); ++x)
                    drawn += capture.pixels[(std::size_t(20 + 100 * i + y) * 1080 + std::size_t(20 + x)) * 4 + 3];
            EXPECT_GT(drawn, 255 * 4);
        }
        EXPECT_EQ(covered, codePoints);  // every code point is in exactly one glyph
    }
    EXPECT_EQ(logs.Count("no font"), 0);
    Renderer::Shutdown();
}

TEST_F(TextTest, GlyphsMapBackToTheText) {
    const auto thai = TextEngine::Layout("ตู้เสื้อผ้า", Style());
    // Each index is the sum of the counts before it: 0, then 3, then 3 + 1 = 4, and so on, so the
    // glyphs cover the word without gaps.
    const int wantIndex[] = {0, 3, 4, 7, 8, 10};
    const int wantCount[] = {3, 1, 3, 1, 2, 1};
    ASSERT_EQ(thai->glyphs.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(thai->glyphs[i].charIndex, wantIndex[i]);
        EXPECT_EQ(thai->glyphs[i].charCount, wantCount[i]);
        if (i > 0) {
            EXPECT_GT(thai->glyphs[i].min.x, thai->glyphs[i - 1].min.x);  // left to right
        }
    }

    // Blanks and breaks draw nothing but keep their place in the text.
    const auto spaced = TextEngine::Layout("A B\nC", Style());
    // A is at 0, the blank at 1, B at 2, the break at 3 and C at 4, so the indices skip what is
    // not drawn.
    ASSERT_EQ(spaced->glyphs.size(), 3u);
    EXPECT_EQ(spaced->glyphs[1].charIndex, 2);
    EXPECT_EQ(spaced->glyphs[2].charIndex, 4);
    EXPECT_EQ(spaced->glyphs[2].line, 1);
    EXPECT_EQ(spaced->lines.size(), 2u);

    // Rich text: tags draw nothing, colours reach their glyphs, unknown tags are text.
    TextStyle rich = Style();
    rich.richText = true;
    const auto tagged = TextEngine::Layout("<color=#ff000080>红</color>A<foo>", rich);
    EXPECT_EQ(tagged->shownText, "红A<foo>");
    // One ideograph, the A and the five characters of the unknown tag make seven.
    ASSERT_EQ(tagged->glyphs.size(), 7u);
    ASSERT_TRUE(tagged->glyphs[0].color.has_value());
    EXPECT_FLOAT_EQ(tagged->glyphs[0].color->r, 1.0f);
    EXPECT_NEAR(tagged->glyphs[0].color->a, 128 / 255.0f, 1e-4);
    // byteOffset counts bytes in the source with its tags, and the opening tag is 17 bytes long,
    // while charIndex counts code points of the shown text. The ideograph is thus at byte 17 but
    // character 0.
    EXPECT_EQ(tagged->glyphs[0].byteOffset, 17);
    EXPECT_FALSE(tagged->glyphs[1].color.has_value());
    EXPECT_EQ(tagged->glyphs[1].charIndex, 1);
}

TEST_F(TextTest, WrapsAtBlanksAndBetweenIdeographs) {
    // Boxes are sized as multiples of measured text. A box of 2.5 ideographs, for instance, holds
    // two whole ones and never a third, whichever font is loaded.
    const float word = TextEngine::Measure("Gardırop", 40).x;
    const float ideograph = TextEngine::Measure("衣", 40).x;
    const float longWord = TextEngine::Measure("Kleiderschrank", 40).x;
    struct Case {
        std::string text;
        float boxWidth;
        bool wrap;
        std::size_t lines;
    };
    // In the full stop case two ideographs would fit, but the stop would then begin the next line.
    // So the second ideograph moves down with it, giving 衣, 橱。 and 衣橱. In the last case the
    // closing break opens an empty third line.
    const Case cases[] = {
        {"Gardırop Gardırop Gardırop", word * 1.5f, true, 3},
        {"Gardırop Gardırop Gardırop", word * 2.5f, true, 2},
        {"Gardırop Gardırop Gardırop", word * 1.5f, false, 1},
        {"衣橱衣橱衣橱", ideograph * 2.5f, true, 3},
        {"衣橱。衣橱", ideograph * 2.5f, true, 3},      // the full stop stays with its ideograph
        {"Kleiderschrank", longWord * 0.45f, true, 3},         // a word longer than the box breaks inside
        {"one\ntwo\n", 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style = Style();
        style.boxWidth = c.boxWidth;
        style.wrap = c.wrap;
        const auto layout = TextEngine::Layout(c.text, style);
        EXPECT_EQ(layout->lines.size(), c.lines);
        for (const TextLine& line : layout->lines)
            if (c.wrap) {
                EXPECT_LE(line.width, c.boxWidth + 0.5f);
            }
        // Wrapping may move glyphs but not add or drop any, so the count must equal the characters
        // that are neither blank nor break.
        std::size_t drawn = 0;
        for (char32_t ch : ToU32(c.text)) drawn += ch != U' ' && ch != U'\n';
        EXPECT_EQ(layout->glyphs.size(), drawn);
    }
    // The lambda builds the style in place and is called at once. It leaves wrap unset, so this
    // check also relies on wrapping being on by default.
    const auto stop = TextEngine::Layout("衣橱。衣橱", [&] {
        TextStyle s = Style();
        s.boxWidth = ideograph * 2.5f;
        return s;
    }());
    EXPECT_EQ(stop->glyphs[2].line, 1);
    EXPECT_EQ(stop->glyphs[1].line, 1);
}

// The text of a layout's first line, from its glyphs' places in the shown text.
std::u32string FirstLine(const TextLayout& layout) {
    const std::u32string shown = ToU32(layout.shownText);
    // A first line without glyphs yields an empty string, which also keeps the index of the last
    // glyph from falling before the first.
    if (layout.lines.empty() || layout.lines[0].glyphCount == 0) return {};
    const TextGlyph& first = layout.glyphs[std::size_t(layout.lines[0].firstGlyph)];
    const TextGlyph& last = layout.glyphs[std::size_t(layout.lines[0].firstGlyph + layout.lines[0].glyphCount - 1)];
    // The span runs from the first glyph to the end of the last glyph's cluster. Blanks between
    // words are kept, while a blank at the line's end is dropped, since no glyph stands for it.
    return shown.substr(std::size_t(first.charIndex), std::size_t(last.charIndex + last.charCount - first.charIndex));
}

TEST_F(TextTest, BreaksLinesWhereEachScriptAllows) {
    struct Case {
        std::string text;
        std::string fits;       // the box is as wide as this text
        std::string firstLine;  // what the first line must hold
        bool cutWord;
    };
    const Case cases[] = {
        // Korean keeps its words whole and breaks at the blank.
        {"옷을 입어 있어요.", "옷을 입어 있어", "옷을 입어", false},
        // Han breaks anywhere but not before a full stop, which takes its ideograph along.
        {"我的衣橱。很好", "我的衣橱", "我的衣", false},
        // Small kana and the long-vowel mark never start a line; an opening bracket never ends one.
        {"ちょっと待って", "ちょっ", "ちょっ", false},
        {"スーパー", "ス", "ス", true},
        {"ああ「衣」", "ああ「", "ああ", false},
        // Thai breaks between syllables, never right after a leading vowel.
        {"ตู้เสื้อผ้าของฉัน", "ตู้เสื้อผ้า", "ตู้เสื้อผ้า", false},
        {"ตู้เสื้อผ้า", "ตู้เ", "ตู้", true},  // the next line is too narrow for the rest
        // A Latin word wider than the box is cut, and says so.
        {"Kleiderschrank", "Kleider", "Kleider", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style = Style();
        // One spare pixel keeps rounding from pushing out the very text the box was measured for.
        style.boxWidth = TextEngine::Measure(c.fits, style.fontSize).x + 1;
        const auto layout = TextEngine::Layout(c.text, style);
        EXPECT_EQ(FirstLine(*layout), ToU32(c.firstLine));
        // The flag goes up when no allowed break fits. With room for one kana, スーパー has to start
        // its next line with the long-vowel mark, so it counts as cut; the Korean line moves its
        // last word down whole and does not.
        EXPECT_EQ(layout->cutWord, c.cutWord);
        for (const TextLine& line : layout->lines) EXPECT_LE(line.width, style.boxWidth + 0.5f);
    }
}

TEST_F(TextTest, AlignsInsideTheBox) {
    struct Case {
        TextHAlign h;
        TextVAlign v;
        float wantLeft;  // fraction of the free width
        float wantTop;   // fraction of the free height
    };
    const Case cases[] = {
        {TextHAlign::Left, TextVAlign::Top, 0, 0},
        {TextHAlign::Center, TextVAlign::Middle, 0.5f, 0.5f},
        {TextHAlign::Right, TextVAlign::Bottom, 1, 1},
    };
    for (const Case& c : cases) {
        TextStyle style = Style();
        style.boxWidth = 600;
        style.boxHeight = 300;
        style.hAlign = c.h;
        style.vAlign = c.v;
        const auto layout = TextEngine::Layout("Armario", style);
        ASSERT_EQ(layout->lines.size(), 1u);
        const TextLine& line = layout->lines[0];
        // The free space is the box minus the line, shared out by the alignment: none of it on the
        // left for Left, half for Center, all of it for Right.
        EXPECT_NEAR(line.left, (600 - line.width) * c.wantLeft, 0.5f);
        EXPECT_NEAR(line.top, (300 - layout->lineHeight) * c.wantTop, 0.5f);
        // Two pixels of slack, because a glyph's quad may reach slightly beyond the width its line
        // is measured with.
        EXPECT_GE(layout->glyphs.front().min.x, line.left - 2);
        EXPECT_LE(layout->glyphs.back().max.x, line.left + line.width + 2);
    }
}

TEST_F(TextTest, OutlinesSurroundTheirGlyphs) {
    TextStyle style = Style();
    style.outline = 3;
    const auto layout = TextEngine::Layout("Victory 옷", style);
    // Outlines run parallel to glyphs, so the same index must mean the same character; the loop
    // below depends on equal lengths.
    ASSERT_EQ(layout->outlines.size(), layout->glyphs.size());
    for (std::size_t i = 0; i < layout->glyphs.size(); ++i) {
        const TextGlyph& g = layout->glyphs[i];
        const TextGlyph& o = layout->outlines[i];
        // Sharing both page and corner would mean that the outline merely reuses the plain glyph's
        // bitmap.
        const bool sameRegion = o.atlas.get() == g.atlas.get() && o.uv[0] == g.uv[0] && o.uv[1] == g.uv[1];
        EXPECT_FALSE(sameRegion);
        // An outline of 3 widens the quad by 3 pixels on each side, give or take rounding to whole
        // pixels.
        EXPECT_NEAR(o.min.x, g.min.x - 3, 1.5f);
        EXPECT_NEAR(o.max.y, g.max.y + 3, 1.5f);
        EXPECT_GT(AtlasInk(o), AtlasInk(g));
    }
    EXPECT_TRUE(TextEngine::Layout("Victory", Style())->outlines.empty());
}

TEST_F(TextTest, UnchangedTextCostsNothing) {
    const TextStyle style = Style(37);
    const auto first = TextEngine::Layout("Guarda-roupa 衣橱", style);
    // Taken after the first layout, so the glyphs that one had to rasterise are not counted.
    const auto before = TextEngine::GetStats();
    // Comparing shared pointers compares addresses, so each call must return the very same layout
    // and not an equal copy.
    for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(TextEngine::Layout("Guarda-roupa 衣橱", style), first);
    const auto after = TextEngine::GetStats();
    EXPECT_EQ(after.glyphsRasterised, before.glyphsRasterised);
    EXPECT_EQ(after.layoutHits, before.layoutHits + 10);
    TextStyle other = style;
    // A new alignment needs a new layout, but the glyph bitmaps stay the same, so the rasterised
    // count must not move.
    other.hAlign = TextHAlign::Right;
    EXPECT_NE(TextEngine::Layout("Guarda-roupa 衣橱", other), first);
    EXPECT_EQ(TextEngine::GetStats().glyphsRasterised, before.glyphsRasterised);  // glyphs are shared

    // Kept layouts survive a cache reset with their atlas pages.
    TextEngine::ClearCache();
    EXPECT_GT(AtlasInk(first->glyphs[0]), 0);
    // The old layout is still held by first, so its address cannot be reused, and a different
    // pointer proves that a new layout was built.
    EXPECT_NE(TextEngine::Layout("Guarda-roupa 衣橱", style), first);
    EXPECT_TRUE(TextEngine::Layout("", style)->glyphs.empty());
}

TEST_F(TextTest, MissingFontsLogOnceAndFallBack) {
    // Copied into a string of its own, because the engine is shut down and its font list replaced
    // before the path is used.
    const std::string latin = TextEngine::FontFiles().front();
    TextEngine::Shutdown();
    {
        // The capture has to exist before Init, which is where the message about the unopened font
        // is expected.
        LogCapture logs;
        TextEngine::SetFontFiles({"/nonexistent/font.ttf", latin});
        // One usable font is enough for Init to succeed, and the list afterwards holds only the
        // file that opened.
        ASSERT_TRUE(TextEngine::Init());
        EXPECT_EQ(logs.Count("cannot open font /nonexistent/font.ttf"), 1);
        EXPECT_EQ(TextEngine::FontFiles().size(), 1u);
        const auto a = TextEngine::Layout("Tủ 衣", Style());
        // Asks for the same ideograph twice more and at another size; the count of 1 below shows
        // that the message is tied to the character and not to each use.
        const auto b = TextEngine::Layout("衣衣 again", Style(20));
        ASSERT_EQ(a->glyphs.size(), 3u);
        EXPECT_FALSE(a->glyphs[0].missing);
        // The blank has no glyph, so index 2 is the ideograph, which the Latin font lacks. It
        // still gets a glyph, marked as missing.
        EXPECT_TRUE(a->glyphs[2].missing);
        EXPECT_EQ(logs.Count("no font has U+8863"), 1);
        TextEngine::Shutdown();
    }
    {
        LogCapture logs;
        TextEngine::SetFontFiles({"/nonexistent/font.ttf"});
        EXPECT_FALSE(TextEngine::Init());
        // Even with no font loaded, Layout returns an object that can be read, only without
        // glyphs.
        EXPECT_TRUE(TextEngine::Layout("Hello", Style())->glyphs.empty());
        TextEngine::Shutdown();
    }
    // Puts the default fonts back and restarts the engine, since other tests of the suite and its
    // final Shutdown expect it running.
    TextEngine::SetFontFiles({});
    ASSERT_TRUE(TextEngine::Init());
}

}  // namespace
}  // namespace eng
