/*
 * Turns UTF-8 text into positioned glyph quads and draws them. Layout looks up a finished layout
 * by text and style, or has BuildLayout decode the text, group it into clusters, choose a face for
 * each, break lines and place ink rectangles. Glyph bitmaps are rasterised through SDL_ttf on
 * first use and packed into shared atlas pages that Draw passes to the renderer. Fonts come from a
 * given file list or from fontconfig. All state sits in one static object without a lock, so
 * callers must serialise their calls, and only Shutdown closes the fonts.
 */
#include "platform/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace eng {
namespace {

constexpr int kPageSize = 1024;
constexpr int kMaxPages = 16;          // beyond this the glyph cache starts over
constexpr std::size_t kMaxLayouts = 4096;
constexpr int kProbeSize = 16;         // font size used only to ask which glyphs a face has
// Once the chain holds this many faces AddFace refuses new ones, so characters that none of them
// covers show as missing.
constexpr std::size_t kMaxChain = 16;
constexpr int kMaxMissingLogs = 20;

// ---------------------------------------------------------------- code points

struct CodePoint {
    // The offsets count bytes of the original string with its tags, so a glyph can be mapped back
    // to the source even when mark-up was removed in front of it.
    char32_t cp = 0;
    int byteOffset = 0;  // in the source text
    int byteLength = 0;
    std::optional<Color> color;
    int style = TTF_STYLE_NORMAL;
};

// A code point accepted here is appended to the cluster before it, so it is rasterised together
// with its base and never separated from it by a line break.
bool IsMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           // Thai: above and below vowels, tone marks; SARA AM joins its consonant's cluster.
           c == 0x0E31 || c == 0x0E33 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           // Lao, same shape.
           c == 0x0EB1 || c == 0x0EB3 || (c >= 0x0EB4 && c <= 0x0EBC) || (c >= 0x0EC8 && c <= 0x0ECD);
}

// Blanks get no glyph and give the line breaker a place to wrap. The zero-width characters U+200B
// to U+200D, U+2060 and U+FEFF belong here too, and BuildLayout gives them no advance.
bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) ||
           c == 0x202F || c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

bool IsBreak(char32_t c) { return c == '\n' || c == 0x2028 || c == 0x2029; }

// Scripts written without spaces: a line may break between any two of their clusters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF) ||
           (c >= 0x0E00 && c <= 0x0E7F) || (c >= 0x3000 && c <= 0x303F);
}

// Closing punctuation never starts a line.
bool NoBreakBefore(char32_t c) {
    // Consulted only for breaks between unspaced clusters. A break at a blank, or a forced split
    // of a run with no break place, does not ask it.
    static const std::u32string kClosers = U"、。，．！？）」』】〕〉》,.!?;:)]}";
    return kClosers.find(c) != std::u32string::npos;
}

// Decodes one code point; invalid bytes give U+FFFD and consume one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t i, int& length) {
    // The caller guarantees i < s.size(). Continuation bytes are bounds-checked by cont, so a
    // sequence cut off at the end of the text falls through to U+FFFD.
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k]) & 0x3F); };
    length = 1;
    if (b0 < 0x80) return b0;
    // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80 in two bytes, which UTF-8
    // forbids, hence the start at 0xC2.
    if (b0 >= 0xC2 && b0 < 0xE0 && cont(i + 1)) {
        length = 2;
        return (char32_t(b0 & 0x1F) << 6) | at(i + 1);
    }
    if (b0 >= 0xE0 && b0 < 0xF0 && cont(i + 1) && cont(i + 2)) {
        // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
        const char32_t c = (char32_t(b0 & 0x0F) << 12) | (at(i + 1) << 6) | at(i + 2);
        // Overlong forms and UTF-16 surrogates are refused here. The length is still 1 at this
        // point, so decoding resumes at the next byte.
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            length = 3;
            return c;
        }
    }
    if (b0 >= 0xF0 && b0 < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        const char32_t c = (char32_t(b0 & 0x07) << 18) | (at(i + 1) << 12) | (at(i + 2) << 6) | at(i + 3);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            length = 4;
            return c;
        }
    }
    return 0xFFFD;
}

