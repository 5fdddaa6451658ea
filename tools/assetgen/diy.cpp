/*
 * Draws the dress templates, fabric patterns, colour and pattern buttons and stickers as vector
 * shapes on a canvas the caller supplies and has cleared. Silhouette gives the outline that every
 * template layer is built on, and DrawTemplateLayer turns a layer number into line work, plain
 * white or a pattern. FillPattern serves both those layers and the pattern buttons, so button n
 * and layer n + 1 show the same design. Numbers coming in are 1-based: the shape and pattern
 * switches wrap large ones round, while MaterialColor clamps. No state is kept between calls.
 */
#include "tools/assetgen/diy.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/doll.h"
#include "tools/assetgen/look.h"

namespace art::diy {

namespace {

constexpr float kAxis = kTemplateW * 0.5f;
const Color kWhite = Rgb(0xFFFFFF);
const Color kBase = Rgb(0xFFFCFD);  // unpainted cloth: white with a breath of pink
const Color kOutline = Rgb(0x7A5A70);
using doll::Box;
using doll::Heart;
using doll::Outlined;
using doll::Sparkle;
using doll::Star;

// The editor's fifteen brush colours, in item order.
const std::uint32_t kMaterialColors[kColors] = {0xee4c47, 0xfd4c90, 0xac39ec, 0x1a419e, 0x54a6fc,
                                                0x51cbbc, 0x7ac333, 0xfcf75d, 0xfa9279, 0xf9772c,
                                                0x945b18, 0xf7a32f, 0x010101, 0x8b8b8b, 0xffffff};

// Returns 2n + 1 points from the outer edge in to the axis; odd ones hang lower by depth, and a
// sine term lowers the middle by up to 6 px. With xOuter 480, y 806, n 6 and depth 22 the x step
// is 15: (480, 806), then about (465, 828.8), ending near (300, 812). The last index is even, so
// the half hem meets its mirror image without a scallop tip.
std::vector<Vec2> ScallopHem(float xOuter, float y, int n, float depth) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= n * 2; ++i) {
        float t = float(i) / (n * 2);
        pts.push_back({xOuter + (kAxis - xOuter) * t, y + ((i % 2) ? depth : 0.f) + 6 * std::sin(t * 1.57f)});
    }
    return pts;
}

// Fills a pattern over `shape` (used by the pattern layers and their swatches).
void FillPattern(Canvas& c, const Path& shape, int n) {
    // Seeding from n alone gives a pattern the same scatter on every template and on its button.
    Rng rng(std::uint32_t(n * 2654435761u));
    // Never pure black inside the shape: the editor reveals only non-black pixels.
    auto base = [&](std::uint32_t hex) { c.Fill(shape, Rgb(hex)); };
    // Motifs are clipped to the shape, so the loops below may start before an edge and run past
    // it.
    auto motif = [&](const Path& p, Color col) { c.Fill(p, col, &shape); };
    // Pattern 11 draws the first one again. Coordinates are template pixels whatever the shape, so
    // a 96 px button shows the pattern's top left corner at full size.
    switch ((n - 1) % kPatterns) {
        case 0:  // pink stripes
            base(0xFFE4EE);
            for (int y = -40; y < kTemplateH + 40; y += 44) motif(Box(0, float(y), kTemplateW, y + 20.f), Rgb(0xF7A8C4));
            break;
        case 1:  // polka dots
            base(0xB8E0F8);
            // Odd rows start half a step in: y = 48 is row 1, so its dots sit at x = 24, 72, 120.
            for (int y = 0; y < kTemplateH + 40; y += 48)
                for (int x = (y / 48) % 2 ? 24 : 0; x < kTemplateW + 40; x += 48) {
                    Path d;
                    d.Circle(float(x), float(y), 12);
                    motif(d, kWhite);
                }
            break;
        case 2:  // gingham
            base(0xFFFFFF);
            // The two sets of 0.6 opaque stripes overlap in squares with 1 - 0.4 * 0.4 = 0.84
            // coverage, which gives gingham its third, darker tone.
            for (int x = 0; x < kTemplateW; x += 56) motif(Box(float(x), 0, x + 28.f, kTemplateH), Rgb(0xF9C6D6, 0.6f));
            for (int y = 0; y < kTemplateH; y += 56) motif(Box(0, float(y), kTemplateW, y + 28.f), Rgb(0xF9C6D6, 0.6f));
            break;
        case 3:  // hearts
            base(0xFFF0F5);
            for (int y = 20; y < kTemplateH + 40; y += 70)
                for (int x = (y / 70) % 2 ? 35 : 0; x < kTemplateW + 40; x += 70) motif(Heart(float(x), float(y), 16), Rgb(0xFF7FA8));
            break;
        case 4:  // stars on navy
            base(0x3A4A8A);
            for (int i = 0; i < 120; ++i) {
                float x = rng.Uniform(0, kTemplateW), y = rng.Uniform(0, kTemplateH), r = rng.Uniform(8, 16);
                motif(Star(x, y, r, r * 0.45f), Rgb(0xFFE27A));
            }
            break;
        case 5:  // flowers
            base(0xE8F6E0);
            for (int y = 30; y < kTemplateH + 40; y += 90)
                for (int x = (y / 90) % 2 ? 45 : 0; x < kTemplateW + 40; x += 90) {
                    motif(doll::Flower(float(x), float(y), 34), Pastel((x / 45 + y / 90) % 9));
                    Path mid;
                    mid.Circle(float(x), float(y), 7);
                    motif(mid, Rgb(0xFFD866));
                }
            break;
        case 6: {  // rainbow bands
            const std::uint32_t bands[] = {0xFFA8B8, 0xFFD0A0, 0xFFF0A0, 0xB8E6B0, 0xA8D8F0, 0xC9B6F0};
            // The bands touch and reach past the bottom edge (the last ends at 1080), so this case
            // needs no base fill.
            for (int i = 0; i * 60 < kTemplateH + 60; ++i)
                motif(Box(0, i * 60.f, kTemplateW, i * 60.f + 60), Rgb(bands[std::size_t(i) % 6]));
            break;
        }
        case 7: {  // zigzag
            base(0xFFF3C8);
            for (int y = 0; y < kTemplateH + 60; y += 60) {
                Path z;
                std::vector<Vec2> pts;
                // Points alternate by 18 px. The first, x = -30, gives -1 % 2 = -1, which is
                // non-zero and so counts as odd. Starting and ending outside the frame keeps the
                // stroke's ends out of sight.
                for (int x = -30; x <= kTemplateW + 30; x += 30) pts.push_back({float(x), y + ((x / 30) % 2 ? 18.f : 0.f)});
                z.AddContour(pts, false);
                motif(Stroke(z, 10.f), Rgb(0xF9A24A));
            }
            break;
        }
        case 8: {  // waves
            base(0xDDF4F2);
            for (int y = 0; y < kTemplateH + 60; y += 50) {
                std::vector<Vec2> pts;
                for (int x = 0; x <= kTemplateW; x += 10) pts.push_back({float(x), y + 10 * std::sin(float(x) / 40.f)});
                Path w;
                w.AddContour(pts, false);
                motif(Stroke(w, 9.f), Rgb(0x6CC8C0));
            }
            break;
        }
        default: {  // galaxy
            c.Fill(shape, VerticalGradient(Rgb(0x6A4AA8), Rgb(0xE78AC8), 0, kTemplateH));
            for (int i = 0; i < 90; ++i)
                motif(Sparkle(rng.Uniform(0, kTemplateW), rng.Uniform(0, kTemplateH), rng.Uniform(4, 14)), Rgb(0xFFF6D0));
            break;
        }
    }
}

}  // namespace

