// Text engine, layout: clusters with their fonts, line metrics, line breaking, placement.
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/render/text_internal.h"

namespace eng::textimpl {
namespace {

struct Cluster {
    int first = 0, count = 0;  // code points
    int face = 0;
    bool missing = false;
    bool blank = false;
    bool lineBreak = false;
    float advance = 0;
    std::string utf8;
};

// A line is [begin, end) of clusters.
struct LineSpan {
    std::size_t begin, end;
    float width;
};

// ---------------------------------------------------------------- break rules

// Han, kana and CJK punctuation: written without spaces, a line may break between any two.
// Hangul is not among them: Korean puts spaces between words and breaks only there.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

// Closing punctuation, small kana and iteration marks never start a line.
bool NoBreakBefore(char32_t c) {
    static const std::u32string kClosers =
        U"、。，．！？：；）」』】〕〉》〗〙〛｝］’”»›,.!?;:)]}%‰℃"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿー々ゝゞヽヾ・･ｰｯｧｨｩｪｫｬｭｮ";
    return kClosers.find(c) != std::u32string::npos;
}

// Opening punctuation stays with what follows it.
bool NoBreakAfter(char32_t c) {
    static const std::u32string kOpeners = U"（「『【〔〈《〖〘〚｛［‘“«‹([{";
    return kOpeners.find(c) != std::u32string::npos;
}

// Thai vowels written before their consonant, and signs that end the syllable before them.
bool IsThaiLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
bool IsThaiFollowing(char32_t c) { return c == 0x0E30 || c == 0x0E32 || c == 0x0E45 || c == 0x0E46 || c == 0x0E2F; }
bool EndsThaiSyllable(char32_t c) { return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E46 || c == 0x0E2F; }

// How good a place the gap before a cluster is for a line break. A wrap takes the last
// Strong place of the line, else the last Weak one, else cuts the word where it overflows.
enum class BreakPlace { None, Weak, Strong };

// prevBase/prevLast: first and last code point of the cluster before the gap; base: the
// first code point of the cluster after it. Blanks are handled by the caller.
BreakPlace PlaceBefore(char32_t prevBase, char32_t prevLast, char32_t base) {
    if (NoBreakBefore(base) || NoBreakAfter(prevLast)) return BreakPlace::None;
    if (IsCjk(base) || IsCjk(prevLast)) return BreakPlace::Strong;
    // A hyphenated word may break after its hyphen ("Guarda-/roupa").
    if ((prevLast == U'-' || prevLast == 0x2010) && base != U'-') return BreakPlace::Strong;
    if (IsThai(prevLast) && IsThai(base)) {
        // Thai has no spaces inside a sentence: break between syllables, never between a
        // leading vowel and its consonant or before a vowel that closes a syllable.
        if (IsThaiLeadingVowel(prevBase) || IsThaiLeadingVowel(prevLast) || IsThaiFollowing(base)) return BreakPlace::None;
        if (IsThaiLeadingVowel(base) || EndsThaiSyllable(prevLast)) return BreakPlace::Weak;
    }
    return BreakPlace::None;
}

// ---------------------------------------------------------------- phases

// Phase 1: clusters, each with the first face that has all of its code points, and its advance.
std::vector<Cluster> MakeClusters(const std::vector<CodePoint>& cps, int size, std::set<int>& facesUsed) {
    State& s = S();
    std::vector<Cluster> clusters;
    for (std::size_t i = 0; i < cps.size();) {
        Cluster c;
        c.first = static_cast<int>(i);
        std::size_t end = i + 1;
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
                face = 0;
            }
            c.face = face;
            facesUsed.insert(face);
            TTF_Font* font = Instance(face, size, 0, cps[i].style);
            if (base == '\t') {
                int adv = 0;
                if (font) TTF_GlyphMetrics32(font, ' ', nullptr, nullptr, nullptr, nullptr, &adv);
                c.advance = float(adv * 4);
            } else if (base == 0x3000) {
                c.advance = float(size);
            } else if (base == '\r' || (base >= 0x200B && base <= 0x200D) || base == 0x2060 || base == 0xFEFF) {
                c.advance = 0;
            } else if (font) {
                for (std::size_t k = i; k < end; ++k) {
                    int adv = 0;
                    if (TTF_GlyphMetrics32(font, cps[k].cp, nullptr, nullptr, nullptr, nullptr, &adv) == 0) c.advance += float(adv);
                }
            }
        }
        clusters.push_back(std::move(c));
        i = end;
    }
    return clusters;
}