// Expects a value up to U+10FFFF, which DecodeUtf8 guarantees, and does no checking of its own.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Accepts a name in any letter case, #rrggbb or #rrggbbaa, optionally in matching quotes. Anything
// else gives nullopt, which makes Decode show the tag as plain text.
std::optional<Color> ParseColor(std::string_view v) {
    static const std::map<std::string_view, std::uint32_t> kNamed = {
        {"aqua", 0x00ffff}, {"black", 0x000000}, {"blue", 0x0000ff}, {"brown", 0xa52a2a},
        {"cyan", 0x00ffff}, {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
        {"grey", 0x808080}, {"lightblue", 0xadd8e6}, {"lime", 0x00ff00}, {"magenta", 0xff00ff},
        {"maroon", 0x800000}, {"navy", 0x000080}, {"olive", 0x808000}, {"orange", 0xffa500},
        {"purple", 0x800080}, {"red", 0xff0000}, {"silver", 0xc0c0c0}, {"teal", 0x008080},
        {"white", 0xffffff}, {"yellow", 0xffff00}};
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    auto channel = [](std::uint32_t x, int shift) { return float((x >> shift) & 0xFF) / 255.0f; };
    if (!v.empty() && v[0] == '#') {
        const std::string_view hex = v.substr(1);
        // The length check also keeps x from overflowing: eight hex digits fill its 32 bits
        // exactly.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint32_t x = 0;
        for (char ch : hex) {
            int d = -1;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            if (d < 0) return std::nullopt;
            x = (x << 4) | std::uint32_t(d);
        }
        if (hex.size() == 6) return Color{channel(x, 16), channel(x, 8), channel(x, 0), 1};
        // With eight digits alpha is the lowest byte, so #ff000080 is red with alpha 128/255,
        // about 0.5.
        return Color{channel(x, 24), channel(x, 16), channel(x, 8), channel(x, 0)};
    }
    std::string lower(v);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    auto it = kNamed.find(lower);
    if (it == kNamed.end()) return std::nullopt;
    return Color{channel(it->second, 16), channel(it->second, 8), channel(it->second, 0), 1};
}

// Splits text into code points, reading rich-text tags when asked.
std::vector<CodePoint> Decode(std::string_view text, bool richText, int baseStyle) {
    std::vector<CodePoint> out;
    // A code point takes at least one byte, so the byte count is an upper bound and the vector
    // never regrows.
    out.reserve(text.size());
    std::vector<Color> colors;
    // Counters rather than flags, so in <b><b>x</b>y</b> the y is still bold. A stray closing tag
    // is clamped at zero.
    int bold = 0, italic = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == "b") ++bold;
                else if (tag == "/b") bold = std::max(0, bold - 1);
                else if (tag == "i") ++italic;
                else if (tag == "/i") italic = std::max(0, italic - 1);
                // Links carry their target in the mark-up; the link widget maps taps, nothing draws.
                else if (tag == "/a" || tag.substr(0, 2) == "a ") {
                } else if (tag == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else if (tag.substr(0, 6) == "color=") {
                    auto c = ParseColor(tag.substr(6));
                    if (c) colors.push_back(*c);
                    else known = false;
                } else {
                    // An unknown tag is not skipped: its '<' is decoded as an ordinary character
                    // below, and the rest of the tag follows as text.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        int length = 1;
        CodePoint cp;
        cp.cp = DecodeUtf8(text, i, length);
        cp.byteOffset = static_cast<int>(i);
        cp.byteLength = length;
        // The innermost open colour wins. Without one the optional stays empty and Draw uses the
        // caller's colour.
        if (!colors.empty()) cp.color = colors.back();
        cp.style = baseStyle | (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// ---------------------------------------------------------------- fonts and atlas

struct FaceFile {
    std::string file;
    int index = 0;
    // Opened by AddFace and closed by Shutdown. It answers coverage questions without depending on
    // the sizes that texts ask for.
    TTF_Font* probe = nullptr;  // small instance for glyph queries
};

struct GlyphEntry {
    // Shared ownership lets a layout keep drawing from this page after the cache has dropped it.
    std::shared_ptr<Texture> page;
    float uv[4] = {0, 0, 0, 0};
    float inkX = 0, inkY = 0;  // ink top-left from the pen position on the baseline
    int w = 0, h = 0;          // 0 when the cluster has no ink
};

struct Shelf {
    // A horizontal strip of a page, filled from left to right; x is the next free column.
    int y = 0, h = 0, x = 0;
};

struct Page {
    std::shared_ptr<Texture> texture;
    std::vector<Shelf> shelves;
    // Top of the next shelf; rows below it are unused.
    int nextY = 0;
};

struct FontMetrics {
    int ascent = 0, descent = 0;  // descent positive, below the baseline
};

struct State {
    bool initialised = false;
    // Set when SDL_ttf does not start. It stops Layout from retrying on each call, while an
    // explicit Init still tries again.
    bool failed = false;
    bool useFontconfig = true;
    bool fontconfigStarted = false;
    std::vector<std::string> givenFiles;
    // The position in this vector is the face number used in the maps, the clusters and the public
    // interface. Faces are only appended until Shutdown clears the chain, so a number stays valid
    // that long.
    std::vector<FaceFile> chain;
    // A null value records a font that failed to open, so the attempt and its warning happen once
    // per key.
    std::map<std::tuple<int, int, int, int>, TTF_Font*> instances;  // (face, size, outline, style)
    // Holds -1 for characters without a face, which spares a repeated fontconfig search.
    std::unordered_map<char32_t, int> fontForCp;
    std::unordered_set<char32_t> missingLogged;
    int missingLogs = 0;
    std::unordered_map<std::string, GlyphEntry> glyphs;
    std::unordered_map<std::string, std::shared_ptr<const TextLayout>> layouts;
    std::vector<Page> pages;
    // Raised by Rasterise when it empties a full atlas. Layout compares it before and after a
    // build to notice a reset in between.
    int atlasResets = 0;
    TextEngine::Stats stats;
};

State& S() {
    static State s;
    return s;
}

// Style and outline are settings of the TTF_Font object itself, so each combination gets its own
// instance instead of switching one back and forth. The face must be a valid chain index, and the
// result may be null.
TTF_Font* Instance(int face, int size, int outline, int style) {
    State& s = S();
    const auto key = std::make_tuple(face, size, outline, style);
    auto it = s.instances.find(key);
    if (it != s.instances.end()) return it->second;
    const FaceFile& f = s.chain[static_cast<std::size_t>(face)];
    TTF_Font* font = TTF_OpenFontIndex(f.file.c_str(), size, f.index);
    if (font) {
        TTF_SetFontStyle(font, style);
        TTF_SetFontOutline(font, outline);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    } else {
        LogWarning("TextEngine: cannot open " + f.file + " at size " + std::to_string(size) + ": " + TTF_GetError());
    }
    s.instances[key] = font;
    return font;
}

bool AddFace(const std::string& file, int index) {
    State& s = S();
    // Several scripts often resolve to the same file. Returning true for a face already present
    // keeps one entry and uses no extra slot.
    for (const FaceFile& f : s.chain)
        if (f.file == file && f.index == index) return true;
    if (s.chain.size() >= kMaxChain) return false;
    TTF_Font* probe = TTF_OpenFontIndex(file.c_str(), kProbeSize, index);
    if (!probe) {
        LogWarning("TextEngine: cannot open font " + file + ": " + TTF_GetError());
        return false;
    }
    s.chain.push_back({file, index, probe});
    return true;
}

// fontconfig's best sans-serif face for a language holding `sample`, if one has it.
std::optional<std::pair<std::string, int>> FontconfigMatch(const char* lang, char32_t sample) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern) return std::nullopt;
    if (lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, sample);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    // Fontconfig expects both substitution steps before a match: the first applies the configured
    // rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::optional<std::pair<std::string, int>> out;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        FcCharSet* has = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // FcFontMatch returns the nearest font even when it lacks the wanted character, so
            // coverage is checked here. A match that reports no character set is let through, and
            // callers ask the opened face again.
            const bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &has) != FcResultMatch || FcCharSetHasChar(has, sample);
            // The path belongs to the match pattern, so it is copied into a string before the
            // pattern is destroyed.
            if (covers) out = std::make_pair(std::string(reinterpret_cast<char*>(file)), index);
        }
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return out;
}

