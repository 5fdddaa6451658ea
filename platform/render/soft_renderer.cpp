// The headless back end: a small CPU rasterizer over RGBA8 buffers.
//
// Canvases (the screen and the active target) hold premultiplied colour and blend "straight
// source over premultiplied destination", the same arithmetic SDL's blend mode does on the
// window, so read-back after dividing by alpha gives correct straight alpha. Textures are
// read straight from their CPU pixels: nothing is uploaded.
//
// Draw calls are recorded and run at the next flush (Present, ReadScreen, Begin/EndTarget,
// or a drawn texture being freed), split into bands of rows that worker threads fill in
// parallel. Each pixel is still written by one band in call order, so results are exact.
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/backends.h"
#include "platform/render/pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
// Where SSE2 is absent the macro stays undefined, #if reads it as 0, and the scalar loops in
// BlendRow and FillRow handle the whole row with the same arithmetic.
#define PD_SOFT_SSE2 1
#endif

namespace eng {
namespace {

using pixels::AxisAligned;
using pixels::Near;
using pixels::ToByte;
using pixels::Unpremultiply;

constexpr int kMaxTarget = 8192;

// Rounded x / 255 without a division, for x up to 255 * 255. Example: 100 * 128 = 12800; adding
// 128 gives 12928, 12928 >> 8 is 50, and (12928 + 50) >> 8 is 50, where the true quotient is 50.2.
inline std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Channels are 0..255 but held in 32 bits so that products need no casts. White() ignores alpha,
// so callers test a separately.
struct Tint {
    std::uint32_t r = 255, g = 255, b = 255, a = 255;
    bool White() const { return r == 255 && g == 255 && b == 255; }
};

Tint ToTint(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Straight colour (r, g, b) with coverage a over a premultiplied pixel.
inline void Blend(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        d[0] = static_cast<std::uint8_t>(r);
        d[1] = static_cast<std::uint8_t>(g);
        d[2] = static_cast<std::uint8_t>(b);
        d[3] = 255;
        return;
    }
    // Each sum is divided once, so it rounds once. Example: r = 200 with a = 128 over a stored 50
    // gives 25600 + 50 * 127 = 31950, which becomes 125.
    const std::uint32_t ia = 255 - a;
    d[0] = static_cast<std::uint8_t>(Div255(r * a + d[0] * ia));
    d[1] = static_cast<std::uint8_t>(Div255(g * a + d[1] * ia));
    d[2] = static_cast<std::uint8_t>(Div255(b * a + d[2] * ia));
    d[3] = static_cast<std::uint8_t>(a + Div255(d[3] * ia));
}

// Source (r, g, b in the low three bytes, straight) over a premultiplied pixel with coverage
// a, both channel pairs at once: (src * a + dst * (255 - a)) / 255, alpha byte as 255 * a.
inline std::uint32_t BlendWord(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    // a must be at most 255. Red and blue share one word and green and alpha the other, each in a
    // 16-bit lane. A lane peaks at 255 * 255 + 128 = 65153, so nothing carries into its neighbour,
    // and the 0x0080 in each lane is the rounding term of Div255.
    const std::uint32_t ia = 255 - a;
    // With a source alpha byte of 255, that lane computes 255 * a + dst * (255 - a), which is the
    // new coverage, so alpha needs no separate path.
    src |= 0xFF000000u;
    std::uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia + 0x00800080u;
    std::uint32_t ga = ((src >> 8) & 0x00FF00FFu) * a + ((dst >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ga = ((ga + ((ga >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return rb | (ga << 8);
}

// memcpy avoids alignment and aliasing trouble. The word code takes byte 0 (red) as the lowest
// eight bits and alpha as the highest, which matches little-endian machines.
inline std::uint32_t Load(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

inline void Store(std::uint8_t* p, std::uint32_t w) { std::memcpy(p, &w, 4); }

// A texel through a tint.
inline void BlendTexel(std::uint8_t* d, const std::uint8_t* s, const Tint& t, bool white) {
    std::uint32_t a = s[3];
    if (t.a != 255) a = Div255(a * t.a);
    if (a == 0) return;
    // Untinted texels keep their own alpha in the top byte here. That does no harm, because both
    // the opaque store and BlendWord force that byte to 255.
    std::uint32_t src = Load(s);
    if (!white)
        src = Div255(s[0] * t.r) | Div255(s[1] * t.g) << 8 | Div255(s[2] * t.b) << 16;
    if (a == 255) {
        Store(d, src | 0xFF000000u);
        return;
    }
    Store(d, BlendWord(Load(d), src, a));
}

#if PD_SOFT_SSE2
// Four pixels at a time in 16-bit lanes: the same arithmetic as BlendWord.
inline __m128i Div255x8(__m128i x) {
    // Lanes are unsigned 16-bit: the largest product, 65025, plus 128 plus the shifted term of at
    // most 254 is 65407, which still fits. The shift must be the logical one, since large values
    // have the top bit set.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Expects two pixels widened to 16-bit lanes and copies each pixel's lane 3, its alpha, over all
// four of its lanes (shuffle control 0xFF picks lane 3 every time).
inline __m128i AlphaLanes(__m128i px16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF); }

inline __m128i Blend4(__m128i dst, __m128i src) {
    const __m128i zero = _mm_setzero_si128();
    // Coverage is read from src, while the colour operand gets alpha 255, as in BlendWord. Taking
    // aLo and aHi from opaque instead would make every pixel solid.
    const __m128i opaque = _mm_or_si128(src, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m128i aLo = AlphaLanes(_mm_unpacklo_epi8(src, zero));
    const __m128i aHi = AlphaLanes(_mm_unpackhi_epi8(src, zero));
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(opaque, zero), aLo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(c255, aLo)));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(opaque, zero), aHi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(c255, aHi)));
    return _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
}

// tint16 holds r, g, b, a twice in lane order. Alpha is scaled along with the colour, so the
// result carries the combined coverage that BlendTexel computes separately.
inline __m128i Tint4(__m128i src, __m128i tint16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), tint16));
    const __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), tint16));
    return _mm_packus_epi16(lo, hi);
}

inline void Put4(std::uint8_t* d, __m128i src) {
    // Four fully clear pixels are skipped and four opaque ones stored unblended. A mixed group
    // needs no special care: in Blend4 a coverage of 0 gives back the destination and 255 gives
    // the source.
    const __m128i alpha = _mm_and_si128(src, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) return;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(static_cast<int>(0xFF000000u)))) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), src));
}
#endif

