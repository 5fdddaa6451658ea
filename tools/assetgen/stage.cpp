/*
 * Paints the stage art with vector shapes on a caller's canvas: scenery, overlay effects,
 * stickers, speech bubbles and pets. The numbered entry points count from 1 and pick a motif by
 * remainder, so higher numbers come round to the same motifs again; pets take a kind counted from
 * 0 plus a look that supplies the colours. Every picture is built back to front, because a later
 * shape simply covers an earlier one, and many joins rely on that order. Scattered pieces take
 * their places from a generator seeded with the picture's number, and the canvas is the only thing
 * carried from one drawing step to the next.
 */
#include "tools/assetgen/stage.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/doll.h"

namespace art::stage {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kWhite = Rgb(0xFFFFFF);
using doll::Box;
using doll::Heart;
using doll::Outlined;
using doll::Sparkle;
using doll::Star;

// The gradient spans exactly the painted height, so a smaller y1 squeezes both colours into the
// shorter sky. Nothing is painted below y1, which leaves that part to the caller's ground or sea.
void Sky(Canvas& c, Color top, Color bottom, float y1 = kStageH) {
    c.Fill(Box(0, 0, kStageW, y1), VerticalGradient(top, bottom, 0, y1));
}

// s is the unit for everything: the puffs reach from cx - 1.45s to cx + 1.25s and from cy - s to
// cy + 0.7s. With cx = 120 and s = 40 that is x from 62 to 170. The parts share one path so a
// caller can fill the cloud in a single call.
Path Cloud(float cx, float cy, float s) {
    Path p;
    p.Circle(cx - s * 0.9f, cy + s * 0.15f, s * 0.55f);
    p.Circle(cx - s * 0.2f, cy - s * 0.25f, s * 0.75f);
    p.Circle(cx + s * 0.65f, cy, s * 0.6f);
    p.RoundRect(cx - s * 1.4f, cy, s * 2.6f, s * 0.6f, s * 0.3f);
    return p;
}

// The ridge stays within amp of y, and a positive sine lifts it because y grows downwards. waves
// counts half periods, so 2 gives one full wave across the stage. Hill(620, 40, 0.5f, 2) starts at
// 620 - 40 * sin(0.5), about 601.
Path Hill(float y, float amp, float phase, float waves) {
    std::vector<Vec2> pts;
    // The step has to divide the stage width so that the last sample lies on the right edge.
    // Otherwise the side would slant from the last sample to the bottom corner and leave a gap.
    for (int x = 0; x <= kStageW; x += 12)
        pts.push_back({float(x), y - amp * std::sin(phase + waves * kPi * float(x) / kStageW)});
    // Right corner first, then left: the ridge ran left to right, and the other order would make
    // the polygon cross itself.
    pts.push_back({kStageW, kStageH});
    pts.push_back({0, kStageH});
    Path p;
    p.Polygon(pts);
    return p;
}

// (x, y) is near the middle of the tree, not its foot: the trunk ends at y + 0.7s and the crown
// tops out at y - 1.05s. The trunk goes first so the crown hides its upper end.
void Tree(Canvas& c, float x, float y, float s, Color leaves) {
    Path trunk;
    trunk.RoundRect(x - s * 0.12f, y - s * 0.2f, s * 0.24f, s * 0.9f, s * 0.08f);
    Outlined(c, trunk, Rgb(0xB98A6A), 2.5f);
    Path crown;
    crown.Circle(x, y - s * 0.55f, s * 0.5f);
    crown.Circle(x - s * 0.38f, y - s * 0.2f, s * 0.36f);
    crown.Circle(x + s * 0.38f, y - s * 0.2f, s * 0.36f);
    Outlined(c, crown, leaves, 3.f);
}

void FlowerDot(Canvas& c, float x, float y, float r, Color col) {
    // The line is 12% of the radius but at least 1.5, so small flowers keep a visible edge: r = 10
    // would give 1.2 and gets 1.5, while r = 18 gets 2.16.
    Outlined(c, doll::Flower(x, y, r), col, std::max(1.5f, r * 0.12f));
    Path mid;
    mid.Circle(x, y, r * 0.22f);
    c.Fill(mid, Rgb(0xFFD866));
}

}  // namespace