std::string Hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// Chain order is priority order, since FaceFor takes the first face that has a character. Given
// files keep the caller's order and use face index 0; otherwise one face is looked up per script
// in the table below.
void BuildChain() {
    State& s = S();
    if (!s.useFontconfig) {
        for (const std::string& file : s.givenFiles) AddFace(file, 0);
        return;
    }
    struct Script {
        const char* name;
        const char* lang;
        char32_t sample;
    };
    // Latin first: its face sets the look and the missing-glyph box.
    static const Script kScripts[] = {
        {"Latin", "en", U'A'},           {"Vietnamese", "vi", U'ủ'},
        {"Turkish", "tr", U'ğ'},          {"Cyrillic", "ru", U'Ж'},
        {"Chinese (simplified)", "zh-cn", U'衣'}, {"Chinese (traditional)", "zh-tw", U'櫥'},
        {"Japanese", "ja", U'ク'},        {"Korean", "ko", U'옷'},
        {"Thai", "th", U'ต'},
    };
    if (!FcInit()) {
        LogWarning("TextEngine: fontconfig did not start; no fonts");
        return;
    }
    s.fontconfigStarted = true;
    for (const Script& script : kScripts) {
        auto match = FontconfigMatch(script.lang, script.sample);
        bool ok = false;
        if (match && AddFace(match->first, match->second)) {
            // AddFace also succeeds for a face that was already there, so the matching entry is
            // searched for rather than assumed to be the last.
            for (const FaceFile& f : s.chain)
                if (f.file == match->first && f.index == match->second) ok = TTF_GlyphIsProvided32(f.probe, script.sample) != 0;
        }
        if (!ok)
            LogWarning(std::string("TextEngine: no font for ") + script.name + " (" + Hex(script.sample) +
                       "); it falls back to the next font");
    }
}

// Chain font that draws `c`, asking fontconfig for one more face when none has it.
int FaceFor(char32_t c) {
    State& s = S();
    auto it = s.fontForCp.find(c);
    if (it != s.fontForCp.end()) return it->second;
    int found = -1;
    for (std::size_t i = 0; i < s.chain.size() && found < 0; ++i)
        if (TTF_GlyphIsProvided32(s.chain[i].probe, c)) found = static_cast<int>(i);
    if (found < 0 && s.useFontconfig) {
        if (auto match = FontconfigMatch(nullptr, c); match && AddFace(match->first, match->second)) {
            const std::size_t last = s.chain.size() - 1;
            if (TTF_GlyphIsProvided32(s.chain[last].probe, c)) found = static_cast<int>(last);
        }
    }
    // The answer is cached whether or not a face was found. Face numbers in the cache stay right
    // because Shutdown clears it along with the chain.
    s.fontForCp[c] = found;
    return found;
}

