/*
 * Derives an item's appearance from its id and paints with it. LookFor splits the id at its dots,
 * picks one of three colour schemes by the shape of the id, and fills a Look using indices into
 * the fixed palettes. FabricPaint then turns that Look into a function from position to colour,
 * built on the same Paint type as Solid and the gradients. Nothing here reads a clock or random
 * source, so equal ids and slots give equal results; Rng alone carries state from call to call.
 */
#include "tools/assetgen/look.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

// White must stay last: LookFor takes its indices modulo PastelCount() - 1 to keep it out of the
// rotation. Reordering or inserting entries recolours existing items.
const std::uint32_t kPastels[] = {
    0xF7A8C4,  // pink
    0xA8D8F0,  // sky
    0xFFE08A,  // lemon
    0xB8E6C8,  // mint
    0xC9B6F0,  // lavender
    0xFFC2A0,  // peach
    0xF59AA6,  // coral rose
    0x9FB8F2,  // periwinkle
    0xE6B0E6,  // lilac
    0x8FD8D0,  // aqua
    0xFFF1D0,  // cream
    0xD6F0A0,  // lime
    0xC7DE9E,  // sage
    0x7C8FD0,  // denim
    0xE887B0,  // berry
    0xFAFAFA,  // white
};
const std::uint32_t kHair[] = {0xF6D48C, 0xE2B07E, 0xC08A5C, 0xF7B7CB, 0xCDB6EC, 0xA9DDCD,
                               0xE4E2EE, 0xABCBF0, 0xF5BE97, 0x9C6B50, 0x6E5A6E, 0xEE9E62};
const std::uint32_t kIris[] = {0x8A5A3C, 0x4F8FD8, 0x4DAA78, 0x8E66D0, 0xE0689A, 0xC98A2E, 0x3FA7A8, 0x5A6BC8};
const std::uint32_t kSkin[] = {0xFFE6D6, 0xFCD9C2, 0xF7CBAE, 0xF0BE9C, 0xE3A982, 0xCB9069, 0xA86F4E, 0x8A5A40};

// The result has at least one part, because an empty id yields one empty string. "1.16.3" gives
// "1", "16" and "3".
std::vector<std::string> Split(const std::string& id) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = id.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(id.substr(start, dot - start));
    parts.push_back(id.substr(start));
    return parts;
}

// One non-digit makes the whole result 0, and so does an empty string, so a minus sign cannot
// produce a negative number.
int ToInt(const std::string& s) {
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return 0;
        v = v * 10 + (ch - '0');
    }
    return v;
}

}  // namespace

// 32-bit FNV-1a. Reading the bytes as unsigned keeps the hash the same whether plain char is
// signed or not, and the multiplication wraps by design.
std::uint32_t HashText(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

// Xorshift generator. A zero state would stay zero for good, which is why the constructor swaps a
// zero seed for a constant.
std::uint32_t Rng::Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
}
// The fraction is one of 100000 steps from 0 to 0.99999.
float Rng::Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() % 100000u) / 100000.f; }
// Both ends are included and hi must not be below lo: Int(2, 5) adds a remainder of 0 to 3 to 2.
int Rng::Int(int lo, int hi) { return lo + int(Next() % std::uint32_t(hi - lo + 1)); }

int PastelCount() { return int(std::size(kPastels)); }
// The index wraps round the table, here and in the three functions below, so callers may pass any
// non-negative number: Pastel(16) is pink again.
Color Pastel(int i) { return Rgb(kPastels[std::size_t(i) % std::size(kPastels)]); }
Color HairColor(int i) { return Rgb(kHair[std::size_t(i) % std::size(kHair)]); }
Color IrisColor(int i) { return Rgb(kIris[std::size_t(i) % std::size(kIris)]); }
Color SkinColor(int i) { return Rgb(kSkin[std::size_t(i) % std::size(kSkin)]); }

Color LineOf(Color c) {
    Color d = Shade(c, -0.55f);
    return Mix(d, Rgb(0x6B4A5A), 0.35f);
}