// The motif repeats every nine numbers, but the seed uses k itself: 2 and 11 are both gardens with
// their own flower seeds, while motifs that draw no random numbers, such as the bedroom, repeat
// exactly. A k below 1 gives a negative remainder and lands in the default scene.
void DrawBackground(Canvas& c, int k) {
    // All random pieces of a scene draw from this one sequence, so adding or removing a draw
    // shifts every piece placed after it.
    Rng rng(std::uint32_t(k * 7919 + 13));
    switch ((k - 1) % 9) {
        case 0: {  // bedroom
            c.Fill(Box(0, 0, kStageW, 640), Solid(Rgb(0xFCE3EC)));
            // Stripes 20 wide start every 54 pixels, which gives ten across a width of 540.
            for (int x = 0; x < kStageW; x += 54) c.Fill(Box(float(x), 0, x + 20.f, 640), Rgb(0xF9D4E2));
            Path window;
            window.RoundRect(150, 110, 240, 260, 30);
            Outlined(c, window, VerticalGradient(Rgb(0xBFE6FF), Rgb(0xEAF7FF), 110, 370), Rgb(0xFFFFFF), 14.f);
            // Box takes two corners, whereas RoundRect takes a corner and a size. The window
            // covers 150 to 390 by 110 to 370, so these bars are centred on 270 and 240, and the
            // cloud below fits in the upper left pane.
            c.Fill(Box(264, 110, 276, 370), kWhite);
            c.Fill(Box(150, 234, 390, 246), kWhite);
            c.Fill(Cloud(220, 190, 26), WithAlpha(kWhite, 0.9f));
            c.Fill(Box(0, 640, kStageW, kStageH), VerticalGradient(Rgb(0xE9C9A8), Rgb(0xDDB690), 640, 960));
            for (int y = 680; y < kStageH; y += 56) c.Fill(Box(0, float(y), kStageW, y + 3.f), Rgb(0xD2A985));
            Path rug;
            rug.Ellipse(270, 840, 220, 70);
            Outlined(c, rug, Rgb(0xC9B6F0), 6.f);
            Path shelf;
            shelf.RoundRect(30, 420, 90, 220, 12);
            Outlined(c, shelf, Rgb(0xFFF1D0), 4.f);
            break;
        }
        case 1: {  // garden
            // The sky may stop at 700 because the far hill's ridge is never lower than 620 + 40 =
            // 660 and covers the rest.
            Sky(c, Rgb(0x9FD8FF), Rgb(0xE8F8FF), 700);
            c.Fill(Cloud(120, 160, 40), WithAlpha(kWhite, 0.95f));
            c.Fill(Cloud(410, 250, 32), WithAlpha(kWhite, 0.9f));
            Outlined(c, Hill(620, 40, 0.5f, 2), Rgb(0xB8E6A8), 4.f);
            // The trees belong between the two hills. The left trunk ends at 640 + 0.7 * 150 =
            // 745, where the near hill, drawn next, covers its foot; the right one ends at 694 and
            // stands on the far hill.
            Tree(c, 70, 640, 150, Rgb(0x8FD08A));
            Tree(c, 470, 610, 120, Rgb(0xA6DC96));
            Outlined(c, Hill(700, 30, 2.f, 3), Rgb(0x9ED88E), 4.f);
            for (int i = 0; i < 24; ++i)
                FlowerDot(c, rng.Uniform(10, 530), rng.Uniform(720, 940), rng.Uniform(10, 18), Pastel(rng.Int(0, 8)));
            break;
        }
        case 2: {  // beach
            Sky(c, Rgb(0x8FD0FF), Rgb(0xFFF0D8), 560);
            Path sun;
            sun.Circle(420, 150, 60);
            c.Fill(sun, Rgb(0xFFE27A));
            // The sea starts at 500 and overlaps the last 60 pixels of sky, so the horizon has no
            // gap.
            c.Fill(Box(0, 500, kStageW, 700), VerticalGradient(Rgb(0x6EC6E8), Rgb(0xA8E6F0), 500, 700));
            // Each crest is 80 wide on a 100 pixel pitch, and odd ones sit 40 lower. Crest 0 runs
            // from -20 to 60 at 560, crest 1 from 80 to 160 at 600, and crest 5 runs off the right
            // edge.
            for (int i = 0; i < 6; ++i) {
                Path wave;
                wave.SmoothLine({{float(i * 100 - 20), 560.f + (i % 2) * 40}, {float(i * 100 + 20), 552.f + (i % 2) * 40},
                                 {float(i * 100 + 60), 560.f + (i % 2) * 40}});
                c.Fill(Stroke(wave, 4.f), WithAlpha(kWhite, 0.7f));
            }
            Outlined(c, Hill(700, 16, 1.f, 2), Rgb(0xFFE3B0), 4.f);
            for (int i = 0; i < 5; ++i) {
                Path shell = Star(rng.Uniform(40, 500), rng.Uniform(760, 930), 16, 7);
                Outlined(c, shell, Pastel(rng.Int(0, 6)), 2.f);
            }
            break;
        }
        case 3: {  // night sky
            Sky(c, Rgb(0x3A3F7A), Rgb(0x9A86C8));
            for (int i = 0; i < 60; ++i)
                c.Fill(Sparkle(rng.Uniform(0, 540), rng.Uniform(0, 680), rng.Uniform(3, 10)), WithAlpha(Rgb(0xFFF6C0), 0.9f));
            Path moon;
            moon.Circle(400, 170, 70);
            // The crescent is made by painting over the moon, not by cutting it. The disc uses the
            // sky's own colours and the same 0 to kStageH span, so it matches the sky at every
            // height; change one gradient and the other must follow. It also covers sparkles that
            // fall under it.
            Path bite;
            bite.Circle(430, 150, 62);
            c.Fill(moon, Rgb(0xFFF2B0));
            c.Fill(bite, VerticalGradient(Rgb(0x3A3F7A), Rgb(0x9A86C8), 0, kStageH));
            Outlined(c, Hill(760, 36, 1.f, 2), Rgb(0x5E5A9A), 4.f);
            Outlined(c, Hill(830, 26, 3.f, 3), Rgb(0x4A4888), 4.f);
            break;
        }
        case 4: {  // candy land
            Sky(c, Rgb(0xFFD1E6), Rgb(0xFFF3D6));
            for (int i = 0; i < 4; ++i) {
                // The sticks end 260 below their pops, at 820 or 880. The hill drawn afterwards
                // has four half waves, so its ridge is high (about 794) at the two upper pops and
                // low (about 846) at the two lower ones, and hides every stick's end.
                float x = 70 + i * 130.f, y = 560 + (i % 2) * 60.f;
                Path stick = Box(x - 5, y, x + 5, y + 260);
                c.Fill(stick, kWhite);
                Path pop;
                pop.Circle(x, y, 46);
                Outlined(c, pop, Pastel(i * 2), 4.f);
                Path swirl;
                swirl.SmoothLine({{x, y}, {x + 20, y - 10}, {x + 14, y + 22}, {x - 18, y + 20}, {x - 26, y - 14}, {x + 4, y - 34}});
                c.Fill(Stroke(swirl, 6.f), WithAlpha(kWhite, 0.8f));
            }
            Outlined(c, Hill(820, 26, 0.f, 4), Rgb(0xF7A8C4), 4.f);
            for (int i = 0; i < 40; ++i) {
                Path sprinkle;
                float x = rng.Uniform(0, 540), y = rng.Uniform(840, 950);
                sprinkle.RoundRect(x, y, 14, 5, 2.5f);
                c.Fill(sprinkle, Pastel(rng.Int(0, 9)));
            }
            break;
        }
        case 5: {  // castle
            Sky(c, Rgb(0xC9E4FF), Rgb(0xFFE6F2));
            c.Fill(Cloud(110, 130, 36), WithAlpha(kWhite, 0.95f));
            Color wall = Rgb(0xF3E6FA);
            Path castle;
            castle.Append(Box(150, 380, 390, 760));
            for (float x : {130.f, 350.f}) castle.Append(Box(x, 300, x + 60, 760));
            castle.Append(Box(240, 250, 300, 400));
            Outlined(c, castle, wall, 4.f);
            // These are the towers' centres, each the left edge plus 30. A roof is 80 wide on a 60
            // wide tower, so its eaves overhang by 10 on each side. The middle tower is 50 higher;
            // the float comparison is exact because both sides are the same literal.
            for (float x : {160.f, 380.f, 270.f}) {
                Path roof;
                float y = x == 270.f ? 250.f : 300.f;
                roof.Polygon({{x - 40, y}, {x, y - 110}, {x + 40, y}});
                Outlined(c, roof, Rgb(0xF59AB8), 4.f);
            }
            Path door;
            door.RoundRect(240, 620, 60, 140, 30);
            Outlined(c, door, Rgb(0xC9A0DC), 3.f);
            Outlined(c, Hill(760, 20, 1.f, 2), Rgb(0xB8E6A8), 4.f);
            break;
        }
        case 6: {  // winter
            Sky(c, Rgb(0xBFDDF5), Rgb(0xF2F8FF));
            Outlined(c, Hill(700, 30, 0.5f, 2), Rgb(0xFFFFFF), 4.f);
            for (int i = 0; i < 4; ++i) {
                float x = 60 + i * 140.f, y = 620 + (i % 2) * 50.f;
                Path tree;
                tree.Polygon({{x, y - 200}, {x + 70, y}, {x - 70, y}});
                Outlined(c, tree, Rgb(0x9FD0C0), 3.5f);
                // At 80 below the tip the tree is 70 * 80 / 200 = 28 wide on each side. The cap's
                // 30 overhangs that by 2, so it covers the tree's edge.
                Path snow;
                snow.Polygon({{x, y - 200}, {x + 30, y - 120}, {x - 30, y - 120}});
                c.Fill(snow, kWhite);
            }
            for (int i = 0; i < 50; ++i) {
                Path flake;
                flake.Circle(rng.Uniform(0, 540), rng.Uniform(0, 900), rng.Uniform(3, 7));
                c.Fill(flake, WithAlpha(kWhite, 0.9f));
            }
            break;
        }
        case 7: {  // cherry blossoms
            Sky(c, Rgb(0xCDEBFF), Rgb(0xFFF0F5));
            Outlined(c, Hill(760, 24, 1.f, 2), Rgb(0xC7E8A8), 4.f);
            for (float x : {90.f, 450.f}) {
                // The trunk is an open curve widened to 30 pixels. Its upper end is at (x - 20,
                // 400), and the largest bloom circle, centred on the same x - 20, reaches down to
                // 480 and hides that end.
                Path trunk;
                trunk.MoveTo(x, 800).QuadTo(x + 10, 560, x - 20, 400);
                c.Fill(Stroke(trunk, 30.f), Rgb(0xA87A6A));
                Path bloom;
                bloom.Circle(x - 20, 360, 120);
                bloom.Circle(x + 70, 430, 90);
                bloom.Circle(x - 100, 440, 90);
                Outlined(c, bloom, Rgb(0xFFC4D8), 4.f);
            }
            for (int i = 0; i < 40; ++i) {
                Path petal;
                float x = rng.Uniform(0, 540), y = rng.Uniform(200, 940);
                petal.Ellipse(x, y, 7, 4);
                // Turning about the petal's own centre keeps it where it was placed. An ellipse
                // looks the same after half a turn, so 0 to 3 radians covers nearly every distinct
                // angle.
                c.Fill(petal.Transformed(Affine::Rotate(rng.Uniform(0, 3), {x, y})), Rgb(0xFFB0C8));
            }
            break;
        }
        default: {  // stage with curtains
            c.Fill(Box(0, 0, kStageW, kStageH), VerticalGradient(Rgb(0x6A4A8A), Rgb(0xC08AC0), 0, 960));
            Path spot;
            // The beam widens from 80 at the top to 400 at 800. The floor is painted after it from
            // 780 down and covers its last 20 pixels.
            spot.Polygon({{230, 0}, {310, 0}, {470, 800}, {70, 800}});
            c.Fill(spot, WithAlpha(Rgb(0xFFF6D0), 0.35f));
            c.Fill(Box(0, 780, kStageW, kStageH), VerticalGradient(Rgb(0xE0B080), Rgb(0xC89060), 780, 960));
            for (bool left : {true, false}) {
                Path curtain;
                // One set of offsets serves both curtains: x0 is the stage edge and dir points
                // inwards, so a 150 offset means x = 150 on the left and 390 on the right.
                // Mirroring reverses the order of the points, which is harmless since Path orients
                // closed contours itself.
                float x0 = left ? 0.f : 540.f, dir = left ? 1.f : -1.f;
                curtain.Polygon({{x0, 0}, {x0 + dir * 150, 0}, {x0 + dir * 90, 500}, {x0 + dir * 130, 820}, {x0, 820}});
                Outlined(c, curtain, Rgb(0xF06A8A), 5.f);
                for (int i = 1; i < 4; ++i) {
                    Path fold;
                    // The folds start 35, 70 and 105 in from the edge and bend inwards halfway
                    // down, following the curtain's narrowing from 150 to 90.
                    fold.MoveTo(x0 + dir * i * 35.f, 0).QuadTo(x0 + dir * i * 25.f, 400, x0 + dir * i * 32.f, 810);
                    c.Fill(Stroke(fold, 3.f), WithAlpha(Rgb(0xB04060), 0.5f));
                }
            }
            // Painted last so that it covers the tops of the curtains and their folds.
            Path valance = Box(0, 0, kStageW, 70);
            Outlined(c, valance, Rgb(0xF06A8A), 5.f);
            break;
        }
    }
}