bool FaceHas(int face, char32_t c) {
    const State& s = S();
    // The number can come straight from a caller of FontHasGlyph, so it is range-checked first.
    if (face < 0 || face >= static_cast<int>(s.chain.size())) return false;
    if (IsMark(c) && (c >= 0xFE00 && c <= 0xFE0F)) return true;  // variation selectors draw nothing
    return TTF_GlyphIsProvided32(s.chain[static_cast<std::size_t>(face)].probe, c) != 0;
}

void LogMissing(char32_t c) {
    State& s = S();
    // The limit is tested before the insert, so the set stops growing once the allowed number of
    // warnings is out. Each character is reported at most once until Shutdown.
    if (s.missingLogs >= kMaxMissingLogs || !s.missingLogged.insert(c).second) return;
    ++s.missingLogs;
    LogWarning("TextEngine: no font has " + Hex(c) + "; it shows as a missing-glyph box");
}

// Space for a w x h glyph with a one-pixel transparent border, on a shelf of a page.
bool Allocate(int w, int h, Page*& page, int& x, int& y) {
    State& s = S();
    // The border keeps filtered sampling at a glyph's edge from picking up its neighbour. The
    // position handed back is that of the glyph itself, one pixel inside the reserved cell.
    const int cw = w + 2, ch = h + 2;
    // A glyph wider or higher than 1022 pixels fits on no page, so no page is created for it.
    if (cw > kPageSize || ch > kPageSize) return false;
    auto tryPage = [&](Page& p) {
        for (Shelf& shelf : p.shelves) {
            // The glyph must fill at least three quarters of the shelf height, to limit wasted
            // rows. A shelf 20 high takes cells 15 to 20 high; a cell of 14 needs another shelf.
            if (ch <= shelf.h && ch * 4 >= shelf.h * 3 && shelf.x + cw <= kPageSize) {
                x = shelf.x + 1;
                y = shelf.y + 1;
                shelf.x += cw;
                return true;
            }
        }
        if (p.nextY + ch <= kPageSize) {
            p.shelves.push_back({p.nextY, ch, cw});
            x = 1;
            y = p.nextY + 1;
            p.nextY += ch;
            return true;
        }
        return false;
    };
    // Only the newest page is tried. Space left on earlier pages is not searched again.
    if (!s.pages.empty() && tryPage(s.pages.back())) {
        page = &s.pages.back();
        return true;
    }
    if (static_cast<int>(s.pages.size()) >= kMaxPages) return false;
    Page fresh;
    fresh.texture = std::make_shared<Texture>();
    fresh.texture->width = kPageSize;
    fresh.texture->height = kPageSize;
    fresh.texture->path = "TextEngine/atlas" + std::to_string(s.pages.size());
    fresh.texture->pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
    // Colour is white everywhere and only alpha varies. Filtering at the ink's edge then blends
    // towards transparent white instead of black, and a tint can colour the glyph freely.
    for (std::size_t i = 0; i < fresh.texture->pixels.size(); i += 4)
        fresh.texture->pixels[i] = fresh.texture->pixels[i + 1] = fresh.texture->pixels[i + 2] = 255;
    s.pages.push_back(std::move(fresh));
    s.stats.atlasPages = static_cast<int>(s.pages.size());
    // This pointer leads into the vector, so it holds only until the next page is added or the
    // pages are cleared. Rasterise uses it right away.
    page = &s.pages.back();
    return tryPage(*page);
}

// Layouts have to go together with the glyphs, or cached ones would keep the old pages alive
// beside the new ones. Fonts and the face chain stay open.
void DropGlyphCache() {
    State& s = S();
    s.glyphs.clear();
    s.layouts.clear();
    s.pages.clear();  // layouts still held elsewhere keep their pages through shared_ptr
    s.stats.atlasPages = 0;
}