// One row of a blit: n texels from `src` (byte offsets in cols, or contiguous when cols is
// null) through the tint onto d.
void BlendRow(std::uint8_t* d, const std::uint8_t* src, const int* cols, int n, const Tint& t) {
    const bool white = t.White();
    int i = 0;
#if PD_SOFT_SSE2
    // Multiplying by 255 and dividing by 255 changes nothing, so a white, fully opaque tint can
    // skip Tint4.
    const bool plain = white && t.a == 255;
    // _mm_set_epi16 takes the highest lane first, so this order puts red in lane 0, where the
    // unpacked texels have it. The same reversal explains cols[i + 3] coming first below.
    const __m128i tint16 = _mm_set_epi16(short(t.a), short(t.b), short(t.g), short(t.r), short(t.a), short(t.b), short(t.g), short(t.r));
    for (; i + 4 <= n; i += 4, d += 16) {
        __m128i px;
        if (cols) {
            px = _mm_set_epi32(static_cast<int>(Load(src + cols[i + 3])), static_cast<int>(Load(src + cols[i + 2])),
                               static_cast<int>(Load(src + cols[i + 1])), static_cast<int>(Load(src + cols[i])));
        } else {
            px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
        }
        if (!plain) px = Tint4(px, tint16);
        Put4(d, px);
    }
#endif
    // The last zero to three pixels, or the whole row without SSE2. Results match the four-wide
    // path, so a pixel does not depend on where its group of four began.
    for (; i < n; ++i, d += 4) BlendTexel(d, cols ? src + cols[i] : src + i * 4, t, white);
}

// One row of a solid fill.
void FillRow(std::uint8_t* d, int n, const Tint& c) {
    const std::uint32_t colour = c.r | c.g << 8 | c.b << 16;
    int i = 0;
    if (c.a == 255) {
        for (; i < n; ++i, d += 4) Store(d, colour | 0xFF000000u);
        return;
    }
#if PD_SOFT_SSE2
    // Blend4 takes coverage from the top byte, so alpha is added here, while the scalar tail
    // passes it to BlendWord on its own. RecordFill has already dropped zero alpha, so Put4's
    // tests are not needed.
    const __m128i src = _mm_set1_epi32(static_cast<int>(colour | c.a << 24));
    for (; i + 4 <= n; i += 4, d += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), src));
#endif
    for (; i < n; ++i, d += 4) Store(d, BlendWord(Load(d), colour, c.a));
}

// First pixel whose centre is at or right of x.
inline int PixelStart(float x) { return static_cast<int>(std::ceil(x - 0.5f)); }

// Marks textures with pending draws: ~Texture then reaches Release, which flushes first.
constexpr std::uint32_t kSoftOwner = 0xFFFFFFFFu;

struct Command {
    enum class Kind { Clear, Fill, Blit, Triangle, Unpremultiply };
    Kind kind = Kind::Fill;
    const Texture* texture = nullptr;
    int texW = 0, texH = 0;  // size when recorded; a texture resized since is skipped
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Tint tint;
    Renderer::Vertex v[3];
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // clip when recorded, exclusive ends
    bool waits = false;  // its texture was still decoding on a worker at the flush: drawn as nothing
};

bool SameVertex(const Renderer::Vertex& a, const Renderer::Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.color == b.color;
}

// Field by field: the padding of a command holds no meaning.
bool SameCommand(const Command& a, const Command& b) {
    if (a.kind != b.kind || a.texture != b.texture || a.texW != b.texW || a.texH != b.texH || a.cx0 != b.cx0 ||
        a.cy0 != b.cy0 || a.cx1 != b.cx1 || a.cy1 != b.cy1 || a.tint.r != b.tint.r || a.tint.g != b.tint.g ||
        a.tint.b != b.tint.b || a.tint.a != b.tint.a)
        return false;
    if (a.kind == Command::Kind::Triangle)
        return SameVertex(a.v[0], b.v[0]) && SameVertex(a.v[1], b.v[1]) && SameVertex(a.v[2], b.v[2]);
    return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 && a.x0 == b.x0 && a.y0 == b.y0 &&
           a.x1 == b.x1 && a.y1 == b.y1;
}

// The part of the canvas one worker writes: rows [rowBegin, rowEnd), all columns.
struct Band {
    std::uint8_t* canvas = nullptr;
    int width = 0;
    int rowBegin = 0, rowEnd = 0;
    int colBegin = 0, colEnd = 0;  // the columns drawn: all, or those of a damaged area
    // Scratch for RunBlit's column table, owned by the renderer. Bands running at the same time
    // must not share one.
    std::vector<int>* columns = nullptr;
    std::uint8_t* Row(int y) const { return canvas + static_cast<std::size_t>(y) * width * 4; }
};

// Rows [y0, y1) by columns [x0, x1) of the screen.
struct Area {
    int x0, y0, x1, y1;
};

// A half-open pixel rectangle: x1 and y1 are the first column and row not drawn.
struct Span {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Span ClipSpan(const Band& band, const Command& c, float fx0, float fy0, float fx1, float fy1) {
    return {std::max({c.cx0, band.colBegin, PixelStart(fx0)}), std::max({c.cy0, band.rowBegin, PixelStart(fy0)}),
            std::min({c.cx1, band.colEnd, PixelStart(fx1)}), std::min({c.cy1, band.rowEnd, PixelStart(fy1)})};
}

bool TextureStillValid(const Command& c) {
    return c.texture && !c.waits && c.texture->Valid() && c.texture->width == c.texW && c.texture->height == c.texH;
}

void RunClear(const Band& band, const Command& c) {
    const std::uint8_t px[4] = {static_cast<std::uint8_t>(c.tint.r), static_cast<std::uint8_t>(c.tint.g),
                                static_cast<std::uint8_t>(c.tint.b), static_cast<std::uint8_t>(c.tint.a)};
    auto fill = [&](std::uint8_t* begin, std::size_t n) {
        if (px[0] == px[1] && px[1] == px[2] && px[2] == px[3]) {
            std::memset(begin, px[0], n * 4);
            return;
        }
        std::size_t i = 0;
#if PD_SOFT_SSE2
        const __m128i four = _mm_set1_epi32(static_cast<int>(Load(px)));
        for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(begin + i * 4), four);
#endif
        for (; i < n; ++i) Store(begin + i * 4, Load(px));
    };
    const int x0 = std::max(c.cx0, band.colBegin), x1 = std::min(c.cx1, band.colEnd);
    const int y0 = std::max(c.cy0, band.rowBegin), y1 = std::min(c.cy1, band.rowEnd);
    if (x0 >= x1 || y0 >= y1) return;
    if (x0 == 0 && x1 == band.width) {
        fill(band.Row(y0), static_cast<std::size_t>(y1 - y0) * band.width);
        return;
    }
    for (int y = y0; y < y1; ++y) fill(band.Row(y) + x0 * 4, static_cast<std::size_t>(x1 - x0));
}