// Effects lie over any background and show, shrunk, on the palette's white cells, so every
// piece has a coloured edge and is big enough to read at a third of its size.
void DrawEffect(Canvas& c, int k) {
    // No motif here fills the whole stage, so the canvas stays clear between the pieces. The
    // multiplier and offset differ from those in DrawBackground, which gives an effect and a
    // background with the same k different seeds.
    Rng rng(std::uint32_t(k * 104729 + 7));
    switch ((k - 1) % 8) {
        case 0:
            for (int i = 0; i < 40; ++i)
                Outlined(c, Sparkle(rng.Uniform(14, 526), rng.Uniform(14, 946), rng.Uniform(10, 26)),
                         Solid(WithAlpha(i % 3 ? Rgb(0xFFF3A0) : kWhite, 0.95f)), Rgb(0xE0A83A), 3.f);
            break;
        case 1:
            for (int i = 0; i < 26; ++i)
                Outlined(c, Heart(rng.Uniform(20, 520), rng.Uniform(20, 940), rng.Uniform(10, 26)),
                         WithAlpha(Pastel(i % 2 ? 0 : 6), 0.9f), 2.5f);
            break;
        case 2:
            for (int i = 0; i < 70; ++i) {
                Path f;
                f.Circle(rng.Uniform(0, 540), rng.Uniform(0, 960), rng.Uniform(6, 14));
                Outlined(c, f, Solid(WithAlpha(kWhite, rng.Uniform(0.8f, 0.95f))), Rgb(0x8EC2E8), 3.f);
            }
            break;
        case 3:
            for (int i = 0; i < 30; ++i) {
                float x = rng.Uniform(10, 530), y = rng.Uniform(10, 950), r = rng.Uniform(10, 32);
                Path b;
                b.Circle(x, y, r);
                // The body is only 40% opaque so the scene shows through, and the rim carries the
                // shape. The highlight's size and offset scale with r, which keeps it in the upper
                // left of large and small bubbles alike.
                c.Fill(b, WithAlpha(Rgb(0xCDEBFF), 0.4f));
                c.Fill(Stroke(b, 4.f), WithAlpha(Rgb(0x7CB8E0), 0.9f));
                Path shine;
                shine.Ellipse(x - r * 0.35f, y - r * 0.35f, r * 0.25f, r * 0.15f);
                c.Fill(shine, WithAlpha(kWhite, 0.9f));
            }
            break;
        case 4:
            for (int i = 0; i < 50; ++i) {
                float x = rng.Uniform(0, 540), y = rng.Uniform(0, 960);
                Path petal;
                petal.Ellipse(x, y, 15, 8);
                Outlined(c, petal.Transformed(Affine::Rotate(rng.Uniform(0, 3), {x, y})),
                         Solid(WithAlpha(Rgb(0xFFB3CC), 0.95f)), Rgb(0xE0708F), 2.5f);
            }
            break;
        case 5:
            for (int i = 0; i < 30; ++i) {
                float x = rng.Uniform(10, 530), y = rng.Uniform(10, 950);
                float r = rng.Uniform(14, 28);
                Outlined(c, Star(x, y, r, r * 0.45f, 5, rng.Uniform(0, 1)), Solid(WithAlpha(Rgb(0xFFE27A), 0.95f)),
                         Rgb(0xD0962E), 3.f);
            }
            break;
        case 6:
            for (int i = 0; i < 70; ++i) {
                float x = rng.Uniform(0, 540), y = rng.Uniform(0, 960);
                Path piece;
                piece.RoundRect(x, y, 24, 12, 4);
                // The turn is about (x, y), which is the piece's corner and not its centre as with
                // the petals, so a piece swings around its placement point.
                c.Fill(piece.Transformed(Affine::Rotate(rng.Uniform(0, 3), {x, y})), Pastel(rng.Int(0, 14)));
            }
            break;
        default: {
            const std::uint32_t bands[] = {0xFFA8B8, 0xFFD0A0, 0xFFF0A0, 0xB8E6B0, 0xA8D8F0, 0xC9B6F0};
            for (int i = 0; i < 6; ++i) {
                Path arc;
                std::vector<Vec2> pts;
                // The radii fall by 22 from 300 to 190, exactly the stroke width, so neighbouring
                // bands touch without overlapping. An overlap would show as a darker line because
                // the bands are translucent.
                float r = 300 - i * 22.f;
                for (int a = 0; a <= 40; ++a) {
                    // With y pointing down, angles from pi to 2 pi trace the upper half circle
                    // from left to right. The outermost band runs from x = -30 to 570, past both
                    // stage edges.
                    float t = kPi + kPi * float(a) / 40;
                    pts.push_back({270 + r * std::cos(t), 420 + r * std::sin(t)});
                }
                arc.AddContour(pts, false);
                c.Fill(Stroke(arc, 22.f, false), WithAlpha(Rgb(bands[i]), 0.75f));
            }
            c.Fill(Cloud(-10, 420, 50), WithAlpha(kWhite, 0.95f));
            c.Fill(Cloud(550, 420, 50), WithAlpha(kWhite, 0.95f));
            break;
        }
    }
}