// Rasterises a cluster and stores its ink in the atlas. The pen sits at x = max(0, -minx)
// of the cluster's first glyph and the baseline at the font's ascent in SDL_ttf's surface.
GlyphEntry Rasterise(TTF_Font* font, const std::string& cluster, char32_t base) {
    GlyphEntry entry;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, cluster.c_str(), SDL_Color{255, 255, 255, 255});
    // An entry left at its defaults has width 0, which BuildLayout reads as nothing to draw.
    if (!surface) return entry;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        SDL_FreeSurface(surface);
        return entry;
    }
    SDL_LockSurface(argb);
    // The box starts inverted, so x1 still being -1 after the scan means that no pixel has ink.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    auto alphaAt = [&](int x, int y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        // Alpha is the top byte of an ARGB8888 pixel. The text is rendered in white, so alpha
        // carries the whole shape.
        return static_cast<std::uint8_t>(row[x] >> 24);
    };
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        Page* page = nullptr;
        int px = 0, py = 0;
        if (!Allocate(w, h, page, px, py)) {
            // Atlas full: start over. The layout being built is rebuilt; this glyph goes on page one.
            DropGlyphCache();
            ++S().atlasResets;
            Allocate(w, h, page, px, py);
        }
        // Still null when the glyph is too large for any page, since Allocate refuses before it
        // touches the pointer. The entry then stays empty.
        if (page) {
            Texture& t = *page->texture;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    t.pixels[(static_cast<std::size_t>(py + y) * kPageSize + static_cast<std::size_t>(px + x)) * 4 + 3] =
                        alphaAt(x0 + x, y0 + y);
            t.MarkDirty();
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            TTF_GlyphMetrics32(font, base, &minx, &maxx, &miny, &maxy, &advance);
            // A first glyph reaching left of the pen shifts the surface. With minx = -2 the pen is
            // at column 2, so ink starting at column 0 gets inkX = -2.
            const int originX = std::max(0, -minx);
            entry.page = page->texture;
            entry.w = w;
            entry.h = h;
            entry.inkX = static_cast<float>(x0 - originX);
            // Negative above the baseline: with ascent 20 and the first ink row at 5, the top lies
            // at -15.
            entry.inkY = static_cast<float>(y0 - TTF_FontAscent(font));
            entry.uv[0] = float(px) / kPageSize;
            entry.uv[1] = float(py) / kPageSize;
            // The far edges are exclusive: a glyph 30 wide at px = 1 covers u from 1/1024 to
            // 31/1024.
            entry.uv[2] = float(px + w) / kPageSize;
            entry.uv[3] = float(py + h) / kPageSize;
        }
    }
    SDL_UnlockSurface(argb);
    // When no conversion was needed both names refer to one surface, which must be freed only
    // once.
    if (argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
    S().stats.glyphsRasterised++;
    return entry;
}

std::string GlyphKey(int face, int size, int outline, int style, const std::string& cluster) {
    std::string key;
    key.reserve(cluster.size() + 16);
    // Size 24 on face 0 without outline or style gives "0,24,0,0:" and then the cluster. The
    // separators keep numbers apart, and the free text comes last so it can't be confused with
    // them.
    key += std::to_string(face) + ',' + std::to_string(size) + ',' + std::to_string(outline) + ',' +
           std::to_string(style) + ':';
    key += cluster;
    return key;
}

// The reference points into the glyph map, and a later call may empty that map when the atlas is
// full. Copy the entry if it must outlive the next call.
const GlyphEntry& Glyph(int face, int size, int outline, int style, const std::string& cluster, char32_t base) {
    State& s = S();
    const std::string key = GlyphKey(face, size, outline, style, cluster);
    auto it = s.glyphs.find(key);
    if (it != s.glyphs.end()) return it->second;
    GlyphEntry entry;
    if (TTF_Font* font = Instance(face, size, outline, style)) entry = Rasterise(font, cluster, base);
    // The key is looked up afresh because Rasterise may have cleared the map. Empty entries are
    // stored too, so clusters without ink aren't rendered again.
    return s.glyphs[key] = std::move(entry);
}

// ---------------------------------------------------------------- layout

struct Cluster {
    // Index range into the decoded code points, which hold the style, colour and source offsets.
    int first = 0, count = 0;  // code points
    int face = 0;
    bool missing = false;
    bool blank = false;
    bool lineBreak = false;
    float advance = 0;
    std::string utf8;
};

std::string LayoutKey(std::string_view text, const TextStyle& st) {
    // Style fields packed as raw bytes ahead of the text: cheap to build and to hash.
    const std::int32_t ints[] = {st.fontSize, std::int32_t(st.hAlign), std::int32_t(st.vAlign), st.outline,
                                 std::int32_t(st.wrap) | std::int32_t(st.bold) << 1 | std::int32_t(st.italic) << 2 |
                                     std::int32_t(st.richText) << 3};
    const float floats[] = {st.boxWidth, st.boxHeight, st.lineSpacing};
    std::string key;
    // The prefix has a fixed size of 32 bytes, five integers and three floats, so the text always
    // starts at the same offset.
    key.resize(sizeof ints + sizeof floats);
    std::memcpy(key.data(), ints, sizeof ints);
    std::memcpy(key.data() + sizeof ints, floats, sizeof floats);
    key += text;
    return key;
}