void RunFill(const Band& band, const Command& c) {
    const Span s = ClipSpan(band, c, c.x0, c.y0, c.x1, c.y1);
    if (s.Empty()) return;
    for (int y = s.y0; y < s.y1; ++y) FillRow(band.Row(y) + s.x0 * 4, s.x1 - s.x0, c.tint);
}

// Axis-aligned textured rectangle, nearest texel sampled at pixel centres.
void RunBlit(const Band& band, const Command& c) {
    if (!TextureStillValid(c)) return;
    const Texture& t = *c.texture;
    const Span s = ClipSpan(band, c, c.x0, c.y0, c.x1, c.y1);
    if (s.Empty()) return;
    const float du = (c.u1 - c.u0) * float(t.width) / (c.x1 - c.x0);
    const float dv = (c.v1 - c.v0) * float(t.height) / (c.y1 - c.y0);
    const int n = s.x1 - s.x0;
    auto column = [&](int x) {
        const float u = c.u0 * float(t.width) + (float(x) + 0.5f - c.x0) * du;
        return std::clamp(static_cast<int>(std::floor(u)), 0, t.width - 1);
    };
    // 1:1 blits (glyphs, icons at native size) read texels in a run. Decided over all the
    // columns the blit covers, so drawing only some of them reads the same texels.
    const int whole0 = std::max(c.cx0, PixelStart(c.x0)), whole1 = std::min(c.cx1, PixelStart(c.x1));
    const bool contiguous = std::fabs(du - 1.0f) < 1e-4f && column(whole1 - 1) == column(whole0) + whole1 - 1 - whole0;
    const int first = contiguous ? column(whole0) + s.x0 - whole0 : 0;
    const int* cols = nullptr;
    if (!contiguous) {
        band.columns->resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) (*band.columns)[static_cast<std::size_t>(i)] = column(s.x0 + i) * 4;
        cols = band.columns->data();
    }
    for (int y = s.y0; y < s.y1; ++y) {
        const float v = c.v0 * float(t.height) + (float(y) + 0.5f - c.y0) * dv;
        const int sy = std::clamp(static_cast<int>(std::floor(v)), 0, t.height - 1);
        const std::uint8_t* src = t.pixels.data() + static_cast<std::size_t>(sy) * t.width * 4;
        BlendRow(band.Row(y) + s.x0 * 4, contiguous ? src + first * 4 : src, cols, n, c.tint);
    }
}

#if PD_SOFT_SSE2
// x = floor(v) for |v| < 2^30, lanes as the scalar std::floor then cast.
inline __m128i Floor4(__m128 v) {
    const __m128i t = _mm_cvttps_epi32(v);
    return _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), v)));  // -1 where truncation rounded up
}

inline __m128i Clamp4(__m128i v, int hi) {
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(hi);
    v = _mm_and_si128(v, _mm_cmpgt_epi32(v, zero));
    const __m128i over = _mm_cmpgt_epi32(v, top);
    return _mm_or_si128(_mm_andnot_si128(over, v), _mm_and_si128(over, top));
}

// Four pixels of a one-colour triangle row at a time, with the scalar loop's arithmetic
// lane by lane (the same float operations in the same order), so pixels do not change.
// Returns where the scalar loop goes on: the tail, or a group it must do itself.
int TriangleRow4(std::uint8_t* row, int y, int x, int xEnd, const float ex[3], const float ey[3], const float ec[3],
                 const bool topLeft[3], float inv, const Renderer::Vertex* const p[3], const Texture* texture,
                 const Tint& t) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 half = _mm_set1_ps(0.5f);
    const float py = float(y) + 0.5f;
    __m128 vx[3], vrow[3], vc[3], vtl[3];
    for (int k = 0; k < 3; ++k) {
        vx[k] = _mm_set1_ps(ex[k]);
        vrow[k] = _mm_set1_ps(ey[k] * py);
        vc[k] = _mm_set1_ps(ec[k]);
        vtl[k] = _mm_castsi128_ps(_mm_set1_epi32(topLeft[k] ? -1 : 0));
    }
    const __m128 vinv = _mm_set1_ps(inv);
    const __m128i laneStep = _mm_set_epi32(3, 2, 1, 0);
    const bool plain = t.White() && t.a == 255;
    const __m128i tint16 = _mm_set_epi16(short(t.a), short(t.b), short(t.g), short(t.r), short(t.a), short(t.b), short(t.g), short(t.r));
    const __m128i colour = _mm_set1_epi32(static_cast<int>(t.r | t.g << 8 | t.b << 16 | t.a << 24));
    const __m128 limit = _mm_set1_ps(1073741824.0f);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    __m128 us[3] = {zero, zero, zero}, vs[3] = {zero, zero, zero};
    __m128 tw = zero, th = zero;
    if (texture) {
        for (int k = 0; k < 3; ++k) {
            us[k] = _mm_set1_ps(p[k]->uv.x);
            vs[k] = _mm_set1_ps(p[k]->uv.y);
        }
        tw = _mm_set1_ps(float(texture->width));
        th = _mm_set1_ps(float(texture->height));
    }
    for (; x + 4 <= xEnd; x += 4) {
        const __m128 px = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), laneStep)), half);
        __m128 w[3];
        __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
        for (int k = 0; k < 3; ++k) {
            w[k] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx[k], px), vrow[k]), vc[k]);
            const __m128 in = _mm_or_ps(_mm_cmpgt_ps(w[k], zero), _mm_and_ps(_mm_cmpeq_ps(w[k], zero), vtl[k]));
            inside = _mm_and_ps(inside, in);
        }
        const int lanes = _mm_movemask_ps(inside);
        if (lanes == 0) continue;
        std::uint8_t* d = row + x * 4;
        __m128i src;
        if (!texture) {
            src = _mm_and_si128(colour, _mm_castps_si128(inside));
        } else {
            const __m128 b0 = _mm_mul_ps(w[0], vinv), b1 = _mm_mul_ps(w[1], vinv), b2 = _mm_mul_ps(w[2], vinv);
            const __m128 u = _mm_add_ps(_mm_add_ps(_mm_mul_ps(us[0], b0), _mm_mul_ps(us[1], b1)), _mm_mul_ps(us[2], b2));
            const __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vs[0], b0), _mm_mul_ps(vs[1], b1)), _mm_mul_ps(vs[2], b2));
            const __m128 fu = _mm_mul_ps(u, tw), fv = _mm_mul_ps(v, th);
            // Far outside the texture the scalar cast decides; NaN compares false and floors alike.
            const __m128 far = _mm_or_ps(_mm_cmpge_ps(_mm_andnot_ps(signBit, fu), limit),
                                         _mm_cmpge_ps(_mm_andnot_ps(signBit, fv), limit));
            if (_mm_movemask_ps(_mm_and_ps(far, inside)) != 0) return x;
            const __m128i sx = Clamp4(Floor4(fu), texture->width - 1);
            const __m128i sy = Clamp4(Floor4(fv), texture->height - 1);
            alignas(16) std::int32_t ix[4], iy[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(ix), sx);
            _mm_store_si128(reinterpret_cast<__m128i*>(iy), sy);
            const std::uint8_t* pixels = texture->pixels.data();
            auto texel = [&](int i) {
                const std::uint32_t w =
                    (lanes >> i & 1) ? Load(pixels + (static_cast<std::size_t>(iy[i]) * texture->width + ix[i]) * 4) : 0u;
                return _mm_cvtsi32_si128(static_cast<int>(w));
            };
            // Built in registers: four narrow stores read back as one wide load would stall.
            src = _mm_unpacklo_epi64(_mm_unpacklo_epi32(texel(0), texel(1)), _mm_unpacklo_epi32(texel(2), texel(3)));
            if (!plain) src = Tint4(src, tint16);
        }
        Put4(d, src);
    }
    return x;
}
#endif