// Stickers are laid out in a 200 x 200 square centred on (m, m). k only selects the motif, so
// sticker 8 is identical to sticker 1.
void DrawSticker(Canvas& c, int k) {
    const float m = 100;
    switch ((k - 1) % 7) {
        case 0: {
            Outlined(c, Star(m, m + 6, 86, 40), VerticalGradient(Rgb(0xFFF2A0), Rgb(0xFFCE5A), 20, 180), Rgb(0xD09A3A), 5.f);
            Path eyeL, eyeR;
            eyeL.Ellipse(84, 104, 6, 9);
            eyeR.Ellipse(116, 104, 6, 9);
            c.Fill(eyeL, Rgb(0x4A3340));
            c.Fill(eyeR, Rgb(0x4A3340));
            Path smile;
            smile.SmoothLine({{90, 122}, {100, 128}, {110, 122}});
            c.Fill(Stroke(smile, 3.5f), Rgb(0x4A3340));
            break;
        }
        case 1: {
            Path string;
            string.SmoothLine({{100, 150}, {92, 172}, {104, 196}});
            c.Fill(Stroke(string, 3.f), Rgb(0x9A8AA0));
            Outlined(c, Heart(m, 80, 80), RadialGradient(Rgb(0xFFC0D0), Rgb(0xF5708F), 80, 50, 110), Rgb(0xC04A6A), 5.f);
            Path shine;
            shine.Ellipse(70, 56, 14, 8);
            c.Fill(shine, WithAlpha(kWhite, 0.7f));
            break;
        }
        case 2: {
            Path stem;
            stem.MoveTo(100, 110).QuadTo(96, 160, 100, 196);
            c.Fill(Stroke(stem, 8.f), Rgb(0x7CB870));
            Path leaf;
            leaf.Ellipse(124, 160, 22, 10);
            Outlined(c, leaf.Transformed(Affine::Rotate(-0.5f, {124, 160})), Rgb(0x9ED88E), 3.f);
            Outlined(c, doll::Flower(m, 80, 78, 6), Rgb(0xF7A8C4), 4.f);
            Path mid;
            mid.Circle(m, 80, 20);
            Outlined(c, mid, Rgb(0xFFE08A), 3.f);
            break;
        }
        case 3: {
            Path cup;
            cup.Polygon({{46, 110}, {154, 110}, {138, 190}, {62, 190}});
            Outlined(c, cup, Rgb(0xA8D8F0), 4.f);
            // The scoops reach down to 132 and go on after the cup, so they hang over its rim at
            // 110. The cherry in turn overlaps the top scoop, 48 against 38.
            Path cream;
            cream.Circle(70, 100, 32);
            cream.Circle(130, 100, 32);
            cream.Circle(100, 76, 38);
            Outlined(c, cream, Rgb(0xFFE0EC), 4.f);
            Path cherry;
            cherry.Circle(100, 34, 14);
            Outlined(c, cherry, Rgb(0xF0506A), 3.f);
            break;
        }
        case 4: {
            const std::uint32_t bands[] = {0xFF9AAE, 0xFFD08A, 0xFFF08A, 0xA8E0A0, 0x9FD0F0};
            for (int i = 0; i < 5; ++i) {
                Path arc;
                std::vector<Vec2> pts;
                // The radii step by 13 while the strokes are 14 wide, so each band covers 1 pixel
                // of the one before and no seam shows. That works here because the bands are
                // opaque.
                float r = 84 - i * 13.f;
                for (int a = 0; a <= 30; ++a) {
                    float t = kPi + kPi * float(a) / 30;
                    pts.push_back({m + r * std::cos(t), 140 + r * std::sin(t)});
                }
                arc.AddContour(pts, false);
                c.Fill(Stroke(arc, 14.f, false), Rgb(bands[i]));
            }
            c.Fill(Cloud(36, 146, 26), kWhite);
            c.Fill(Cloud(164, 146, 26), kWhite);
            break;
        }
        case 5: {
            Path box;
            box.RoundRect(34, 86, 132, 100, 10);
            Outlined(c, box, Rgb(0xC9B6F0), 4.f);
            Path lid;
            lid.RoundRect(24, 66, 152, 32, 8);
            Outlined(c, lid, Rgb(0xB8A0E8), 4.f);
            // The ribbon comes after box and lid because it runs over both, from the lid's top at
            // 66 to the box's bottom at 186. The bow's loops meet at x = 100 and dip 2 pixels onto
            // the lid.
            c.Fill(Box(92, 66, 108, 186), Rgb(0xFF8FB0));
            Path bow;
            bow.Ellipse(76, 54, 24, 14);
            bow.Ellipse(124, 54, 24, 14);
            Outlined(c, bow, Rgb(0xFF8FB0), 3.f);
            break;
        }
        default: {
            Path crown;
            // The points mirror about x = 100, and the gradient's 40 to 160 matches the middle tip
            // and the base, so a change of height needs both.
            crown.Polygon({{30, 160}, {22, 60}, {64, 104}, {100, 40}, {136, 104}, {178, 60}, {170, 160}});
            Outlined(c, crown, VerticalGradient(Rgb(0xFFF2B0), Rgb(0xF6C85F), 40, 160), Rgb(0xB8862E), 5.f);
            Path gem;
            gem.Circle(100, 124, 16);
            Outlined(c, gem, Rgb(0xF59AB8), 3.f);
            break;
        }
    }
}