// Works in passes: decode, cluster and measure, find line metrics, break lines, then place glyphs.
// Positions are relative to the text box, y grows downwards, and Draw applies origin and scale.
std::shared_ptr<TextLayout> BuildLayout(std::string_view text, const TextStyle& style) {
    State& s = S();
    auto layout = std::make_shared<TextLayout>();
    if (s.chain.empty()) return layout;
    const int size = std::clamp(style.fontSize, 1, 512);
    const int outline = std::max(0, style.outline);
    const int baseStyle = (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
    const std::vector<CodePoint> cps = Decode(text, style.richText, baseStyle);
    // This is the text as displayed, with recognised tags removed and invalid bytes replaced by
    // U+FFFD.
    for (const CodePoint& cp : cps) AppendUtf8(layout->shownText, cp.cp);

    // Clusters, each with the first face that has all of its code points.
    std::vector<Cluster> clusters;
    // Face 0 is always included, so a text made only of line breaks still has a line height.
    std::set<int> facesUsed{0};
    for (std::size_t i = 0; i < cps.size();) {
        Cluster c;
        c.first = static_cast<int>(i);
        std::size_t end = i + 1;
        // Blanks and breaks take no marks. A mark that follows one, or that opens the text,
        // becomes the base of its own cluster.
        if (!IsBreak(cps[i].cp) && !IsBlank(cps[i].cp))
            while (end < cps.size() && IsMark(cps[end].cp)) ++end;
        c.count = static_cast<int>(end - i);
        c.lineBreak = IsBreak(cps[i].cp);
        c.blank = IsBlank(cps[i].cp);
        for (std::size_t k = i; k < end; ++k) AppendUtf8(c.utf8, cps[k].cp);
        const char32_t base = cps[i].cp;
        if (!c.lineBreak) {
            int face = FaceFor(base);
            if (face >= 0 && c.count > 1) {
                auto hasAll = [&](int f) {
                    for (std::size_t k = i; k < end; ++k)
                        if (!FaceHas(f, cps[k].cp)) return false;
                    return true;
                };
                // A cluster is rendered with one font, so a face holding base and marks together
                // is preferred over the base's first choice. If no face has them all, the base's
                // face is kept.
                if (!hasAll(face))
                    for (int f = 0; f < static_cast<int>(s.chain.size()); ++f)
                        if (hasAll(f)) {
                            face = f;
                            break;
                        }
            }
            if (face < 0) {
                c.missing = !c.blank;
                if (c.missing) LogMissing(base);
                // Missing characters are drawn with the first face, whose missing-glyph box
                // appears. A blank without a face isn't reported, as it draws nothing.
                face = 0;
            }
            c.face = face;
            facesUsed.insert(face);
            // Measured without the outline, so adding an outline doesn't move any glyph or line
            // break.
            TTF_Font* font = Instance(face, size, 0, cps[i].style);
            if (base == '\t') {
                int adv = 0;
                if (font) TTF_GlyphMetrics32(font, ' ', nullptr, nullptr, nullptr, nullptr, &adv);
                // A tab is a fixed four spaces wide, not a jump to a tab stop: with a space of 6
                // pixels it advances 24.
                c.advance = float(adv * 4);
            } else if (base == 0x3000) {
                c.advance = float(size);
            } else if (base == '\r' || (base >= 0x200B && base <= 0x200D) || base == 0x2060 || base == 0xFEFF) {
                c.advance = 0;
            } else if (font) {
                for (std::size_t k = i; k < end; ++k) {
                    int adv = 0;
                    // Marks add their own advance, so one that takes up room, such as Thai SARA
                    // AM, widens its cluster.
                    if (TTF_GlyphMetrics32(font, cps[k].cp, nullptr, nullptr, nullptr, nullptr, &adv) == 0) c.advance += float(adv);
                }
            }
        }
        clusters.push_back(std::move(c));
        i = end;
    }

    // Line metrics over the faces the text uses, so tall Thai marks stay inside the line.
    FontMetrics metrics;
    for (int face : facesUsed) {
        if (TTF_Font* font = Instance(face, size, 0, baseStyle)) {
            metrics.ascent = std::max(metrics.ascent, TTF_FontAscent(font));
            // SDL_ttf reports the descent as a negative number, so it is negated here.
            metrics.descent = std::max(metrics.descent, -TTF_FontDescent(font));
        }
    }
    const float naturalHeight = float(metrics.ascent + metrics.descent);
    layout->lineHeight = naturalHeight * style.lineSpacing;

    // Greedy line breaking. A line is [begin, end) of clusters.
    struct LineSpan {
        std::size_t begin, end;
        float width;
    };
    std::vector<LineSpan> spans;
    // Without a positive box width only explicit breaks end a line.
    const bool wrap = style.wrap && style.boxWidth > 0;
    auto kerning = [&](std::size_t a, std::size_t b) {
        const Cluster& ca = clusters[a];
        const Cluster& cb = clusters[b];
        // Kerning is defined within one font, so pairs from different faces get none, nor do pairs
        // with a blank or a break.
        if (ca.face != cb.face || ca.blank || cb.blank || ca.lineBreak || cb.lineBreak) return 0.0f;
        TTF_Font* font = Instance(ca.face, size, 0, cps[static_cast<std::size_t>(ca.first)].style);
        if (!font) return 0.0f;
        const char32_t left = cps[static_cast<std::size_t>(ca.first + ca.count - 1)].cp;
        const char32_t right = cps[static_cast<std::size_t>(cb.first)].cp;
        return float(TTF_GetFontKerningSizeGlyphs32(font, left, right));
    };
    // Computed once for breaking and placement alike, so the measured widths match the positions.
    // A line's first cluster ignores its value.
    std::vector<float> kernBefore(clusters.size(), 0.0f);
    for (std::size_t i = 1; i < clusters.size(); ++i) kernBefore[i] = kerning(i - 1, i);
    {
        std::size_t begin = 0;
        bool afterWrap = false;
        // The bound includes the end on purpose. "a\n" leaves begin equal to the cluster count
        // after the first line, and one more round adds the empty second line.
        while (begin <= clusters.size()) {
            if (afterWrap)
                while (begin < clusters.size() && clusters[begin].blank) ++begin;  // a wrapped line starts at ink
            float pen = 0, inkWidth = 0;
            std::size_t breakAt = begin;  // last place a wrap may go (line end, exclusive)
            float breakWidth = 0;
            std::size_t i = begin;
            bool ended = false;
            for (; i < clusters.size(); ++i) {
                const Cluster& c = clusters[i];
                if (c.lineBreak) {
                    // The break cluster belongs to neither line. Blanks after it are kept as
                    // indentation, because afterWrap is false.
                    spans.push_back({begin, i, inkWidth});
                    begin = i + 1;
                    afterWrap = false;
                    ended = true;
                    break;
                }
                const float kern = i > begin ? kernBefore[i] : 0.0f;
                // Blanks move the pen but not inkWidth, so trailing spaces neither count towards
                // the width used for alignment nor cause a wrap.
                if (c.blank) {
                    pen += c.advance;
                    breakAt = i;
                    breakWidth = inkWidth;
                    continue;
                }
                const char32_t cp = cps[static_cast<std::size_t>(c.first)].cp;
                if (i > begin && !clusters[i - 1].blank && !NoBreakBefore(cp) &&
                    (BreaksAnywhere(cp) || BreaksAnywhere(cps[static_cast<std::size_t>(clusters[i - 1].first)].cp))) {
                    breakAt = i;
                    breakWidth = inkWidth;
                }
                const float right = pen + kern + c.advance;
                // The small tolerance absorbs float rounding. Requiring i > begin gives each line
                // at least one cluster, so a box narrower than a glyph can't loop forever.
                if (wrap && right > style.boxWidth + 0.01f && i > begin) {
                    // Take "aaa bbb" with 10 pixels per character in a box of 50. The second b
                    // would end at 60, so the line ends at the space, with width 30, and the next
                    // one skips the space and starts at the first b. A word with no break place is
                    // cut before the cluster that overflows.
                    std::size_t end = breakAt > begin ? breakAt : i;
                    const float width = breakAt > begin ? breakWidth : inkWidth;
                    spans.push_back({begin, end, width});
                    begin = end;
                    afterWrap = true;
                    ended = true;
                    break;
                }
                pen = right;
                inkWidth = pen;
            }
            if (!ended) {
                spans.push_back({begin, clusters.size(), inkWidth});
                break;
            }
        }
    }

    // Placement.
    const float total = layout->lineHeight * float(spans.size());
    // Two lines of 30 in a box 100 high start at 20 for Middle and 40 for Bottom. A text taller
    // than its box gets a negative top and sticks out.
    float top = 0;
    if (style.vAlign == TextVAlign::Middle) top = (style.boxHeight - total) * 0.5f;
    else if (style.vAlign == TextVAlign::Bottom) top = style.boxHeight - total;
    // Extra line spacing is split above and below the glyphs: a natural height of 28 with spacing
    // 1.5 gives lines of 42 and a lead of 7.
    const float lead = (layout->lineHeight - naturalHeight) * 0.5f;
    float widest = 0;
    for (std::size_t li = 0; li < spans.size(); ++li) {
        const LineSpan& span = spans[li];
        TextLine line;
        line.top = top + layout->lineHeight * float(li);
        line.baseline = line.top + lead + float(metrics.ascent);
        line.width = span.width;
        // With a box width of 0 this centres the line on x = 0.
        if (style.hAlign == TextHAlign::Center) line.left = (style.boxWidth - span.width) * 0.5f;
        else if (style.hAlign == TextHAlign::Right) line.left = style.boxWidth - span.width;
        line.firstGlyph = static_cast<int>(layout->glyphs.size());
        widest = std::max(widest, span.width);
        float pen = 0;
        for (std::size_t i = span.begin; i < span.end; ++i) {
            const Cluster& c = clusters[i];
            if (i > span.begin) pen += kernBefore[i];
            if (!c.blank && !c.lineBreak) {
                const CodePoint& first = cps[static_cast<std::size_t>(c.first)];
                const CodePoint& last = cps[static_cast<std::size_t>(c.first + c.count - 1)];
                // Copied, not bound by reference: the outline's Glyph call below may empty the map
                // that holds it.
                const GlyphEntry g = Glyph(c.face, size, 0, first.style, c.utf8, first.cp);
                if (g.w > 0 && g.page) {
                    TextGlyph out;
                    out.atlas = g.page;
                    std::copy(std::begin(g.uv), std::end(g.uv), out.uv);
                    out.min = {line.left + pen + g.inkX, line.baseline + g.inkY};
                    out.max = {out.min.x + float(g.w), out.min.y + float(g.h)};
                    out.charIndex = c.first;
                    out.charCount = c.count;
                    out.byteOffset = first.byteOffset;
                    // Measured from the first byte of the cluster to the last, so a tag standing
                    // between a base and its mark is included.
                    out.byteLength = last.byteOffset + last.byteLength - first.byteOffset;
                    out.line = static_cast<int>(li);
                    out.missing = c.missing;
                    out.color = first.color;
                    layout->glyphs.push_back(out);
                    if (outline > 0) {
                        // Outlines are centred on the plain glyph's ink, whatever margin SDL_ttf adds.
                        const GlyphEntry o = Glyph(c.face, size, outline, first.style, c.utf8, first.cp);
                        // Starts as a copy of the plain glyph, so an outline without ink still
                        // adds an entry and the outlines stay in step with the glyphs.
                        TextGlyph ring = out;
                        if (o.w > 0 && o.page) {
                            ring.atlas = o.page;
                            std::copy(std::begin(o.uv), std::end(o.uv), ring.uv);
                            // A plain glyph of 10 x 12 whose outlined form is 14 x 16 gets a ring
                            // reaching 2 pixels past it on each side.
                            const Vec2 centre{(out.min.x + out.max.x) * 0.5f, (out.min.y + out.max.y) * 0.5f};
                            ring.min = {centre.x - float(o.w) * 0.5f, centre.y - float(o.h) * 0.5f};
                            ring.max = {ring.min.x + float(o.w), ring.min.y + float(o.h)};
                        }
                        layout->outlines.push_back(ring);
                    }
                }
            }
            pen += c.advance;
        }
        line.glyphCount = static_cast<int>(layout->glyphs.size()) - line.firstGlyph;
        layout->lines.push_back(line);
    }
    // The width comes from the advances of the widest line. Outlines and alignment offsets aren't
    // included.
    layout->size = {widest, total};
    return layout;
}

}  // namespace