// General triangle: pixel centres inside (top-left rule), colour and uv interpolated.
void RunTriangle(const Band& band, const Command& c) {
    const Texture* texture = c.texture;
    if (texture && !TextureStillValid(c)) return;
    const Renderer::Vertex* p[3] = {&c.v[0], &c.v[1], &c.v[2]};
    const float area = (p[1]->pos.x - p[0]->pos.x) * (p[2]->pos.y - p[0]->pos.y) -
                       (p[2]->pos.x - p[0]->pos.x) * (p[1]->pos.y - p[0]->pos.y);
    if (std::fabs(area) < 1e-6f) return;
    if (area < 0) std::swap(p[1], p[2]);  // one winding from here on
    const float inv = 1.0f / std::fabs(area);
    const float minX = std::min({p[0]->pos.x, p[1]->pos.x, p[2]->pos.x}), maxX = std::max({p[0]->pos.x, p[1]->pos.x, p[2]->pos.x});
    const float minY = std::min({p[0]->pos.y, p[1]->pos.y, p[2]->pos.y}), maxY = std::max({p[0]->pos.y, p[1]->pos.y, p[2]->pos.y});
    const Span s = ClipSpan(band, c, minX, minY, maxX + 1, maxY + 1);
    if (s.Empty()) return;
    // Edge k is opposite vertex k; its function is positive inside.
    float ex[3], ey[3], ec[3];
    bool topLeft[3];
    for (int k = 0; k < 3; ++k) {
        const Vec2 a = p[(k + 1) % 3]->pos, b = p[(k + 2) % 3]->pos;
        ex[k] = -(b.y - a.y);
        ey[k] = b.x - a.x;
        ec[k] = -(ex[k] * a.x + ey[k] * a.y);
        topLeft[k] = (ey[k] == 0 && ex[k] < 0) || ey[k] < 0;  // edges that own their pixels
    }
    const Tint c0 = ToTint(p[0]->color), c1 = ToTint(p[1]->color), c2 = ToTint(p[2]->color);
    const bool flat = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g && c0.b == c1.b &&
                      c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
    // Pixels [x, xEnd) of row y.
    auto span = [&](int y, int x, int xEnd) {
        const float py = float(y) + 0.5f;
        std::uint8_t* row = band.Row(y);
#if PD_SOFT_SSE2
        if (flat) x = TriangleRow4(row, y, x, xEnd, ex, ey, ec, topLeft, inv, p, texture, c0);
#endif
        for (; x < xEnd; ++x) {
            const float px = float(x) + 0.5f;
            float w[3];
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                w[k] = ex[k] * px + ey[k] * py + ec[k];
                inside = w[k] > 0 || (w[k] == 0 && topLeft[k]);
            }
            if (!inside) continue;
            const float b0 = w[0] * inv, b1 = w[1] * inv, b2 = w[2] * inv;
            Tint t = c0;
            if (!flat) {
                auto mix = [&](std::uint32_t a, std::uint32_t b, std::uint32_t d) {
                    return std::min(255u, static_cast<std::uint32_t>(float(a) * b0 + float(b) * b1 + float(d) * b2 + 0.5f));
                };
                t = {mix(c0.r, c1.r, c2.r), mix(c0.g, c1.g, c2.g), mix(c0.b, c1.b, c2.b), mix(c0.a, c1.a, c2.a)};
            }
            std::uint8_t* d = row + x * 4;
            if (!texture) {
                Blend(d, t.r, t.g, t.b, t.a);
                continue;
            }
            const float u = p[0]->uv.x * b0 + p[1]->uv.x * b1 + p[2]->uv.x * b2;
            const float v = p[0]->uv.y * b0 + p[1]->uv.y * b1 + p[2]->uv.y * b2;
            const int sx = std::clamp(static_cast<int>(std::floor(u * float(texture->width))), 0, texture->width - 1);
            const int sy = std::clamp(static_cast<int>(std::floor(v * float(texture->height))), 0, texture->height - 1);
            BlendTexel(d, texture->pixels.data() + (static_cast<std::size_t>(sy) * texture->width + sx) * 4, t, t.White());
        }
    };
    // Turned pictures read their texels along slanted lines: blocks of rows, a few columns
    // at a time, keep those texels in cache. Each pixel is still drawn once, as before.
    constexpr int kBlockRows = 8, kBlockColumns = 64;
    int xBegin[kBlockRows], xEnd[kBlockRows];
    for (int y0 = s.y0; y0 < s.y1; y0 += kBlockRows) {
        const int rows = std::min(kBlockRows, s.y1 - y0);
        int lo = s.x1, hi = s.x0;
        for (int j = 0; j < rows; ++j) {
            const float py = float(y0 + j) + 0.5f;
            // Step the row to where the edges cross it, with a margin for rounding; the exact
            // inside test still decides every pixel, so the result is the same as a sweep
            // over the whole bounding box.
            int b = s.x0, e = s.x1;
            for (int k = 0; k < 3; ++k) {
                if (std::fabs(ex[k]) < 1.0f) continue;  // nearly horizontal: the crossing is unsteady
                const double cross = -(double(ey[k]) * py + double(ec[k])) / double(ex[k]) - 0.5;
                if (ex[k] > 0)
                    b = std::max(b, static_cast<int>(std::max(-1e9, std::floor(cross))) - 2);
                else
                    e = std::min(e, static_cast<int>(std::min(1e9, std::ceil(cross))) + 3);
            }
            xBegin[j] = b;
            xEnd[j] = e;
            if (b < e) lo = std::min(lo, b), hi = std::max(hi, e);
        }
        for (int x0 = lo; x0 < hi; x0 += kBlockColumns)
            for (int j = 0; j < rows; ++j) {
                const int b = std::max(xBegin[j], x0), e = std::min(xEnd[j], x0 + kBlockColumns);
                if (b < e) span(y0 + j, b, e);
            }
    }
}