// Phase 2: line metrics over the faces the text uses, so tall Thai marks stay inside the line.
FontMetrics LineMetrics(const std::set<int>& facesUsed, int size, int baseStyle) {
    FontMetrics metrics;
    for (int face : facesUsed) {
        if (TTF_Font* font = Instance(face, size, 0, baseStyle)) {
            metrics.ascent = std::max(metrics.ascent, TTF_FontAscent(font));
            metrics.descent = std::max(metrics.descent, -TTF_FontDescent(font));
        }
    }
    return metrics;
}

// Kerning between each cluster and the one before it (0 for the first).
std::vector<float> KernBefore(const std::vector<Cluster>& clusters, const std::vector<CodePoint>& cps, int size) {
    std::vector<float> kern(clusters.size(), 0.0f);
    for (std::size_t i = 1; i < clusters.size(); ++i) {
        const Cluster& ca = clusters[i - 1];
        const Cluster& cb = clusters[i];
        if (ca.face != cb.face || ca.blank || cb.blank || ca.lineBreak || cb.lineBreak) continue;
        TTF_Font* font = Instance(ca.face, size, 0, cps[static_cast<std::size_t>(ca.first)].style);
        if (!font) continue;
        const char32_t left = cps[static_cast<std::size_t>(ca.first + ca.count - 1)].cp;
        const char32_t right = cps[static_cast<std::size_t>(cb.first)].cp;
        kern[i] = float(TTF_GetFontKerningSizeGlyphs32(font, left, right));
    }
    return kern;
}