void TextEngine::SetFontFiles(std::vector<std::string> files) {
    State& s = S();
    // Must be read before the move below empties the argument. An empty list selects fontconfig.
    // The file list is used when Init builds the chain, so set it before the first layout.
    s.useFontconfig = files.empty();
    s.givenFiles = std::move(files);
}

bool TextEngine::Init() {
    State& s = S();
    // After an Init that found no font, this keeps returning false without a new search until
    // Shutdown has run.
    if (s.initialised) return !s.chain.empty();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogError(std::string("TextEngine: SDL_ttf did not start: ") + TTF_GetError());
        s.failed = true;
        return false;
    }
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

// Fonts must be closed before TTF_Quit, and face numbers must be forgotten with the chain they
// index. Layouts still held by callers keep their pages. A later Layout call starts the engine
// again.
void TextEngine::Shutdown() {
    State& s = S();
    if (!s.initialised) return;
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
    // The list is in chain order, so a number returned by FontFor indexes it. A face other than
    // the first in a collection is written as file#index.
    for (const FaceFile& f : S().chain) out.push_back(f.index ? f.file + "#" + std::to_string(f.index) : f.file);
    return out;
}

std::shared_ptr<const TextLayout> TextEngine::Layout(std::string_view utf8, const TextStyle& style) {
    State& s = S();
    // The first layout starts the engine if Init hasn't been called.
    if (!s.initialised && !s.failed) Init();
    if (utf8.empty() || !Available()) {
        // One shared empty layout serves these cases, so the result is never null, and neither the
        // cache nor its counters are touched.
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
    // At the limit the whole cache is emptied instead of tracking which entries are oldest.
    // Callers that hold a layout keep it through their shared_ptr.
    if (s.layouts.size() >= kMaxLayouts) s.layouts.clear();
    s.layouts.emplace(std::move(key), layout);
    s.stats.cachedLayouts = static_cast<int>(s.layouts.size());
    return layout;
}

// Goes through the layout cache, so measuring the same string again is only a lookup. Line breaks
// in the text still make several lines.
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
        const Vec2 a{origin.x + g.min.x * scale, origin.y + g.min.y * scale};
        const Vec2 b{origin.x + g.max.x * scale, origin.y + g.max.y * scale};
        // Clockwise from the top left, in screen space with y pointing down.
        const Vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        renderer.DrawQuad(*g.atlas, g.uv, corners, tint);
    };
    // All outlines go first; otherwise the ring of one glyph would cover the glyph before it.
    for (const TextGlyph& g : layout.outlines) draw(g, outlineColor);
    for (const TextGlyph& g : layout.glyphs) {
        Color tint = color;
        // A colour tag replaces the tint but still fades with the text: tag alpha 0.5 under a text
        // alpha of 0.5 gives 0.25. Outlines ignore tag colours.
        if (g.color) tint = Color{g.color->r, g.color->g, g.color->b, g.color->a * color.a};
        draw(g, tint);
    }
}

void TextEngine::ClearCache() { DropGlyphCache(); }

TextEngine::Stats TextEngine::GetStats() {
    State& s = S();
    // Counted afresh, because dropping the glyph cache empties the layouts without updating this
    // number.
    s.stats.cachedLayouts = static_cast<int>(s.layouts.size());
    s.stats.atlasPages = static_cast<int>(s.pages.size());
    return s.stats;
}

int TextEngine::FontFor(char32_t cp) {
    // Gives -1 both when the engine isn't running and when no face has the character. The lookup
    // itself may add a face to the chain.
    if (!Available()) return -1;
    return FaceFor(cp);
}

bool TextEngine::FontHasGlyph(int font, char32_t cp) { return Available() && FaceHas(font, cp); }

}  // namespace eng