void RunCommand(const Band& band, const Command& c) {
    switch (c.kind) {
        case Command::Kind::Clear: RunClear(band, c); break;
        case Command::Kind::Fill: RunFill(band, c); break;
        case Command::Kind::Blit: RunBlit(band, c); break;
        case Command::Kind::Triangle: RunTriangle(band, c); break;
        // Covers all rows of the band and ignores the clip, since the whole target has to change
        // to straight alpha.
        case Command::Kind::Unpremultiply:
            // Only targets, which are drawn whole.
            Unpremultiply(band.Row(band.rowBegin), static_cast<std::size_t>(band.rowEnd - band.rowBegin) * band.width);
            break;
    }
}

// Runs job(0..count-1) on the workers and the calling thread; returns when all are done.
class WorkerPool {
public:
    // Threads start in the constructor body, after every member is initialised, so a worker may
    // lock mutex_ at once even though it is declared after threads_.
    explicit WorkerPool(int workers) {
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    }
    ~WorkerPool() {
        {
            // Setting stop_ under the lock ensures that a worker which has just tested its wait
            // condition cannot go to sleep and miss the wake-up.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The calling thread counts too, because Run drains jobs itself.
    int Participants() const { return static_cast<int>(threads_.size()) + 1; }

    void Run(int count, const std::function<void(int)>& job) {
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &job;
        count_ = count;
        next_ = 0;
        remaining_ = count;
        ++generation_;
        // Woken outside the lock, so they do not wake only to wait for it.
        lock.unlock();
        wake_.notify_all();
        lock.lock();
        Drain(lock);
        done_.wait(lock, [this] { return remaining_ == 0; });
        job_ = nullptr;
    }

private:
    // Claims jobs under the lock so a late worker never runs a job of another round.
    void Drain(std::unique_lock<std::mutex>& lock) {
        while (job_ && next_ < count_) {
            const int index = next_++;
            const auto* job = job_;
            // The job runs unlocked, otherwise the bands would run one after another. next_ was
            // already advanced, so no other thread can claim the same index.
            lock.unlock();
            (*job)(index);
            lock.lock();
            if (--remaining_ == 0) done_.notify_all();
        }
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        // A thread that first gets the lock after a round has begun takes that generation as seen
        // and sits the round out. The round still completes, because the caller drains it too.
        std::uint64_t seen = generation_;
        while (true) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            Drain(lock);
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0, next_ = 0, remaining_ = 0;
    std::uint64_t generation_ = 0;
    bool stop_ = false;
};

class SoftRenderer final : public Renderer {
public:
    explicit SoftRenderer(const RenderConfig& config)
        : screenW_(std::max(1, config.width)), screenH_(std::max(1, config.height)),
          screen_(static_cast<std::size_t>(screenW_) * screenH_ * 4, 0) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        int workers = config.workers >= 0 ? std::min(config.workers, 64) : std::clamp(cores - 1, 0, 7);
        if (workers > 0) pool_ = std::make_unique<WorkerPool>(workers);
        scratch_.resize(static_cast<std::size_t>(workers) * 2 + 2);
        BindScreen();
    }
    ~SoftRenderer() override { pending_.clear(); }

    bool Headless() const override { return true; }
    int ScreenWidth() const override { return screenW_; }
    int ScreenHeight() const override { return screenH_; }

    // [Screen frame]
    void BeginFrame(Color clear) override {
        if (target_) {
            LogError("Renderer: BeginFrame inside a render target; ending the target first");
            EndTarget();
        }
        SetClip(std::nullopt);
        RecordClear(clear);
    }

    void Present() override {
        if (target_) {
            LogError("Renderer: Present inside a render target; ending the target first");
            EndTarget();
        }
        Flush();
    }

    bool ReadScreen(Texture& out) override {
        Flush();
        RedrawWithWaitedPictures();
        out.width = screenW_;
        out.height = screenH_;
        out.pixels = screen_;
        Unpremultiply(out.pixels.data(), out.pixels.size() / 4);
        out.dirty = true;
        return true;
    }

    // [Render targets] Drawing goes straight into the target's own pixels.
    bool BeginTarget(Texture& target, Color clear) override {
        if (target_) {
            LogError("Renderer: BeginTarget while a target is active; nesting is not supported");
            return false;
        }
        if (!pixels::TargetSizeFits(target, kMaxTarget)) return false;
        Flush();
        target.pixels.resize(static_cast<std::size_t>(target.width) * target.height * 4);
        target_ = &target;
        screenClip_ = clip_;
        canvas_ = target.pixels.data();
        canvasW_ = target.width;
        canvasH_ = target.height;
        SetClip(std::nullopt);
        RecordClear(clear);
        return true;
    }

    void EndTarget() override {
        if (!target_) {
            LogError("Renderer: EndTarget without BeginTarget");
            return;
        }
        Command c;
        c.kind = Command::Kind::Unpremultiply;
        pending_.push_back(c);
        pendingPixels_ += std::size_t(canvasW_) * canvasH_;
        Flush();
        target_->dirty = false;
        contentChanged_ = true;  // the screen may draw this target
        target_ = nullptr;
        BindScreen();
        SetClip(screenClip_);
    }

    int MaxTargetSize() const override { return kMaxTarget; }

    // [Drawing]
    void SetClip(std::optional<RectI> clip) override {
        // Affects only commands recorded from now on, since Base copies the edges into each one.
        clip_ = clip;
        int x0 = 0, y0 = 0, x1 = canvasW_, y1 = canvasH_;
        if (clip) {
            x0 = std::max(x0, clip->x);
            y0 = std::max(y0, clip->y);
            x1 = std::min(x1, clip->x + clip->w);
            y1 = std::min(y1, clip->y + clip->h);
        }
        cx0_ = x0;
        cy0_ = y0;
        // Keeps an empty clip at zero size, never negative. Example: x = 900, w = 50 on a canvas
        // 800 wide gives 900..800, stored as 900..900, and Push then drops everything.
        cx1_ = std::max(x0, x1);
        cy1_ = std::max(y0, y1);
    }

    void DrawQuad(Texture& texture, const float uv[4], const Vec2 corners[4], Color tint) override {
        if (Skip(texture)) return;
        if (AxisAligned(corners)) {
            RecordBlit(texture, uv[0], uv[1], uv[2], uv[3], corners[0].x, corners[0].y, corners[2].x, corners[2].y, ToTint(tint));
            return;
        }
        const Vertex v[4] = {{corners[0], {uv[0], uv[1]}, tint}, {corners[1], {uv[2], uv[1]}, tint},
                             {corners[2], {uv[2], uv[3]}, tint}, {corners[3], {uv[0], uv[3]}, tint}};
        RecordTriangle(&texture, v[0], v[1], v[2]);
        RecordTriangle(&texture, v[0], v[2], v[3]);
    }

    void DrawSolid(const Vec2 corners[4], Color color) override {
        if (AxisAligned(corners)) {
            RecordFill(corners[0].x, corners[0].y, corners[2].x, corners[2].y, ToTint(color));
            return;
        }
        const Vertex v[4] = {{corners[0], {0, 0}, color}, {corners[1], {0, 0}, color}, {corners[2], {0, 0}, color},
                             {corners[3], {0, 0}, color}};
        RecordTriangle(nullptr, v[0], v[1], v[2]);
        RecordTriangle(nullptr, v[0], v[2], v[3]);
    }

    void DrawTriangles(Texture* texture, const Vertex* vertices, int count) override {
        if (texture && Skip(*texture)) return;
        int i = 0;
        for (; i + 6 <= count; i += 6) {
            // Most meshes (nine-slice, glyph runs) are rectangles made of two triangles.
            if (!RectangleFromPair(texture, vertices + i)) {
                RecordTriangle(texture, vertices[i], vertices[i + 1], vertices[i + 2]);
                RecordTriangle(texture, vertices[i + 3], vertices[i + 4], vertices[i + 5]);
            }
        }
        for (; i + 3 <= count; i += 3) RecordTriangle(texture, vertices[i], vertices[i + 1], vertices[i + 2]);
    }

    // Blits fill the pixels whose centres they hold; a hundredth of a pixel is left for
    // rounding in the caller's sums.
    bool Covers(float x0, float y0, float x1, float y1) const override {
        constexpr float kSlack = 0.01f;
        return PixelStart(x0 + kSlack) <= 0 && PixelStart(y0 + kSlack) <= 0 && PixelStart(x1 - kSlack) >= canvasW_ &&
               PixelStart(y1 - kSlack) >= canvasH_;
    }

    // Called by ~Texture for textures this renderer marked: draw what uses them first.
    void Release(Texture& texture) override {
        if (texture.gpuOwnerId == kSoftOwner && !pending_.empty()) Flush();
        if (texture.gpuOwnerId == kSoftOwner) {
            contentChanged_ = true;  // its address may come back
            for (const Command& c : lastScreen_)
                if (c.texture == &texture) lastScreenStale_ = true;
        }
        texture.gpu = nullptr;
        texture.gpuOwnerId = 0;
    }

private:
    // Leaves the clip alone; EndTarget calls SetClip afterwards.
    void BindScreen() {
        canvas_ = screen_.data();
        canvasW_ = screenW_;
        canvasH_ = screenH_;
    }

    Command Base(Command::Kind kind) const {
        Command c;
        c.kind = kind;
        c.cx0 = cx0_;
        c.cy0 = cy0_;
        c.cx1 = cx1_;
        c.cy1 = cy1_;
        return c;
    }

    // Unreadable textures draw nothing. Those a worker still decodes are drawn as nothing
    // until it is done (see Flush), without holding up the frame.
    bool Skip(const Texture& texture) {
        if (texture.Decoding()) return false;
        return !texture.Pending() && !texture.Valid();
    }

    // A read-back shows the screen as it will be once its pictures are ready, the same
    // however fast the worker was: it waits for them and draws the frame again.
    void RedrawWithWaitedPictures() {
        if (!screenWaits_ || lastScreenStale_ || lastScreen_.empty()) return;
        const Command& first = lastScreen_.front();
        if (first.kind != Command::Kind::Clear || first.cx0 != 0 || first.cy0 != 0 || first.cx1 != screenW_ ||
            first.cy1 != screenH_)
            return;
        pending_ = lastScreen_;
        for (Command& c : pending_) {
            if (c.waits && c.texture) c.texture->Valid();
            c.waits = false;
        }
        pendingPixels_ = std::size_t(screenW_) * screenH_ * 2;
        contentChanged_ = true;
        Flush();
    }

    void Use(Texture& texture, Command& c) {
        if (texture.dirty && std::find(fresh_.begin(), fresh_.end(), &texture) == fresh_.end()) fresh_.push_back(&texture);
        texture.dirty = false;  // nothing to upload: pixels are read at the flush
        texture.gpu = this;
        texture.gpuOwnerId = kSoftOwner;
        c.texture = &texture;
        c.texW = texture.width;
        c.texH = texture.height;
    }

    void Push(const Command& c, float x0, float y0, float x1, float y1) {
        if (cx0_ >= cx1_ || cy0_ >= cy1_) return;
        const float w = std::clamp(x1, float(cx0_), float(cx1_)) - std::clamp(x0, float(cx0_), float(cx1_));
        const float h = std::clamp(y1, float(cy0_), float(cy1_)) - std::clamp(y0, float(cy0_), float(cy1_));
        if (w <= 0 || h <= 0) return;
        pending_.push_back(c);
        // A NaN corner counts as its whole clip; converting NaN to an integer is undefined.
        const float area = w * h;
        pendingPixels_ += area == area ? static_cast<std::size_t>(area) : static_cast<std::size_t>(cx1_ - cx0_) * (cy1_ - cy0_);
    }

    void RecordClear(Color clear) {
        const std::array<std::uint8_t, 4> px = pixels::PremultipliedBytes(clear);
        Command c = Base(Command::Kind::Clear);
        c.tint = {px[0], px[1], px[2], px[3]};
        pending_.push_back(c);
        pendingPixels_ += std::size_t(canvasW_) * canvasH_;
    }

    void RecordFill(float x0, float y0, float x1, float y1, Tint color) {
        if (color.a == 0) return;
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        Command c = Base(Command::Kind::Fill);
        c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
        c.tint = color;
        Push(c, x0, y0, x1, y1);
    }

    // A reversed range mirrors.
    void RecordBlit(Texture& t, float u0, float v0, float u1, float v1, float x0, float y0, float x1, float y1, Tint tint) {
        if (tint.a == 0) return;
        if (x1 < x0) {
            // Swapping u along with x keeps each texel column at its own edge: x 100..60 with u
            // 0..1 becomes x 60..100 with u 1..0.
            std::swap(x0, x1);
            std::swap(u0, u1);
        }
        if (y1 < y0) {
            std::swap(y0, y1);
            std::swap(v0, v1);
        }
        // RunBlit divides by this width and height.
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        Command c = Base(Command::Kind::Blit);
        Use(t, c);
        c.u0 = u0, c.v0 = v0, c.u1 = u1, c.v1 = v1;
        c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
        c.tint = tint;
        Push(c, x0, y0, x1, y1);
    }

    void RecordTriangle(Texture* texture, const Vertex& a, const Vertex& b, const Vertex& d) {
        Command c = Base(Command::Kind::Triangle);
        if (texture) Use(*texture, c);
        c.v[0] = a;
        c.v[1] = b;
        c.v[2] = d;
        Push(c, std::min({a.pos.x, b.pos.x, d.pos.x}), std::min({a.pos.y, b.pos.y, d.pos.y}),
             std::max({a.pos.x, b.pos.x, d.pos.x}) + 1, std::max({a.pos.y, b.pos.y, d.pos.y}) + 1);
    }

    // Two triangles covering an axis-aligned rectangle with a matching uv rectangle and one
    // colour become one blit (or fill).
    bool RectangleFromPair(Texture* texture, const Vertex* v) {
        float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
        for (int i = 1; i < 6; ++i) {
            x0 = std::min(x0, v[i].pos.x);
            x1 = std::max(x1, v[i].pos.x);
            y0 = std::min(y0, v[i].pos.y);
            y1 = std::max(y1, v[i].pos.y);
        }
        // Texture coordinates found at the low (0) and high (1) side of the box. Triangles that
        // pass the area test below touch both sides, so both entries are filled before they are
        // used.
        float uAt[2] = {0, 0}, vAt[2] = {0, 0};
        bool uSet[2] = {false, false}, vSet[2] = {false, false};
        for (int i = 0; i < 6; ++i) {
            if (!(v[i].color == v[0].color)) return false;
            // Sorts each vertex to the low or high side on both axes; one that lies elsewhere
            // means this is no rectangle.
            const int cx = Near(v[i].pos.x, x0) ? 0 : Near(v[i].pos.x, x1) ? 1 : -1;
            const int cy = Near(v[i].pos.y, y0) ? 0 : Near(v[i].pos.y, y1) ? 1 : -1;
            if (cx < 0 || cy < 0) return false;
            // A blit has one u per vertical side and one v per horizontal side, so a rotated or
            // skewed uv mapping has to stay as triangles.
            if (uSet[cx] && !Near(uAt[cx], v[i].uv.x)) return false;
            if (vSet[cy] && !Near(vAt[cy], v[i].uv.y)) return false;
            uAt[cx] = v[i].uv.x;
            vAt[cy] = v[i].uv.y;
            uSet[cx] = vSet[cy] = true;
        }
        auto area = [](const Vertex& a, const Vertex& b, const Vertex& c) {
            return std::fabs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) * 0.5f;
        };
        const float rect = (x1 - x0) * (y1 - y0);
        // Each triangle must cover half the box, within one percent of the box's area. For 32 x 16
        // that is 256, give or take 5.12. A degenerate triangle fails and the pair is recorded as
        // it is.
        if (rect <= 0 || std::fabs(area(v[0], v[1], v[2]) - rect * 0.5f) > 0.01f * rect ||
            std::fabs(area(v[3], v[4], v[5]) - rect * 0.5f) > 0.01f * rect)
            return false;
        if (texture)
            RecordBlit(*texture, uAt[0], vAt[0], uAt[1], vAt[1], x0, y0, x1, y1, ToTint(v[0].color));
        else
            RecordFill(x0, y0, x1, y1, ToTint(v[0].color));
        return true;
    }

    // A screen frame drawing what the last one drew, from unchanged textures, is already on
    // the screen: idle frames cost a comparison instead of a redraw.
    bool SameAsLastScreen() const {
        if (canvas_ != screen_.data() || contentChanged_ || !fresh_.empty() || pending_.size() != lastScreen_.size())
            return false;
        // Only a list that starts from a clear of the whole screen owes nothing to what was there.
        if (!ClearsTheScreen(pending_.front())) return false;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const Command& c = pending_[i];
            if (!SameCommand(c, lastScreen_[i]) || (c.texture && c.texture->dirty)) return false;
        }
        return true;
    }

