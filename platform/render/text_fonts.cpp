// Text engine, fonts and atlas: the fallback chain through fontconfig, font instances, and
// glyphs rasterised once into shared atlas pages.
#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine/log.h"
#include "platform/render/text_internal.h"

namespace eng::textimpl {
namespace {

// Finds a font for each character and keeps rasterised glyphs in shared atlas pages. BuildChain
// fills an ordered list of faces, FaceFor picks the first one that has a character, and Instance
// opens that face at a given size, outline and style. Glyph looks a cluster up in the cache and,
// on a miss, has Rasterise draw it and Allocate find room on a page. All of it works on the one
// State returned by S(), where faces are known by their position in the chain. When the pages run
// out, DropGlyphCache empties the glyphs, layouts and pages together, while the chain and open
// fonts stay.
constexpr int kPageSize = 1024;
constexpr int kMaxPages = 16;          // beyond this the glyph cache starts over
constexpr int kProbeSize = 16;         // font size used only to ask which glyphs a face has
constexpr std::size_t kMaxChain = 16;
constexpr int kMaxMissingLogs = 20;

}  // namespace

// Built on first call, so it does not depend on the initialisation order of other globals.
State& S() {
    static State s;
    return s;
}

// `face` is not range-checked, so FaceFor's -1 must be replaced first, as MakeClusters does with
// 0.
TTF_Font* Instance(int face, int size, int outline, int style) {
    State& s = S();
    // Style and outline are settings of the TTF_Font itself, so each combination gets its own
    // instance; sharing one would change glyphs for its other users.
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
    // A failed open is stored as null too, so it is logged once and not tried again.
    s.instances[key] = font;
    return font;
}

// Faces are only ever appended here: instances, fontForCp and the glyph keys hold chain positions,
// which reordering would make point at other fonts. True means the face is in the chain, whether
// new or already there.
bool AddFace(const std::string& file, int index) {
    State& s = S();
    for (const FaceFile& f : s.chain)
        if (f.file == file && f.index == index) return true;
    // Comes after the duplicate search, so a face already present still succeeds when the chain is
    // full.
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
    // fontconfig expects both substitutions before a match: they apply the configured rules and
    // fill in the values the pattern leaves open.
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
            // FcFontMatch returns the closest font even when it lacks the character, so coverage
            // is checked. A match without a character set is let through; callers ask the opened
            // face again.
            const bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &has) != FcResultMatch || FcCharSetHasChar(has, sample);
            // `file` points into `match`, so it is copied before the pattern is destroyed.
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
    // Pads to four digits: 'A' gives U+0041, while the largest code point gives U+10FFFF.
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

void BuildChain() {
    State& s = S();
    // Given files are used in their order, and FaceFor will not look beyond them later.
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
            // Searches the whole chain, because the face may have been added for an earlier script
            // and then is not the last one.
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
    // Chain order is priority: the first face that has the character wins.
    int found = -1;
    for (std::size_t i = 0; i < s.chain.size() && found < 0; ++i)
        if (TTF_GlyphIsProvided32(s.chain[i].probe, c)) found = static_cast<int>(i);
    if (found < 0 && s.useFontconfig) {
        if (auto match = FontconfigMatch(nullptr, c); match && AddFace(match->first, match->second)) {
            // A newly added face is the last. If AddFace found the face already present, the loop
            // above has probed it, and the result stays -1.
            const std::size_t last = s.chain.size() - 1;
            if (TTF_GlyphIsProvided32(s.chain[last].probe, c)) found = static_cast<int>(last);
        }
    }
    // -1 is remembered as well, so fontconfig is asked at most once for a character while the
    // entry lasts.
    s.fontForCp[c] = found;
    return found;
}

bool FaceHas(int face, char32_t c) {
    const State& s = S();
    // Makes -1 from FaceFor a plain "no".
    if (face < 0 || face >= static_cast<int>(s.chain.size())) return false;
    if (IsMark(c) && (c >= 0xFE00 && c <= 0xFE0F)) return true;  // variation selectors draw nothing
    return TTF_GlyphIsProvided32(s.chain[static_cast<std::size_t>(face)].probe, c) != 0;
}

void LogMissing(char32_t c) {
    State& s = S();
    // The limit is tested before the insert, so the set stops growing once the limit is reached; a
    // repeated character fails the insert and is not logged again.
    if (s.missingLogs >= kMaxMissingLogs || !s.missingLogged.insert(c).second) return;
    ++s.missingLogs;
    LogWarning("TextEngine: no font has " + Hex(c) + "; it shows as a missing-glyph box");
}

// Space for a w x h glyph with a one-pixel transparent border, on a shelf of a page.
bool Allocate(int w, int h, Page*& page, int& x, int& y) {
    State& s = S();
    const int cw = w + 2, ch = h + 2;
    // The cell must fit an empty page, which caps a glyph at 1022 by 1022 pixels. It also means
    // the attempt on a fresh page at the end succeeds.
    if (cw > kPageSize || ch > kPageSize) return false;
    auto tryPage = [&](Page& p) {
        for (Shelf& shelf : p.shelves) {
            // A glyph must fill at least three quarters of the shelf's height, to limit waste. A
            // shelf 40 high takes cells from 30 to 40; one of 29 fails, since 116 < 120.
            if (ch <= shelf.h && ch * 4 >= shelf.h * 3 && shelf.x + cw <= kPageSize) {
                x = shelf.x + 1;
                y = shelf.y + 1;
                shelf.x += cw;
                return true;
            }
        }
        if (p.nextY + ch <= kPageSize) {
            // The new shelf is exactly as high as this cell, and its x starts just past it.
            p.shelves.push_back({p.nextY, ch, cw});
            x = 1;
            y = p.nextY + 1;
            p.nextY += ch;
            return true;
        }
        return false;
    };
    // Only the newest page is tried; space left on older ones is not used again.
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
    // Colour is white throughout and alpha zero, so Rasterise writes alpha alone and the edges of
    // the ink carry no dark fringe.
    for (std::size_t i = 0; i < fresh.texture->pixels.size(); i += 4)
        fresh.texture->pixels[i] = fresh.texture->pixels[i + 1] = fresh.texture->pixels[i + 2] = 255;
    s.pages.push_back(std::move(fresh));
    s.stats.atlasPages = static_cast<int>(s.pages.size());
    page = &s.pages.back();
    return tryPage(*page);
}

// References returned by Glyph die here, which is why PlaceLines copies each entry. Chain,
// instances and fontForCp are untouched, so redrawing needs no font reopened.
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
    // This default entry, with w and h at 0, is also the result when drawing fails or there is no
    // ink.
    GlyphEntry entry;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, cluster.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return entry;
    // In this format alpha is the top byte of each 32-bit pixel, as alphaAt expects.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        SDL_FreeSurface(surface);
        return entry;
    }
    SDL_LockSurface(argb);
    // The box starts inside out, so the first inked pixel sets all four edges, and x1 still at -1
    // means no ink.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    auto alphaAt = [&](int x, int y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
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
        if (page) {
            Texture& t = *page->texture;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    t.pixels[(static_cast<std::size_t>(py + y) * kPageSize + static_cast<std::size_t>(px + x)) * 4 + 3] =
                        alphaAt(x0 + x, y0 + y);
            t.MarkDirty();
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            TTF_GlyphMetrics32(font, base, &minx, &maxx, &miny, &maxy, &advance);
            // With minx = -2 the pen sits at column 2, so ink found at column 0 gets inkX = -2,
            // left of the pen.
            const int originX = std::max(0, -minx);
            entry.page = page->texture;
            entry.w = w;
            entry.h = h;
            entry.inkX = static_cast<float>(x0 - originX);
            // y grows downwards: ink from row 5 with an ascent of 20 gives -15, so it starts 15
            // pixels above the baseline.
            entry.inkY = static_cast<float>(y0 - TTF_FontAscent(font));
            entry.uv[0] = float(px) / kPageSize;
            entry.uv[1] = float(py) / kPageSize;
            entry.uv[2] = float(px + w) / kPageSize;
            entry.uv[3] = float(py + h) / kPageSize;
        }
    }
    SDL_UnlockSurface(argb);
    // Without a conversion argb is the same surface, and freeing both would free it twice.
    if (argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
    S().stats.glyphsRasterised++;
    return entry;
}

// Gives for example "0,24,2,1:A". The numbers never contain ':', so the first one ends them and a
// cluster of digits cannot be mistaken for part of them.
std::string GlyphKey(int face, int size, int outline, int style, const std::string& cluster) {
    std::string key;
    key.reserve(cluster.size() + 16);
    key += std::to_string(face) + ',' + std::to_string(size) + ',' + std::to_string(outline) + ',' +
           std::to_string(style) + ':';
    key += cluster;
    return key;
}

const GlyphEntry& Glyph(int face, int size, int outline, int style, const std::string& cluster, char32_t base) {
    State& s = S();
    const std::string key = GlyphKey(face, size, outline, style, cluster);
    auto it = s.glyphs.find(key);
    if (it != s.glyphs.end()) return it->second;
    GlyphEntry entry;
    // If the font does not open, the empty entry is cached, so later calls return it at once.
    if (TTF_Font* font = Instance(face, size, outline, style)) entry = Rasterise(font, cluster, base);
    // The insert has to follow Rasterise, which may clear this very map when the atlas is full.
    return s.glyphs[key] = std::move(entry);
}

}  // namespace eng::textimpl