// Phase 3: greedy line breaking at the places PlaceBefore allows. Sets `cutWord` when a
// line had to be cut where no break is allowed.
std::vector<LineSpan> BreakLines(const std::vector<Cluster>& clusters, const std::vector<CodePoint>& cps,
                                 const std::vector<float>& kernBefore, const TextStyle& style, bool& cutWord) {
    std::vector<LineSpan> spans;
    const bool wrap = style.wrap && style.boxWidth > 0;
    auto cp = [&](int index) { return cps[static_cast<std::size_t>(index)].cp; };
    std::size_t begin = 0;
    bool afterWrap = false;
    while (begin <= clusters.size()) {
        if (afterWrap)
            while (begin < clusters.size() && clusters[begin].blank) ++begin;  // a wrapped line starts at ink
        float pen = 0, inkWidth = 0;
        // The last strong and weak places a wrap may go (line end, exclusive) and the
        // line's width up to each.
        std::size_t strongAt = begin, weakAt = begin;
        float strongWidth = 0, weakWidth = 0;
        std::size_t i = begin;
        bool ended = false;
        for (; i < clusters.size(); ++i) {
            const Cluster& c = clusters[i];
            if (c.lineBreak) {
                spans.push_back({begin, i, inkWidth});
                begin = i + 1;
                afterWrap = false;
                ended = true;
                break;
            }
            const float kern = i > begin ? kernBefore[i] : 0.0f;
            if (c.blank) {
                pen += c.advance;
                strongAt = i;
                strongWidth = inkWidth;
                continue;
            }
            if (i > begin && !clusters[i - 1].blank) {
                const Cluster& prev = clusters[i - 1];
                const BreakPlace place = PlaceBefore(cp(prev.first), cp(prev.first + prev.count - 1), cp(c.first));
                if (place == BreakPlace::Strong) {
                    strongAt = i;
                    strongWidth = inkWidth;
                } else if (place == BreakPlace::Weak) {
                    weakAt = i;
                    weakWidth = inkWidth;
                }
            }
            const float right = pen + kern + c.advance;
            if (wrap && right > style.boxWidth + 0.01f && i > begin) {
                std::size_t end = i;
                float width = inkWidth;
                if (strongAt > begin) {
                    end = strongAt;
                    width = strongWidth;
                } else if (weakAt > begin) {
                    end = weakAt;
                    width = weakWidth;
                } else {
                    cutWord = true;
                }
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
    return spans;
}

// Phase 4: lines aligned in the box, glyphs (and their outlines) placed on them.
void PlaceLines(TextLayout& layout, const std::vector<LineSpan>& spans, const std::vector<Cluster>& clusters,
                const std::vector<CodePoint>& cps, const std::vector<float>& kernBefore, const FontMetrics& metrics,
                const TextStyle& style, int size, int outline) {
    const float naturalHeight = float(metrics.ascent + metrics.descent);
    const float total = layout.lineHeight * float(spans.size());
    float top = 0;
    if (style.vAlign == TextVAlign::Middle) top = (style.boxHeight - total) * 0.5f;
    else if (style.vAlign == TextVAlign::Bottom) top = style.boxHeight - total;
    const float lead = (layout.lineHeight - naturalHeight) * 0.5f;
    float widest = 0;
    for (std::size_t li = 0; li < spans.size(); ++li) {
        const LineSpan& span = spans[li];
        TextLine line;
        line.top = top + layout.lineHeight * float(li);
        line.baseline = line.top + lead + float(metrics.ascent);
        line.width = span.width;
        if (style.hAlign == TextHAlign::Center) line.left = (style.boxWidth - span.width) * 0.5f;
        else if (style.hAlign == TextHAlign::Right) line.left = style.boxWidth - span.width;
        line.firstGlyph = static_cast<int>(layout.glyphs.size());
        widest = std::max(widest, span.width);
        float pen = 0;
        for (std::size_t i = span.begin; i < span.end; ++i) {
            const Cluster& c = clusters[i];
            if (i > span.begin) pen += kernBefore[i];
            if (!c.blank && !c.lineBreak) {
                const CodePoint& first = cps[static_cast<std::size_t>(c.first)];
                const CodePoint& last = cps[static_cast<std::size_t>(c.first + c.count - 1)];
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
                    out.byteLength = last.byteOffset + last.byteLength - first.byteOffset;
                    out.line = static_cast<int>(li);
                    out.missing = c.missing;
                    out.color = first.color;
                    layout.glyphs.push_back(out);
                    if (outline > 0) {
                        // Outlines are centred on the plain glyph's ink, whatever margin SDL_ttf adds.
                        const GlyphEntry o = Glyph(c.face, size, outline, first.style, c.utf8, first.cp);
                        TextGlyph ring = out;
                        if (o.w > 0 && o.page) {
                            ring.atlas = o.page;
                            std::copy(std::begin(o.uv), std::end(o.uv), ring.uv);
                            const Vec2 centre{(out.min.x + out.max.x) * 0.5f, (out.min.y + out.max.y) * 0.5f};
                            ring.min = {centre.x - float(o.w) * 0.5f, centre.y - float(o.h) * 0.5f};
                            ring.max = {ring.min.x + float(o.w), ring.min.y + float(o.h)};
                        }
                        layout.outlines.push_back(ring);
                    }
                }
            }
            pen += c.advance;
        }
        line.glyphCount = static_cast<int>(layout.glyphs.size()) - line.firstGlyph;
        layout.lines.push_back(line);
    }
    layout.size = {widest, total};
}

}  // namespace

std::string LayoutKey(std::string_view text, const TextStyle& st) {
    // Style fields packed as raw bytes ahead of the text: cheap to build and to hash.
    const std::int32_t ints[] = {st.fontSize, std::int32_t(st.hAlign), std::int32_t(st.vAlign), st.outline,
                                 std::int32_t(st.wrap) | std::int32_t(st.bold) << 1 | std::int32_t(st.italic) << 2 |
                                     std::int32_t(st.richText) << 3};
    const float floats[] = {st.boxWidth, st.boxHeight, st.lineSpacing};
    std::string key;
    key.resize(sizeof ints + sizeof floats);
    std::memcpy(key.data(), ints, sizeof ints);
    std::memcpy(key.data() + sizeof ints, floats, sizeof floats);
    key += text;
    return key;
}

std::shared_ptr<TextLayout> BuildLayout(std::string_view text, const TextStyle& style) {
    auto layout = std::make_shared<TextLayout>();
    if (S().chain.empty()) return layout;
    const int size = std::clamp(style.fontSize, 1, 512);
    const int outline = std::max(0, style.outline);
    const int baseStyle = (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
    const std::vector<CodePoint> cps = Decode(text, style.richText, baseStyle);
    for (const CodePoint& cp : cps) AppendUtf8(layout->shownText, cp.cp);

    std::set<int> facesUsed{0};
    const std::vector<Cluster> clusters = MakeClusters(cps, size, facesUsed);
    const FontMetrics metrics = LineMetrics(facesUsed, size, baseStyle);
    layout->lineHeight = float(metrics.ascent + metrics.descent) * style.lineSpacing;
    const std::vector<float> kernBefore = KernBefore(clusters, cps, size);
    const std::vector<LineSpan> spans = BreakLines(clusters, cps, kernBefore, style, layout->cutWord);
    PlaceLines(*layout, spans, clusters, cps, kernBefore, metrics, style, size, outline);
    return layout;
}

}  // namespace eng::textimpl