// Remainders 4 to 7 reuse the shapes of 0 to 3, and 8 is the shout. Only the rounded box returns
// four numbers; callers must expect an empty optional for every other shape.
std::optional<std::array<int, 4>> DrawBubble(Canvas& c, int k) {
    const std::uint32_t fills[] = {0xFFFFFF, 0xFFF0F6, 0xF0F8FF, 0xFFFBE6, 0xF3EEFF, 0xEFFFF6, 0xFFF3EA, 0xFFFFFF, 0xFDEFFF};
    // The cast to unsigned comes before the remainder, so the index stays within the table even
    // for k below 1. Fill and shape both repeat every nine, which leaves only the outline colour
    // to differ between k = 1 and k = 10.
    Color fill = Rgb(fills[std::size_t(k - 1) % std::size(fills)]);
    Color line = Mix(Pastel(k * 3), Rgb(0x6B4A5A), 0.4f);
    const float w = kBubbleW, h = kBubbleH;
    switch ((k - 1) % 9) {
        case 0:
        case 4: {
            Path b;
            b.RoundRect(8, 8, w - 16, h - 52, 40);
            // The body ends at h - 44 and the tail starts at h - 50. The 6 pixel overlap within
            // one path joins them into a single silhouette.
            b.Polygon({{70, h - 50}, {110, h - 50}, {60, h - 8}});
            Outlined(c, b, Solid(fill), line, 5.f);
            return std::array<int, 4>{48, 60, 48, 48};
        }
        case 1:
        case 5: {
            Path b;
            // Centre and radius are chosen together: the top edge lands at 8 and the bottom at h -
            // 36, leaving room below for the tail's tip at h - 6.
            b.Ellipse(w / 2, (h - 36) / 2 + 4, w / 2 - 8, (h - 36) / 2 - 4);
            b.Polygon({{w - 100, h - 60}, {w - 64, h - 50}, {w - 50, h - 6}});
            Outlined(c, b, Solid(fill), line, 5.f);
            return std::nullopt;
        }
        case 2:
        case 6: {  // thought cloud
            Path b;
            for (int i = 0; i < 8; ++i) {
                float a = 2 * kPi * float(i) / 8;
                // Puffs inside the canvas on every side, so the cloud is round all over.
                b.Circle(w / 2 + std::cos(a) * 78, 88 + std::sin(a) * 44, 38);
            }
            // Fills the middle, which the ring of puffs leaves open.
            b.Ellipse(w / 2, 88, 86, 50);
            Outlined(c, b, Solid(fill), line, 5.f);
            Path d1, d2;
            d1.Circle(62, 178, 11);
            d2.Circle(42, 189, 6);
            Outlined(c, d1, Solid(fill), line, 4.f);
            Outlined(c, d2, Solid(fill), line, 3.5f);
            return std::nullopt;
        }
        case 3:
        case 7: {  // heart bubble
            Path b = Heart(w / 2, 92, 92);
            Outlined(c, b, Solid(fill), line, 5.f);
            return std::nullopt;
        }
        default: {  // shout
            std::vector<Vec2> pts;
            for (int i = 0; i < 24; ++i) {
                float a = 2 * kPi * float(i) / 24;
                // Alternating radii turn 24 points into 12 spikes, with the notches at 80% of the
                // reach. The 6 pixel inset keeps the tips and their line off the canvas border.
                float r = (i % 2) ? 1.f : 0.8f;
                pts.push_back({w / 2 + std::cos(a) * (w / 2 - 6) * r, h / 2 + std::sin(a) * (h / 2 - 6) * r});
            }
            Path b;
            b.Polygon(pts);
            Outlined(c, b, Solid(fill), line, 5.f);
            return std::nullopt;
        }
    }
}