// Out-of-range numbers give the nearest row, so 0 reads the first colour and 16 the last.
std::uint32_t MaterialColor(int n) { return kMaterialColors[std::size_t(std::clamp(n, 1, kColors) - 1)]; }

// Each point list is the right half of a dress, running from the neckline down the bodice and
// skirt to the hem's centre. A new template must keep its waist near y = 340, because
// DrawTemplateLayer puts the waist seam and folds at fixed heights. Template 5 wraps to the first
// shape.
Path Silhouette(int t) {
    switch ((t - 1) % kTemplates) {
        case 0:  // sleeveless A-line
            return SymmetricShape(kAxis, {{{300, 150}, {336, 142}, {350, 96}},
                                          {{374, 96}, {396, 160}, {386, 240}, {370, 320}},
                                          {{372, 326}, {420, 520}, {480, 800}},
                                          ScallopHem(480, 806, 6, 22)});
        case 1: {  // puff sleeves, flared skirt
            Path p = SymmetricShape(kAxis, {{{300, 140}, {330, 132}, {346, 100}},
                                            {{362, 100}, {392, 140}, {386, 240}, {368, 330}},
                                            {{370, 334}, {430, 520}, {500, 860}},
                                            ScallopHem(500, 866, 7, 18)});
            // Sleeves are added after the mirroring, so both are given by hand: 400 and 200 lie
            // equally far from the axis.
            p.Ellipse(400, 140, 58, 52);
            p.Ellipse(200, 140, 58, 52);
            return p;
        }
        case 2:  // ball gown, off the shoulder
            return SymmetricShape(kAxis, {{{300, 176}, {340, 168}, {408, 160}},
                                          {{410, 176}, {396, 260}, {370, 340}},
                                          {{374, 346}, {460, 480}, {540, 700}, {566, 920}},
                                          ScallopHem(566, 926, 8, 20)});
        default:  // long gown with cape sleeves
            return SymmetricShape(kAxis, {{{300, 150}, {326, 118}, {340, 80}},
                                          {{360, 80}, {470, 150}, {520, 330}, {470, 360}, {400, 300}, {380, 340}},
                                          {{376, 346}, {392, 520}, {382, 700}, {430, 880}, {500, 960}},
                                          {{500, 966}, {400, 976}, {300, 980}}});
    }
}