    bool ClearsTheScreen(const Command& c) const {
        return c.kind == Command::Kind::Clear && c.cx0 == 0 && c.cy0 == 0 && c.cx1 == screenW_ && c.cy1 == screenH_;
    }

    // Pixels a command can write, with one to spare on each side.
    static Area AreaOf(const Command& c) {
        Area a{c.cx0, c.cy0, c.cx1, c.cy1};
        auto within = [&](float x0, float y0, float x1, float y1) {
            // A corner that is no number leaves the whole clip to draw.
            if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
            auto pixel = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e9f, 1e9f)); };
            a.x0 = std::max(a.x0, pixel(x0) - 1);
            a.y0 = std::max(a.y0, pixel(y0) - 1);
            a.x1 = std::min(a.x1, pixel(x1) + 2);
            a.y1 = std::min(a.y1, pixel(y1) + 2);
        };
        if (c.kind == Command::Kind::Fill || c.kind == Command::Kind::Blit) {
            within(c.x0, c.y0, c.x1, c.y1);
        } else if (c.kind == Command::Kind::Triangle) {
            within(std::min({c.v[0].pos.x, c.v[1].pos.x, c.v[2].pos.x}), std::min({c.v[0].pos.y, c.v[1].pos.y, c.v[2].pos.y}),
                   std::max({c.v[0].pos.x, c.v[1].pos.x, c.v[2].pos.x}) + 1,
                   std::max({c.v[0].pos.y, c.v[1].pos.y, c.v[2].pos.y}) + 1);
        }
        return a;
    }

    // A screen frame that draws what the last one drew except for a few commands only needs
    // the pixels those commands touch (where they are now and where they were) drawn again:
    // every pixel depends on the commands over it alone. Fills `areas`, sorted by row and
    // apart; false when the whole screen is to be drawn.
    bool DamagedAreas(std::vector<Area>& areas) const {
        areas.clear();
        if (contentChanged_ || lastScreenStale_ || pending_.size() != lastScreen_.size() ||
            !ClearsTheScreen(pending_.front()) || !ClearsTheScreen(lastScreen_.front()))
            return false;
        auto fresh = [&](const Command& c) {
            return c.texture && (c.texture->dirty || std::find(fresh_.begin(), fresh_.end(), c.texture) != fresh_.end());
        };
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const Command& c = pending_[i];
            if (SameCommand(c, lastScreen_[i]) && !fresh(c)) continue;
            for (const Area a : {AreaOf(c), AreaOf(lastScreen_[i])})
                if (a.x0 < a.x1 && a.y0 < a.y1) areas.push_back(a);
        }
        // Areas sharing rows become their bounding box: each row is drawn by one band.
        std::sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.y0 < b.y0; });
        std::size_t kept = 0;
        for (const Area a : areas) {
            if (kept > 0 && a.y0 < areas[kept - 1].y1) {
                Area& last = areas[kept - 1];
                last = {std::min(last.x0, a.x0), last.y0, std::max(last.x1, a.x1), std::max(last.y1, a.y1)};
                continue;
            }
            areas[kept++] = a;
        }
        areas.resize(kept);
        std::size_t total = 0;
        for (const Area& a : areas) total += static_cast<std::size_t>(a.x1 - a.x0) * (a.y1 - a.y0);
        // Near the whole screen, one plain pass is as cheap.
        return !areas.empty() && total * 4 < static_cast<std::size_t>(screenW_) * screenH_ * 3;
    }

    // Atlas images still encoded decode here, side by side on the workers.
    void DecodePendingTextures() {
        std::vector<const Texture*> textures;
        for (const Command& c : pending_)
            if (c.texture && c.texture->Pending()) textures.push_back(c.texture);
        Resources::ParallelRun run;
        if (pool_) run = [this](int count, const std::function<void(int)>& job) { pool_->Run(count, job); };
        if (Resources::DecodeTogether(std::move(textures), run)) contentChanged_ = true;
    }

    // Runs the recorded commands on the current canvas.
    void Flush() {
        if (pending_.empty()) return;
        DecodePendingTextures();
        // Decided once per texture before any band runs, so a worker finishing meanwhile
        // cannot show a picture in some bands only.
        bool waits = false;
        for (Command& c : pending_) {
            c.waits = c.texture && c.texture->Decoding();
            waits = waits || c.waits;
        }
        if (waits) contentChanged_ = true;
        const bool onScreen = canvas_ == screen_.data();
        if (onScreen && SameAsLastScreen()) {
            pending_.clear();
            pendingPixels_ = 0;
            return;
        }
        if (!onScreen || !DamagedAreas(areas_)) areas_.assign(1, Area{0, 0, canvasW_, canvasH_});
        std::size_t drawn = 0;
        for (const Area& a : areas_) drawn += static_cast<std::size_t>(a.x1 - a.x0) * (a.y1 - a.y0);
        // Small batches are not worth waking the workers. Bands are many and small: a worker
        // the system holds up keeps little of the frame, which the others take over.
        const std::size_t canvasPixels = static_cast<std::size_t>(canvasW_) * canvasH_;
        const double share = double(drawn) / double(canvasPixels);
        const int bands = pool_ && double(pendingPixels_) * share > 200000 ? pool_->Participants() * 4 : 1;
        pieces_.clear();
        for (const Area& a : areas_) {
            const int rows = a.y1 - a.y0;
            const double part = double(a.x1 - a.x0) * rows / double(std::max<std::size_t>(1, drawn));
            const int n = std::clamp(static_cast<int>(std::lround(bands * part)), 1, rows);
            for (int i = 0; i < n; ++i) pieces_.push_back({a.x0, a.y0 + rows * i / n, a.x1, a.y0 + rows * (i + 1) / n});
        }
        if (scratch_.size() < pieces_.size()) scratch_.resize(pieces_.size());
        auto job = [&](int index) {
            const Area& piece = pieces_[static_cast<std::size_t>(index)];
            Band band;
            band.canvas = canvas_;
            band.width = canvasW_;
            band.rowBegin = piece.y0;
            band.rowEnd = piece.y1;
            band.colBegin = piece.x0;
            band.colEnd = piece.x1;
            band.columns = &scratch_[static_cast<std::size_t>(index)];
            for (const Command& c : pending_) RunCommand(band, c);
        };
        if (bands == 1 || pieces_.size() == 1) {
            for (std::size_t i = 0; i < pieces_.size(); ++i) job(static_cast<int>(i));
        } else {
            pool_->Run(static_cast<int>(pieces_.size()), job);
        }
        if (onScreen) {
            fresh_.clear();
            lastScreen_.swap(pending_);
            contentChanged_ = waits;  // the next frame draws what has been decoded by then
            screenWaits_ = waits;
            lastScreenStale_ = false;
        }
        pending_.clear();
        pendingPixels_ = 0;
    }

    const int screenW_, screenH_;
    std::vector<std::uint8_t> screen_;
    std::uint8_t* canvas_ = nullptr;
    int canvasW_ = 0, canvasH_ = 0;
    Texture* target_ = nullptr;
    std::optional<RectI> clip_, screenClip_;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // effective clip on the canvas, exclusive ends
    std::vector<Command> pending_;
    std::vector<Command> lastScreen_;  // the commands that made the screen as it stands
    bool contentChanged_ = true;       // a texture or target changed since lastScreen_ was drawn
    bool screenWaits_ = false;         // lastScreen_ left out pictures still decoding
    bool lastScreenStale_ = false;     // a texture of lastScreen_ is gone
    std::size_t pendingPixels_ = 0;
    std::unique_ptr<WorkerPool> pool_;
    std::vector<std::vector<int>> scratch_;  // per band column tables
    std::vector<const Texture*> fresh_;      // textures whose pixels changed since the last screen frame
    std::vector<Area> areas_;                // what the flush draws
    std::vector<Area> pieces_;               // the same, cut into bands
};

}  // namespace

std::unique_ptr<Renderer> MakeSoftRenderer(const RenderConfig& config) { return std::make_unique<SoftRenderer>(config); }

}  // namespace eng