// Every part is placed relative to (cx, cy), so the pet moves as a whole. The order matters: body
// and ears go under the head, while floppy ears, eye patches and the face go over it.
void DrawPet(Canvas& c, const Look& look, int kind) {
    const float cx = 128, cy = 140;
    Color fur = Mix(look.main, Rgb(0xFFF4E8), 0.35f);
    Color line = LineOf(fur);
    Color ink = Rgb(0x4A3340);
    // Kinds from 7 up wrap round. A negative kind stays negative and takes the default ears, with
    // none of the features chosen by number further down.
    kind %= 7;
    // Body and feet under the head.
    Path body;
    body.Ellipse(cx, cy + 72, 62, 46);
    Outlined(c, body, fur, 4.f);
    Path ears;
    switch (kind) {
        case 0:  // cat
            ears.Polygon({{cx - 74, cy - 30}, {cx - 70, cy - 110}, {cx - 20, cy - 66}});
            ears.Polygon({{cx + 74, cy - 30}, {cx + 70, cy - 110}, {cx + 20, cy - 66}});
            break;
        case 1:  // puppy, floppy ears drawn after the head
            break;
        case 2:  // bunny
            ears.Ellipse(cx - 34, cy - 110, 22, 58);
            ears.Ellipse(cx + 34, cy - 110, 22, 58);
            break;
        case 3:  // bear
        case 6:  // panda
            ears.Circle(cx - 62, cy - 58, 28);
            ears.Circle(cx + 62, cy - 58, 28);
            break;
        case 4:  // chick: a tuft
            ears.Ellipse(cx, cy - 92, 12, 22);
            break;
        default:  // fox
            ears.Polygon({{cx - 80, cy - 20}, {cx - 66, cy - 118}, {cx - 14, cy - 70}});
            ears.Polygon({{cx + 80, cy - 20}, {cx + 66, cy - 118}, {cx + 14, cy - 70}});
            break;
    }
    // The puppy has added nothing to the path by now, so there is nothing to outline for it.
    if (!ears.Empty()) Outlined(c, ears, kind == 6 ? Rgb(0x5A5060) : fur, 4.f);
    Path head;
    head.Ellipse(cx, cy - 10, 86, 74);
    // Only the head takes the chick's and panda's fixed colours; their bodies keep the fur mixed
    // from the look.
    Color headCol = kind == 4 ? Rgb(0xFFE27A) : kind == 6 ? Rgb(0xFFFFFF) : fur;
    Outlined(c, head, headCol, 4.f);
    if (kind == 1) {
        Path flop;
        flop.Ellipse(cx - 80, cy - 4, 24, 46);
        flop.Ellipse(cx + 80, cy - 4, 24, 46);
        Outlined(c, flop, Shade(fur, -0.18f), 4.f);
    }
    if (kind == 6) {
        Path patches;
        patches.Ellipse(cx - 32, cy - 10, 20, 26);
        patches.Ellipse(cx + 32, cy - 10, 20, 26);
        c.Fill(patches, Rgb(0x5A5060));
    }
    if (kind == 5) {
        Path muzzle;
        muzzle.Ellipse(cx, cy + 22, 46, 30);
        // The clip holds the muzzle inside the head. At the present size it fits anyway, ending at
        // cy + 52 against the head's cy + 64, so the clip matters only if the muzzle grows.
        c.Fill(muzzle, WithAlpha(kWhite, 0.9f), &head);
    }
    // Face.
    for (float s : {-1.f, 1.f}) {
        Path eye;
        eye.Ellipse(cx + s * 32, cy - 8, 10, 13);
        // The panda swaps the eye and highlight colours, since dark eyes would vanish on its dark
        // patches.
        c.Fill(eye, kind == 6 ? kWhite : ink);
        Path shine;
        // The -3 is not multiplied by s, so both highlights sit to the left, as if lit from one
        // side.
        shine.Circle(cx + s * 32 - 3, cy - 13, 3.5f);
        c.Fill(shine, kind == 6 ? ink : kWhite);
        doll::SoftEllipse(c, cx + s * 52, cy + 18, 18, 10, WithAlpha(Rgb(0xFF8FAB), 0.7f));
    }
    if (kind == 4) {
        Path beak;
        beak.Polygon({{cx - 14, cy + 10}, {cx + 14, cy + 10}, {cx, cy + 28}});
        Outlined(c, beak, Rgb(0xFFA04A), 2.5f);
    } else {
        Path nose;
        nose.Ellipse(cx, cy + 12, 8, 6);
        c.Fill(nose, kind == 5 ? ink : Rgb(0xE06A84));
        Path mouth;
        mouth.SmoothLine({{cx - 12, cy + 22}, {cx - 6, cy + 28}, {cx, cy + 20}, {cx + 6, cy + 28}, {cx + 12, cy + 22}});
        c.Fill(Stroke(mouth, 3.f), ink);
    }
    if (kind == 0)
        for (float s : {-1.f, 1.f})
            for (int i = 0; i < 2; ++i) {
                Path whisker;
                // The upper whisker rises by 6 towards its tip and the lower one is level at cy +
                // 22.
                whisker.MoveTo(cx + s * 56, cy + 12 + i * 10.f).LineTo(cx + s * 94, cy + 6 + i * 16.f);
                c.Fill(Stroke(whisker, 2.5f), WithAlpha(line, 0.8f));
            }
    if (look.special) {
        Path crown;
        // The base corners lie on the head's outline: 34 from the centre, the head rises 74 *
        // sqrt(1 - (34 / 86)^2), about 68, above its own centre at cy - 10, which gives cy - 78.
        crown.Polygon({{cx - 34, cy - 78}, {cx - 40, cy - 120}, {cx - 16, cy - 98}, {cx, cy - 128}, {cx + 16, cy - 98},
                       {cx + 40, cy - 120}, {cx + 34, cy - 78}});
        Outlined(c, crown, Rgb(0xF6C85F), 3.f);
        c.Fill(Sparkle(cx + 96, cy - 80, 16), Rgb(0xFFF3A0));
        c.Fill(Sparkle(cx - 100, cy + 40, 11), Rgb(0xFFF3A0));
    } else {
        // A little bow on the body in the pet's accent colour.
        Path bow = Heart(cx, cy + 58, 14);
        // Special pets get the crown instead, so look.second has no effect on them. The bow must
        // follow the head, whose lower edge at cy + 64 would otherwise cover it.
        Outlined(c, bow, look.second, 2.5f);
    }
}

}  // namespace art::stage