void DrawTemplateLayer(Canvas& c, int t, int layer) {
    Path shape = Silhouette(t);
    if (layer == 0 || layer == kLineLayer) {
        // The base is the dress in plain white, so what is left unpainted is cloth and not
        // a hole; the line layer drawn over the paint keeps only the outline and folds.
        // The outline follows the union of the shape's parts (sleeves and bodice as one).
        if (layer == 0) c.Fill(shape, kBase);
        c.Fill(Offset(shape, 3.5f), kOutline);
        // Cutting the inside out leaves a 7 px ring centred on the silhouette, so the edge of the
        // paint ends under the middle of the line. The cut removes whatever the canvas held there,
        // so layer 0 must fill its cloth afterwards, and the line layer has to be drawn on its own
        // canvas and then laid over the paint.
        c.Erase(Offset(shape, -3.5f));
        if (layer == 0) c.Fill(Offset(shape, -3.5f), kBase);
        // The inset is half a pixel less than the ring's, so seam and folds run into the outline
        // without a gap.
        Path inner = Offset(shape, -3.f);
        Path waist;
        waist.SmoothLine({{200, 334}, {300, 344}, {400, 334}});
        c.Fill(Stroke(waist, 4.f), WithAlpha(kOutline, 0.8f), &inner);
        // Three folds fan out on either side of the centre; i = 2 passes x = 340, 380 and 424.
        // They run down to y = 900 for all templates, and the clip trims them on shorter or
        // narrower skirts.
        for (int i = -3; i <= 3; ++i) {
            if (i == 0) continue;
            Path fold;
            fold.SmoothLine({{kAxis + i * 20.f, 370}, {kAxis + i * 40.f, 600}, {kAxis + i * 62.f, 900}});
            c.Fill(TaperStroke(fold, 1.f, 8.f, true), WithAlpha(kOutline, 0.12f), &inner);
        }
        return;
    }
    if (layer == 1) {
        c.Fill(shape, kWhite);
        return;
    }
    FillPattern(c, shape, layer - 1);
}

void DrawColorSwatch(Canvas& c, int n) {
    Color col = Rgb(MaterialColor(n));
    Path blob;
    blob.SmoothPolygon({{48, 10}, {78, 18}, {88, 48}, {80, 78}, {48, 88}, {18, 80}, {8, 48}, {16, 18}});
    // Colour 13 is almost black, so a darker line would vanish against it; it gets a fixed grey.
    Color line = n == 13 ? Rgb(0x505050) : Mix(Shade(col, -0.4f), Rgb(0x5A4050), 0.3f);
    Outlined(c, blob, Solid(col), line, 4.f);
    Path shine;
    shine.Ellipse(34, 30, 12, 7);
    c.Fill(shine.Transformed(Affine::Rotate(-0.6f, {34, 30})), WithAlpha(kWhite, n == 15 ? 0.9f : 0.55f));
}

void DrawPatternSwatch(Canvas& c, int n) {
    Path card;
    card.RoundRect(6, 6, kSwatch - 12, kSwatch - 12, 20);
    FillPattern(c, card, n);
    // Stroked last to cover the pattern's cut edge. The line spans 4 to 92, inside the 96 px
    // button.
    c.Fill(Stroke(card, 4.f), kOutline);
}

void DrawSticker(Canvas& c, int n) {
    const float m = kStickerSize * 0.5f;
    Color col = Pastel(n * 3);
    // Five shapes repeat while the pastel index moves on: 1 and 6 are both hearts, from Pastel(3)
    // and Pastel(18).
    switch ((n - 1) % 5) {
        case 0: Outlined(c, Heart(m, m - 4, 50), RadialGradient(Shade(col, 0.4f), col, m - 16, m - 24, 60), LineOf(col), 4.f); break;
        case 1: Outlined(c, Star(m, m + 4, 56, 26), VerticalGradient(Rgb(0xFFF2A0), Rgb(0xFFCE5A), 10, 120), Rgb(0xC8903A), 4.f); break;
        case 2: {
            Outlined(c, doll::Flower(m, m, 58, 5), col, 4.f);
            Path mid;
            mid.Circle(m, m, 14);
            Outlined(c, mid, Rgb(0xFFE08A), 3.f);
            break;
        }
        case 3: {
            Path bow;
            bow.SmoothPolygon({{m, m}, {m + 46, m - 34}, {m + 58, m}, {m + 46, m + 34}});
            bow.SmoothPolygon({{m, m}, {m - 46, m - 34}, {m - 58, m}, {m - 46, m + 34}});
            Outlined(c, bow, col, 4.f);
            // The knot goes on last and hides the point where the two loops meet.
            Path knot;
            knot.Circle(m, m, 14);
            Outlined(c, knot, Shade(col, -0.1f), 3.f);
            break;
        }
        default: {
            c.Fill(Sparkle(m, m, 58), Rgb(0xFFF0A8));
            c.Fill(Stroke(Sparkle(m, m, 58), 3.f), Rgb(0xD8A840));
            c.Fill(Sparkle(m + 36, m - 36, 18), col);
            break;
        }
    }
}

}  // namespace art::diy