Look LookFor(int slot, const std::string& id) {
    Look look;
    // Mixing in the slot gives the same id a different seed in another slot.
    look.seed = HashText(id) ^ std::uint32_t(slot * 7919);
    std::vector<std::string> parts = Split(id);
    int P = PastelCount() - 1;  // white is used as a second colour only
    if (!parts.empty() && parts[0] == "S") {
        // The third part is the number within the specials. "S.10.2" in slot 10 gives k = 2,
        // variant 4 and pastel (10 + 10) % 15 = 5, peach.
        int k = parts.size() > 2 ? ToInt(parts[2]) : 1;
        look.special = true;
        look.variant = k + 2;
        look.main = Pastel((k * 5 + slot) % P);
        look.second = Rgb(0xFFF6E0);
        look.trim = Rgb(0xF2C55C);
        look.hair = HairColor(k * 5 + 3);
        look.iris = IrisColor(k + 3);
        look.pattern = 0;
    } else if (parts.size() >= 3) {
        // A suit piece: every piece of suit n shares the suit's colours and hair.
        int n = ToInt(parts[0]);
        // The slot enters only the variant, so pieces of a suit differ in shape but not in colour.
        // For "1.16.3" in slot 16, n is 1, the variant is 53, and the main colour is pastel 7 with
        // pastel 12 beside it.
        look.variant = n * 5 + slot * 3;
        look.main = Pastel((n * 7) % P);
        look.second = Pastel((n * 7 + 5) % P);
        look.trim = Mix(Pastel((n * 7 + 9) % P), Rgb(0xFFFFFF), 0.3f);
        look.hair = HairColor(n * 7 + 1);
        look.iris = IrisColor(n * 3);
        static const int kSuitPatterns[] = {0, 2, 0, 1, 3, 0, 4, 2, 0, 5, 1, 0, 3, 2, 0, 4, 0, 1, 2, 0, 5};
        look.pattern = kSuitPatterns[n % 21];
    } else {
        // Two-part ids count from 1. "10.3" in slot 10 gives variant 2 and main pastel (14 + 30) %
        // 15 = 14, berry; since 3 divides k, the second colour is white.
        int k = parts.size() > 1 ? ToInt(parts[1]) : 1;
        look.variant = k - 1;
        look.main = Pastel(((k - 1) * 7 + slot * 3) % P);
        look.second = (k % 3 == 0) ? Rgb(0xFFFFFF) : Pastel(((k - 1) * 7 + slot * 3 + 4) % P);
        look.trim = Mix(Pastel(((k - 1) * 7 + slot * 3 + 9) % P), Rgb(0xFFFFFF), 0.25f);
        look.hair = HairColor(k - 1);
        look.iris = IrisColor(k - 1);
        static const int kPatterns[] = {0, 0, 1, 2, 0, 3, 4, 0, 5, 6, 0, 2};
        look.pattern = kPatterns[std::size_t(k + slot) % std::size(kPatterns)];
    }
    look.skin = SkinColor(0);
    return look;
}

Paint Solid(Color c) {
    return [c](float, float) { return c; };
}

// y0 and y1 must differ, since their difference is the divisor. Beyond them the end colours
// continue flat.
Paint VerticalGradient(Color top, Color bottom, float y0, float y1) {
    return [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

Paint RadialGradient(Color inner, Color outer, float cx, float cy, float r) {
    return [=](float x, float y) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        return Mix(inner, outer, std::clamp(d, 0.f, 1.f));
    };
}

Paint FabricPaint(const Look& look) {
    Color a = look.main, b = look.second;
    // Soft-edged band of half-width hw at signed distance d (pixels).
    auto band = [](float d, float hw) { return std::clamp(hw - std::fabs(d) + 0.5f, 0.f, 1.f); };
    switch (look.pattern) {
        case 1:  // horizontal stripes
            return [=](float, float y) {
                // Stripes are centred on y = 14, 42 and so on. Full colour holds to 4.5 pixels
                // from the centre and fades out at 5.5; fabs keeps the remainder positive above y
                // = 0.
                float d = std::fmod(std::fabs(y), 28.f) - 14.f;
                return Mix(a, b, band(d, 5.f));
            };
        case 2:  // polka dots on a staggered grid
            return [=](float x, float y) {
                float s = 34.f;
                float row = std::floor(y / s);
                float ox = std::fmod(row, 2.f) == 0 ? 0.f : s * 0.5f;
                float cx = (std::floor((x - ox) / s) + 0.5f) * s + ox, cy = (row + 0.5f) * s;
                float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                return Mix(a, b, std::clamp(7.5f - d + 0.5f, 0.f, 1.f));
            };
        case 3:  // gingham
            return [=](float x, float y) {
                float s = 30.f;
                float u = band(std::fmod(std::fabs(x), s) - s * 0.5f, s * 0.25f);
                float v = band(std::fmod(std::fabs(y), s) - s * 0.5f, s * 0.25f);
                // One band mixes in 0.35 of the second colour and a crossing 0.7, which makes the
                // darker squares of the weave.
                return Mix(a, Shade(b, -0.1f), (u + v) * 0.35f);
            };
        case 4:  // vertical pinstripes
            return [=](float x, float) {
                float d = std::fmod(std::fabs(x), 22.f) - 11.f;
                return Mix(a, b, band(d, 2.5f));
            };
        case 5:  // diagonal stripes
            return [=](float x, float y) {
                // The factor is 1 / sqrt(2), so t measures true distance across the stripes and
                // their widths stay in pixels.
                float t = (x + y) * 0.7071f;
                float d = std::fmod(std::fabs(t), 30.f) - 15.f;
                return Mix(a, b, band(d, 6.f));
            };
        case 6:  // ombre towards the second colour
            return [=](float, float y) {
                float t = std::clamp((y - 400.f) / 900.f, 0.f, 1.f);
                return Mix(a, b, t);
            };
        default:
            return Solid(a);
    }
}

}  // namespace art
