/*
 * Builds the doll's body outlines and paints its body, face and hair, one canvas layer per slot.
 * DrawItem turns a slot and an item id into a Look, then hands it to the painter for that slot.
 * The painters shown here pick a style by taking the look's variant modulo their own number of
 * styles, so any non-negative variant is drawable. Most shapes are described for the right side,
 * at larger x, and mirrored about kAxis; y grows downwards. Nothing is remembered between calls,
 * but within a painter the order of fills decides what covers what.
 */
#include "tools/assetgen/doll.h"

#include <algorithm>
#include <cmath>

namespace art::doll {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kInk = Rgb(0x4A3340);      // eye lines and lashes
const Color kWhite = Rgb(0xFFFFFF);

// Reflects about the doll's centre line, so a point 55 px right of it lands 55 px left.
Path Mirror(const Path& p) { return p.Transformed(Affine::MirrorX(kAxis)); }

Path RotatedEllipse(float cx, float cy, float rx, float ry, float angle) {
    Path e;
    e.Ellipse(cx, cy, rx, ry);
    return e.Transformed(Affine::Rotate(angle, {cx, cy}));
}

// Right eye centre; the left eye mirrors it.
constexpr float kEyeX = 355.f, kEyeY = 272.f;

}  // namespace

// Slot numbers from back to front: wings, back hair and body come first, front hair and headdress
// last. Each slot from 1 to 18 appears once. The makeup (3) must stay before the eyes (5), because
// its eyeshadow is meant to lie under them.
const int kLayerOrder[18] = {18, 17, 16, 3, 4, 5, 6, 15, 13, 14, 12, 11, 10, 9, 7, 8, 2, 1};

// ---- helpers ----

Path Box(float x0, float y0, float x1, float y1) {
    Path p;
    p.Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return p;
}

// Fills the whole shape in the line colour, then a copy shrunk by `w` in the fill, so the line
// lies wholly inside the shape. Parts narrower than 2 * w end up as line only. A translucent fill
// would let the line colour show through.
void Outlined(Canvas& c, const Path& shape, const Paint& fill, Color line, float w, const Path* clip) {
    c.Fill(shape, line, clip);
    Path inner = Offset(shape, -w);
    if (clip) {
        // The clip shrinks by the same width, so a shape cut off by its clip gets an outline along
        // the cut as well.
        Path innerClip = Offset(*clip, -w);
        c.Fill(inner, fill, &innerClip);
    } else {
        c.Fill(inner, fill);
    }
}

void Outlined(Canvas& c, const Path& shape, Color fill, float w, const Path* clip) {
    Outlined(c, shape, Solid(fill), LineOf(fill), w, clip);
}

// Fakes a blur with seven stacked ellipses, from full size down to about 0.44 of it. Each has
// 1.6/7 of the colour's alpha: for alpha 0.75 that is about 0.17 at the rim, and all seven blended
// at the centre reach about 0.73.
void SoftEllipse(Canvas& c, float cx, float cy, float rx, float ry, Color color) {
    const int steps = 7;
    for (int i = 0; i < steps; ++i) {
        float k = 1.f - float(i) / steps;
        Path e;
        e.Ellipse(cx, cy, rx * (0.35f + 0.65f * k), ry * (0.35f + 0.65f * k));
        c.Fill(e, WithAlpha(color, color.a / steps * 1.6f));
    }
}

// Eight corners 45 degrees apart alternate between r and 0.28 * r, giving four long points with
// the first straight up.
Path Sparkle(float cx, float cy, float r) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 8; ++i) {
        float a = kPi * 0.25f * float(i) - kPi * 0.5f;
        float rr = (i % 2 == 0) ? r : r * 0.28f;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    Path p;
    p.Polygon(pts);
    return p;
}

// `s` is a scale, not a half width: the tip lies 0.9 * s below the centre and the dent 0.35 * s
// above it. The second curve mirrors the first, back to the tip.
Path Heart(float cx, float cy, float s) {
    Path p;
    p.MoveTo(cx, cy + s * 0.9f);
    p.CubicTo(cx - s * 1.25f, cy + s * 0.05f, cx - s * 0.85f, cy - s * 0.95f, cx, cy - s * 0.35f);
    p.CubicTo(cx + s * 0.85f, cy - s * 0.95f, cx + s * 1.25f, cy + s * 0.05f, cx, cy + s * 0.9f);
    p.Close();
    return p;
}

// Outer and inner corners alternate, so there are twice as many as `points`. The -90 degree offset
// makes the first tip point up when `rotate` is 0.
Path Star(float cx, float cy, float outer, float inner, int points, float rotate) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float a = kPi * float(i) / points - kPi * 0.5f + rotate;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    Path p;
    p.Polygon(pts);
    return p;
}

// Petal centres lie at 0.55 * r with radius 0.48 * r, so the flower reaches 1.03 * r. The petals
// stop short of the centre and leave a small gap there, which callers cover with a middle circle.
Path Flower(float cx, float cy, float r, int petals) {
    Path p;
    for (int i = 0; i < petals; ++i) {
        float a = 2 * kPi * float(i) / petals - kPi * 0.5f;
        p.Circle(cx + std::cos(a) * r * 0.55f, cy + std::sin(a) * r * 0.55f, r * 0.48f);
    }
    return p;
}

// ---- body geometry ----

Path Head() {
    return SymmetricShape(kAxis, {{{300, 104}, {352, 109}, {396, 136}, {420, 188}, {425, 248}, {417, 304},
                                   {394, 350}, {352, 385}, {300, 399}}});
}

Path Ears() {
    Path p;
    p.Append(RotatedEllipse(424, 276, 15, 23, 0.15f));
    p.Append(RotatedEllipse(176, 276, 15, 23, -0.15f));
    return p;
}

// Runs from y = 350 to 460, overlapping both the head, which ends at 399, and the torso, which
// starts at 436, so no gap can open at either end.
Path Neck() {
    Path p;
    p.RoundRect(279, 350, 42, 110, 12);
    return p;
}

namespace {
// Starts and ends on the axis so that the mirrored half joins up. TorsoX picks points from this
// list by position, so adding or removing any means adjusting its offsets too.
const std::vector<Vec2> kTorsoRightHalf = {{300, 436}, {346, 439}, {378, 451}, {387, 480}, {383, 530}, {371, 585},
                                           {361, 625}, {371, 676}, {387, 726}, {391, 770}, {374, 802}, {300, 810}};
}

Path Torso() { return SymmetricShape(kAxis, {kTorsoRightHalf}); }

namespace {
const Vec2 kArm[3] = {{376, 462}, {408, 613}, {431, 756}};
}

// Gives a point on the arm's centre line, with t = 0 at the shoulder and 1 at the wrist; other
// values are clamped. Each half of t covers one straight segment: t = 0.25 on the right arm is
// (392, 537.5), halfway to the elbow. The drawn arm is a smooth curve, so between the three joints
// this is an approximation.
Vec2 ArmPoint(float t, bool right) {
    t = std::clamp(t, 0.f, 1.f);
    Vec2 p = t < 0.5f ? Lerp(kArm[0], kArm[1], t * 2) : Lerp(kArm[1], kArm[2], t * 2 - 1);
    if (!right) p.x = 2 * kAxis - p.x;
    return p;
}

// Falls from 20 to 13, half of the first and last stroke widths (40 and 26) used in Arm. Change
// the two together.
float ArmHalfWidth(float t) { return 20.f - 7.f * std::clamp(t, 0.f, 1.f); }

Path Arm(bool right) {
    Path line;
    line.SmoothLine({kArm[0], kArm[1], kArm[2]});
    Path arm = VarStroke(line, {40, 34, 30, 26}, true);
    return right ? arm : Mirror(arm);
}

// Placed by hand to continue the arm, whose centre line ends at (431, 756). It has to be moved
// when kArm changes.
Path Hand(bool right) {
    Path h = RotatedEllipse(436, 784, 16, 23, -0.12f);
    // Thumb on the inner side.
    h.Append(RotatedEllipse(424, 774, 7, 11, 0.5f));
    return right ? h : Mirror(h);
}

namespace {
// Right leg outline: outer edge and inner edge from top to ankle.
const std::vector<Vec2> kLegOuter = {{389, 740}, {387, 820}, {376, 920}, {365, 1010}, {369, 1090}, {361, 1180},
                                     {351, 1266}};
const std::vector<Vec2> kLegInner = {{300, 790}, {306, 880}, {314, 960}, {318, 1010}, {314, 1090}, {318, 1180},
                                     {323, 1266}};
}  // namespace

namespace {
// Finds the x of an edge at height y by sampling its spline and interpolating between the two
// samples around y. The control points must be in order of growing y, since the first sample at or
// below y wins. Heights outside the edge give the x of the nearest end. Between samples (370, 500)
// and (372, 510), y = 505 gives 371.
float EdgeX(const std::vector<Vec2>& controls, float y) {
    std::vector<Vec2> pts = Spline(controls, false);
    if (y <= pts.front().y) return pts.front().x;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (pts[i].y >= y) {
            // The lower bound keeps the division finite where two samples share almost the same
            // height.
            float t = (y - pts[i - 1].y) / std::max(pts[i].y - pts[i - 1].y, 1e-3f);
            return pts[i - 1].x + (pts[i].x - pts[i - 1].x) * t;
        }
    return pts.back().x;
}
}  // namespace

float LegOuterX(float y) { return EdgeX(kLegOuter, y); }
float LegInnerX(float y) { return EdgeX(kLegInner, y); }
float TorsoX(float y) {
    // Keeps only the side, from {387, 480} to {391, 770}. The shoulder and the bottom run mostly
    // sideways and would not give one useful x per height. Outside that range the end values hold.
    std::vector<Vec2> side(kTorsoRightHalf.begin() + 3, kTorsoRightHalf.end() - 2);
    return EdgeX(side, y);
}

Path Leg(bool right) {
    std::vector<Vec2> pts = Spline(kLegOuter, false);
    std::vector<Vec2> inner = Spline(kLegInner, false);
    // The inner edge is added from the ankle up, so the contour runs down one side and back up the
    // other without crossing itself.
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) pts.push_back(*it);
    Path p;
    p.AddContour(pts, true);
    return right ? p : Mirror(p);
}

Path Foot(bool right) {
    Path p;
    // Starts at y = 1248, 18 px above the end of the leg, so leg and foot overlap and read as one
    // shape.
    p.SmoothPolygon({{322, 1248}, {352, 1248}, {359, 1282}, {357, 1310}, {338, 1321}, {317, 1311}, {315, 1282}});
    return right ? p : Mirror(p);
}

Path Legs() {
    Path p;
    p.Append(Leg(true)).Append(Leg(false)).Append(Foot(true)).Append(Foot(false));
    return p;
}

// Arms and hands stay separate contours in one path, which lets a caller outline them together
// without lines at the wrists.
Path Arms() {
    Path p;
    p.Append(Arm(true)).Append(Arm(false)).Append(Hand(true)).Append(Hand(false));
    return p;
}

// ---- body ----

void DrawBody(Canvas& c, const Look& look) {
    Color skin = look.skin;
    Color line = Mix(Shade(skin, -0.45f), Rgb(0x9A5A5A), 0.3f);
    Path body;
    // All parts go into one path so that a single outline follows their union; outlining them one
    // by one would draw lines across the shoulders, hips and ankles.
    body.Append(Torso()).Append(Neck()).Append(Arms()).Append(Legs());
    Outlined(c, body, Solid(skin), line, 3.f);
    // Soft shadow under the chin and along the inner arms.
    Path neck = Neck();
    Path chinShadow;
    chinShadow.Ellipse(300, 392, 48, 30);
    // The shadow spans y = 362 to 422, but the head painted later covers it down to the chin, so
    // only a strip on the neck remains.
    c.Fill(chinShadow, WithAlpha(Shade(skin, -0.3f), 0.35f), &neck);
    // Knees and collarbones, faint.
    for (bool right : {true, false}) {
        float s = right ? 1.f : -1.f;
        Path knee;
        knee.SmoothLine({{kAxis + s * 30, 1020}, {kAxis + s * 41, 1028}, {kAxis + s * 52, 1020}});
        c.Fill(Stroke(knee, 2.f), WithAlpha(line, 0.35f));
        Path collar;
        collar.SmoothLine({{kAxis + s * 14, 458}, {kAxis + s * 34, 462}, {kAxis + s * 52, 458}});
        c.Fill(Stroke(collar, 2.f), WithAlpha(line, 0.3f));
    }
    // Modest underwear: a camisole and shorts.
    Color under = Mix(look.main, kWhite, 0.55f);
    Path cami = SymmetricShape(kAxis, {{{300, 492}, {330, 484}, {356, 470}}, {{372, 486}, {380, 540}, {368, 600}, {360, 640}, {300, 644}}});
    Path torso = Torso();
    // Clipping to the torso keeps the camisole from spilling past the waist, and draws its outline
    // along the body's side.
    Outlined(c, cami, Solid(under), LineOf(under), 2.5f, &torso);
    for (bool right : {true, false}) {
        float s = right ? 1.f : -1.f;
        Path strap;
        strap.MoveTo(kAxis + s * 52, 476).LineTo(kAxis + s * 60, 446);
        c.Fill(Stroke(strap, 4.f), LineOf(under));
    }
    // The shorts reach below the torso's lower end at 810, so the clip must include the legs as
    // well.
    Path shorts = SymmetricShape(kAxis, {{{300, 690}, {372, 688}}, {{386, 728}, {392, 772}, {384, 812}}, {{312, 826}, {300, 808}}});
    Path legsAndTorso;
    legsAndTorso.Append(Torso()).Append(Legs());
    Outlined(c, shorts, Solid(under), LineOf(under), 2.5f, &legsAndTorso);
    Path bow = Heart(300, 700, 6);
    c.Fill(bow, Shade(under, -0.25f));

    // Ears behind the head, then the head with its own outline over the neck.
    Outlined(c, Ears(), Solid(skin), line, 3.f);
    // The inner ear lines must be drawn after the ears, which would cover them, and before the
    // head, which hides the inner part of the ears.
    for (bool right : {true, false}) {
        Path inner;
        inner.SmoothLine({{427, 265}, {432, 278}, {426, 290}});
        c.Fill(Stroke(right ? inner : Mirror(inner), 2.5f), WithAlpha(line, 0.5f));
    }
    // Painting the head last hides the top of the neck and gives the chin its own line across it.
    Outlined(c, Head(), Solid(skin), line, 3.f);
    // A tiny nose.
    Path nose;
    nose.SmoothLine({{303, 305}, {306, 310}, {301, 313}});
    c.Fill(Stroke(nose, 2.5f), WithAlpha(line, 0.55f));
}

// ---- face ----

void DrawMakeup(Canvas& c, const Look& look) {
    const Color blushes[] = {Rgb(0xFF8FAB), Rgb(0xFF9E8A), Rgb(0xF7A1C4), Rgb(0xFFB08A), Rgb(0xF38BA0)};
    // The blush colour cycles through 5 and the style through 8, so the pair repeats only after 40
    // variants. Variant 11 gives style 3 with colour 1.
    Color blush = WithAlpha(blushes[std::size_t(look.variant) % std::size(blushes)], 0.75f);
    int v = look.variant % 8;
    // Special looks always get the sparkles of style 4, but keep the blush colour of their own
    // variant.
    if (look.special) v = 4;
    auto bothCheeks = [&](float rx, float ry, Color col) {
        SoftEllipse(c, 386, 320, rx, ry, col);
        SoftEllipse(c, 214, 320, rx, ry, col);
    };
    switch (v) {
        case 0: bothCheeks(30, 16, blush); break;
        case 1: {
            bothCheeks(28, 15, blush);
            for (float s : {1.f, -1.f})
                for (int i = 0; i < 3; ++i) {
                    float x = kAxis + s * (74 + i * 11);
                    Path hatch;
                    // Both cheeks slant the same way, since only the x position is mirrored: 374,
                    // 385, 396 on the right and 226, 215, 204 on the left.
                    hatch.MoveTo(x + 4, 312).LineTo(x - 4, 326);
                    c.Fill(Stroke(hatch, 2.5f), WithAlpha(Shade(blush, -0.3f), 0.8f));
                }
            break;
        }
        case 2: {
            bothCheeks(26, 13, WithAlpha(blush, 0.5f));
            Color freckle = WithAlpha(Rgb(0xB07A5A), 0.7f);
            const Vec2 dots[] = {{378, 306}, {390, 312}, {372, 318}, {386, 322}, {398, 304}};
            for (Vec2 d : dots) {
                Path f;
                f.Circle(d.x, d.y, 2.6f);
                c.Fill(f.WithMirror(kAxis), freckle);
            }
            break;
        }
        case 3: {
            bothCheeks(27, 14, blush);
            // Drawn on one cheek only, unlike the sparkles and freckles, which go through
            // WithMirror.
            Outlined(c, Heart(392, 318, 11), Rgb(0xFF6F9A), 2.f);
            break;
        }
        case 4: {
            bothCheeks(27, 14, blush);
            Color gold = look.special ? Rgb(0xFFD86A) : Rgb(0xFFE7A0);
            c.Fill(Sparkle(396, 304, 10).WithMirror(kAxis), gold);
            c.Fill(Sparkle(380, 318, 5).WithMirror(kAxis), WithAlpha(kWhite, 0.9f));
            break;
        }
        case 5: {
            // Eyeshadow sits under the eye layer, above the lid.
            Color shadow = WithAlpha(look.main, 0.6f);
            // Centred 14 px above the eye so that it shows above the lid once the eye layer covers
            // its lower part.
            SoftEllipse(c, kEyeX, kEyeY - 14, 36, 20, shadow);
            SoftEllipse(c, 2 * kAxis - kEyeX, kEyeY - 14, 36, 20, shadow);
            bothCheeks(26, 13, WithAlpha(blush, 0.6f));
            break;
        }
        case 6: bothCheeks(36, 22, WithAlpha(blush, 0.9f)); break;
        default: {
            bothCheeks(28, 15, blush);
            Path mole;
            mole.Circle(378, 338, 3);
            c.Fill(mole, WithAlpha(Rgb(0x7A5050), 0.8f));
            break;
        }
    }
}

void DrawBrows(Canvas& c, const Look& look) {
    const Color browColors[] = {Rgb(0x7A5440), Rgb(0x9C6E50), Rgb(0x5E4650), Rgb(0xB8845C), Rgb(0x8A6A8A),
                                Rgb(0xC0906A)};
    // Colour changes every second variant and shape every one: variant 7 takes shape 1 and colour
    // 3. A special look overrides only the colour.
    Color col = browColors[std::size_t(look.variant / 2) % std::size(browColors)];
    if (look.special) col = Rgb(0xB08A60);
    int v = look.variant % 6;
    for (bool right : {true, false}) {
        Path p;
        switch (v) {
            case 0: p.SmoothLine({{330, 222}, {354, 210}, {382, 214}}); break;
            case 1: p.SmoothLine({{330, 218}, {356, 215}, {380, 217}}); break;
            case 2: p.SmoothLine({{332, 214}, {356, 198}, {382, 206}}); break;
            case 3: p.SmoothLine({{330, 224}, {356, 212}, {382, 204}}); break;
            case 4: break;
            default: p.SmoothLine({{330, 208}, {356, 214}, {382, 222}}); break;
        }
        // Style 4 has no line to stroke, since its path stays empty. It gets two short ellipses in
        // place of a brow.
        Path brow = v == 4 ? Path{} : VarStroke(p, {5, 8, 4}, true);
        if (v == 4) {
            brow.Ellipse(346, 214, 9, 6);
            brow.Ellipse(362, 212, 9, 6);
        }
        c.Fill(right ? brow : Mirror(brow), col);
    }
}

namespace {

// One eye at (cx, cy); `mirror` flips the lash shape for the left eye, highlights stay put
// so both eyes catch the same light.
void DrawOneEye(Canvas& c, float cx, float cy, bool mirror, int v, Color iris, bool special) {
    float s = mirror ? -1.f : 1.f;
    // Maps offsets given for the right eye, where positive dx points outwards, to canvas points.
    // On the left eye dx is flipped, so one set of numbers serves both.
    auto P = [&](float dx, float dy) { return Vec2{cx + s * dx, cy + dy}; };
    if (v == 1) {  // happy closed
        Path arc;
        arc.SmoothLine({P(-24, 4), P(0, -12), P(24, 4)});
        c.Fill(VarStroke(arc, {4, 7, 4}, true), kInk);
        return;
    }
    // The half-closed style lowers the top of the visible area from 26 to 8 px above the centre.
    // White, iris, pupil and highlights are all clipped to it, so the lid needs no shape of its
    // own.
    float openTop = v == 4 ? -8.f : -26.f;
    Path sclera;
    if (v == 6) sclera.SmoothPolygon({P(-28, 0), P(-10, -24), P(14, -26), P(28, -6), P(18, 18), P(-6, 24), P(-24, 14)});
    else sclera.Ellipse(cx, cy, 25, 28);
    Path open = Box(cx - 40, cy + openTop, cx + 40, cy + 40);
    c.Fill(sclera, kWhite, &open);
    float ir = v == 2 ? 21.f : 18.5f;
    Path irisP;
    // The iris sits 1 px outwards and 3 px below the centre, and is taller than wide: 18.5 by
    // about 22.6 px. The pupil shares the sideways shift so the two stay aligned.
    irisP.Ellipse(cx + s * 1, cy + 3, ir, ir * 1.22f);
    Color dark = Shade(iris, -0.55f), light = Shade(iris, 0.35f);
    // Dark at the top and light at the bottom, which looks like the shade of the lid.
    c.Fill(irisP, VerticalGradient(dark, light, cy - 22, cy + 26), &open);
    Path ring = Stroke(irisP, 2.5f);
    c.Fill(ring, WithAlpha(dark, 0.8f), &open);
    if (v == 3) {
        c.Fill(Heart(cx + s * 1, cy + 4, 11), Rgb(0xFF5C8A), &open);
    } else {
        Path pupil;
        pupil.Ellipse(cx + s * 1, cy + 5, 8.5f, 11.5f);
        c.Fill(pupil, Shade(iris, -0.8f), &open);
    }
    // Highlights.
    if (v == 2 || special) {
        // Offsets here use cx directly and not P, so the highlight is at the upper left in both
        // eyes. Going through P would mirror it.
        c.Fill(Sparkle(cx - 7, cy - 6, 11), kWhite, &open);
    } else {
        Path h1;
        h1.Circle(cx - 7, cy - 7, 6.5f);
        c.Fill(h1, kWhite, &open);
    }
    Path h2;
    h2.Circle(cx + 7, cy + 11, 3.2f);
    c.Fill(h2, WithAlpha(kWhite, 0.9f), &open);
    // Upper lash line with a flick at the outer corner.
    Path lash;
    if (v == 4) lash.SmoothLine({P(-27, -4), P(0, -10), P(27, -6)});
    else lash.SmoothLine({P(-28, -6), P(-12, -25), P(8, -29), P(26, -16)});
    // Drawn after the eyeball and without the clip, so that it covers the straight cut along the
    // top of the opening.
    c.Fill(VarStroke(lash, {3.5f, 7, 7, 4}, true), kInk);
    Path flick;
    // Starts near the outer end of the lash line, which lies about 10 px lower in the half-closed
    // style, hence the two sets of heights.
    flick.SmoothLine({P(22, v == 4 ? -7 : -18), P(31, v == 4 ? -12 : -26), P(35, v == 4 ? -16 : -31)});
    c.Fill(TaperStroke(flick, 5, 1.2f, true), kInk);
    if (v == 6) {
        Path flick2;
        flick2.SmoothLine({P(14, -26), P(20, -34), P(24, -39)});
        c.Fill(TaperStroke(flick2, 4, 1, true), kInk);
    }
    Path lower;
    lower.SmoothLine({P(-8, 27), P(6, 28), P(18, 22)});
    c.Fill(TaperStroke(lower, 2.5f, 1.f, true), WithAlpha(kInk, 0.6f));
}

}  // namespace

void DrawEyes(Canvas& c, const Look& look) {
    int v = look.variant % 7;
    // The right eye is drawn open in style 0 and the left one closed in style 1. DrawOneEye
    // therefore never receives 5.
    if (v == 5) {  // wink
        DrawOneEye(c, kEyeX, kEyeY, false, 0, look.iris, look.special);
        DrawOneEye(c, 2 * kAxis - kEyeX, kEyeY, true, 1, look.iris, look.special);
        return;
    }
    DrawOneEye(c, kEyeX, kEyeY, false, v, look.iris, look.special);
    DrawOneEye(c, 2 * kAxis - kEyeX, kEyeY, true, v, look.iris, look.special);
}

void DrawMouth(Canvas& c, const Look& look) {
    const Color lipColors[] = {Rgb(0xD9607A), Rgb(0xE0708A), Rgb(0xC85070), Rgb(0xE86A6A), Rgb(0xD070A0)};
    // Colour changes every third variant and shape every one: variant 10 draws shape 2 in colour
    // 3.
    Color lip = lipColors[std::size_t(look.variant / 3) % std::size(lipColors)];
    const float y = 343;
    Color dark = Rgb(0xA8405A);
    switch (look.variant % 8) {
        case 0: {
            Path p;
            p.SmoothLine({{286, y - 3}, {300, y + 5}, {314, y - 3}});
            c.Fill(Stroke(p, 4.f), lip);
            break;
        }
        case 1: {
            Path m;
            m.MoveTo(281, y - 5).LineTo(319, y - 5).QuadTo(317, y + 18, 300, y + 19).QuadTo(283, y + 18, 281, y - 5).Close();
            Outlined(c, m, Solid(dark), Shade(dark, -0.3f), 2.f);
            Path tongue;
            tongue.Ellipse(300, y + 13, 10, 6);
            // Clipping to the mouth cuts off whatever part of the tongue would reach past its
            // lower edge.
            c.Fill(tongue, Rgb(0xFF8FA3), &m);
            break;
        }
        case 2: {
            Path w;
            w.SmoothLine({{283, y - 4}, {291, y + 4}, {300, y - 2}, {309, y + 4}, {317, y - 4}});
            c.Fill(Stroke(w, 3.5f), lip);
            break;
        }
        case 3: {
            Path o;
            o.Ellipse(300, y + 3, 7, 9);
            Outlined(c, o, Solid(dark), Shade(dark, -0.3f), 2.f);
            break;
        }
        case 4: {
            Path m;
            m.MoveTo(283, y - 6).LineTo(317, y - 6).QuadTo(315, y + 16, 300, y + 17).QuadTo(285, y + 16, 283, y - 6).Close();
            Outlined(c, m, Solid(dark), Shade(dark, -0.3f), 2.f);
            Path tooth;
            tooth.RoundRect(302, y - 5, 8, 7, 2);
            c.Fill(tooth, kWhite, &m);
            break;
        }
        case 5: {
            Path p;
            p.SmoothLine({{287, y - 2}, {300, y + 4}, {313, y - 2}});
            Path tongue;
            tongue.Ellipse(304, y + 6, 6, 7);
            // The tongue goes first so that the lip line drawn next crosses its upper part and it
            // seems to hang out from under it.
            Outlined(c, tongue, Solid(Rgb(0xFF8FA3)), lip, 1.8f);
            c.Fill(Stroke(p, 3.5f), lip);
            break;
        }
        case 6: {
            Path lips;
            lips.SmoothPolygon({{284, y}, {292, y - 6}, {300, y - 3}, {308, y - 6}, {316, y}, {300, y + 8}});
            Outlined(c, lips, Solid(lip), Shade(lip, -0.3f), 1.8f);
            Path gloss;
            gloss.Ellipse(305, y + 2, 4, 2);
            c.Fill(gloss, WithAlpha(kWhite, 0.8f));
            break;
        }
        default: {
            Path p;
            p.SmoothLine({{294, y - 7}, {302, y - 3}, {296, y + 1}, {303, y + 5}, {295, y + 9}});
            c.Fill(Stroke(p, 3.f), lip);
            break;
        }
    }
}

// ---- hair ----

namespace {

// The glossy ring of light across the crown.
void HairShine(Canvas& c, const Path& hair, float ringY) {
    Path band;
    band.SmoothLine({{196, ringY + 26}, {240, ringY + 2}, {300, ringY - 6}, {360, ringY + 2}, {404, ringY + 26}});
    // Clipped to the hair, because the band spans x = 196 to 404 whatever the shape of the cap.
    c.Fill(VarStroke(band, {4, 12, 14, 12, 4}, true), WithAlpha(kWhite, 0.45f), &hair);
}

// A fringe of pointed locks from the right temple to the left: curved sides, sharp tips.
std::vector<Vec2> PointedFringe(float xRight, float xLeft, int locks, float notchY, const std::vector<float>& tipY) {
    // Each lock is two cubic curves, notch to tip and tip to notch, sampled at 13 points each. For
    // the call with xRight 420, xLeft 180 and 6 locks, the first lock spans 420 to 380. `locks`
    // must be positive and `tipY` not empty; short tip lists repeat.
    std::vector<Vec2> pts;
    auto cubic = [&](Vec2 a, Vec2 c1, Vec2 c2, Vec2 b) {
        for (int i = 0; i <= 12; ++i) {
            float t = float(i) / 12, u = 1 - t;
            pts.push_back(a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t));
        }
    };
    for (int i = 0; i < locks; ++i) {
        float x0 = xRight + (xLeft - xRight) * float(i) / locks;
        float x1 = xRight + (xLeft - xRight) * float(i + 1) / locks;
        float mid = (x0 + x1) * 0.5f;
        // Tips lean away from the face in proportion to their distance from the axis. A lock
        // centred at 400 leans 12 px, so its tip is at x = 412.
        float lean = (mid - kAxis) * 0.12f;
        float ty = tipY[std::size_t(i) % tipY.size()];
        // The two outermost notches sit 20 px lower, so that the fringe runs into the side hair at
        // the temples.
        float ny0 = i == 0 ? notchY + 20 : notchY, ny1 = i == locks - 1 ? notchY + 20 : notchY;
        Vec2 tip{mid + lean, ty};
        // Convex sides that leave the notch steeply and meet in a sharp tip.
        cubic({x0, ny0}, {x0, ny0 + (ty - ny0) * 0.6f}, {tip.x + (x0 - tip.x) * 0.35f, ty - 22}, tip);
        cubic(tip, {tip.x + (x1 - tip.x) * 0.35f, ty - 22}, {x1, ny1 + (ty - ny1) * 0.6f}, {x1, ny1});
    }
    return pts;
}

// Traces one closed contour: up the left side, over the crown, down the right, then back along the
// fringe to the left. The fringe must therefore run right to left, or the contour would cross
// itself. Pass `smooth` as false for a pointed fringe, because a spline through its points would
// round the tips.
Path HairCap(const std::vector<Vec2>& fringeRightToLeft, float sideY, bool smooth = true) {
    // Crown over the head, down both sides to sideY, then along the fringe.
    std::vector<Vec2> pts;
    std::vector<Vec2> crown = Spline({{150, sideY}, {146, 220}, {168, 140}, {228, 94}, {300, 82}, {372, 94},
                                      {432, 140}, {454, 220}, {450, sideY}},
                                     false);
    pts = crown;
    // Inner side up to the temple, then the fringe, then down the other side.
    std::vector<Vec2> fr = smooth ? Spline(fringeRightToLeft, false) : fringeRightToLeft;
    std::vector<Vec2> right = {{436, sideY + 4}, {426, sideY - 20}};
    for (Vec2 p : right) pts.push_back(p);
    for (Vec2 p : fr) pts.push_back(p);
    // These two points mirror the pair on the right side (426 and 436), in reverse order, and
    // closing the path joins them to the start at x = 150.
    pts.push_back({174, sideY - 20});
    pts.push_back({164, sideY + 4});
    Path p;
    p.AddContour(pts, true);
    return p;
}

void FillHair(Canvas& c, const Path& shape, Color col, const Path* clip = nullptr) {
    // The gradient is fixed to canvas heights 90 to 700, not to the shape, so separate pieces such
    // as tails and buns match in shade at the same height.
    Outlined(c, shape, VerticalGradient(Shade(col, 0.12f), Shade(col, -0.12f), 90, 700), LineOf(col), 3.5f, clip);
}

void Strands(Canvas& c, const Path& within, Color col, const std::vector<std::vector<Vec2>>& lines) {
    for (const auto& l : lines) {
        Path s;
        s.SmoothLine(l);
        // Clipped to the hair piece, so strand lines may be sketched roughly without marking what
        // lies outside it.
        c.Fill(TaperStroke(s, 3.f, 1.f, true), WithAlpha(Shade(col, -0.4f), 0.5f), &within);
    }
}

}  // namespace

void DrawBackHair(Canvas& c, const Look& look) {
    Color col = look.hair;
    int v = look.variant % 7;
    Path mass;
    // The round mass behind the head is common to all styles. Long hair, bob, waves and buns
    // append to it before filling, so it shares one outline with them; tails and braids are filled
    // separately on top and keep their own line.
    mass.Ellipse(300, 226, 146, 142);
    switch (v) {
        case 0: {  // long straight
            mass.Append(SymmetricShape(kAxis, {{{300, 120}, {420, 150}, {452, 260}, {458, 420}, {456, 600}},
                                               {{460, 690}, {432, 676}, {410, 700}, {386, 682}, {300, 690}}}));
            FillHair(c, mass, col);
            Strands(c, mass, col, {{{420, 330}, {430, 480}, {436, 650}}, {{180, 330}, {170, 480}, {164, 650}}});
            break;
        }
        case 1: {  // twin tails with ties
            FillHair(c, mass, col);
            for (bool right : {true, false}) {
                Path line;
                line.SmoothLine({{432, 196}, {488, 290}, {500, 450}, {480, 620}, {446, 760}});
                Path tail = VarStroke(line, {56, 92, 84, 60, 12}, true);
                if (!right) tail = Mirror(tail);
                FillHair(c, tail, col);
                // The left strands are written out as mirrored numbers, x becoming 600 - x (470
                // and 130), because Strands takes plain points and not a path.
                Strands(c, tail, col, {right ? std::vector<Vec2>{{470, 280}, {484, 440}, {462, 640}}
                                             : std::vector<Vec2>{{130, 280}, {116, 440}, {138, 640}}});
                Path tie;
                tie.Circle(430, 196, 20);
                // The tie comes after the tail and covers the place where it leaves the head.
                Outlined(c, right ? tie : Mirror(tie), look.main, 3.f);
            }
            break;
        }
        case 2: {  // high ponytail swinging to the right
            FillHair(c, mass, col);
            Path line;
            line.SmoothLine({{380, 100}, {470, 150}, {500, 300}, {484, 470}, {440, 620}});
            Path tail = VarStroke(line, {60, 96, 80, 50, 10}, true);
            FillHair(c, tail, col);
            Strands(c, tail, col, {{{460, 170}, {486, 320}, {462, 520}}});
            Path tie;
            tie.Ellipse(388, 104, 18, 14);
            Outlined(c, tie, look.main, 3.f);
            break;
        }
        case 3: {  // bob to the chin
            mass.Append(SymmetricShape(kAxis, {{{300, 120}, {426, 160}, {450, 300}, {448, 400}},
                                               {{430, 424}, {380, 410}, {300, 414}}}));
            FillHair(c, mass, col);
            break;
        }
        case 4: {  // long waves
            std::vector<Vec2> side;
            side.push_back({300, 120});
            side.push_back({424, 150});
            for (int i = 0; i <= 8; ++i) {
                float y = 260 + i * 68.f;
                // Odd points swing out and even ones in, while the whole edge drifts 2 px outwards
                // per step: i = 1 gives x = 476 and i = 2 gives 454. The last point is at y = 804,
                // just above the tips that follow.
                side.push_back({456 + ((i % 2) ? 18.f : -6.f) + i * 2.f, y});
            }
            mass.Append(SymmetricShape(kAxis, {side, {{470, 830}, {440, 808}, {404, 832}, {370, 812}, {300, 822}}}));
            FillHair(c, mass, col);
            Strands(c, mass, col, {{{430, 320}, {452, 520}, {440, 760}}, {{170, 320}, {148, 520}, {160, 760}}});
            break;
        }
        case 5: {  // two braids
            FillHair(c, mass, col);
            for (bool right : {true, false}) {
                Path braid;
                for (int i = 0; i < 8; ++i) {
                    // Eight ellipses 60 px high at a pitch of 50 overlap by 10 px, so they join
                    // into one bumpy braid. The half width shrinks from 30 to 18.8 on the way
                    // down.
                    float y = 330 + i * 50.f, r = 30.f - i * 1.6f;
                    braid.Ellipse(438 + i * 1.5f, y, r, 30);
                }
                FillHair(c, right ? braid : Mirror(braid), col);
                Path tie;
                tie.Ellipse(449, 726, 16, 10);
                Outlined(c, right ? tie : Mirror(tie), look.main, 2.5f);
                // Here the symmetry axis is the braid's own centre at x = 449, not the doll's. The
                // left tuft comes from Mirror afterwards.
                Path tuft = SymmetricShape(449, {{{449, 732}, {462, 750}, {458, 780}, {449, 790}}});
                FillHair(c, right ? tuft : Mirror(tuft), col);
            }
            break;
        }
        default: {  // buns on top
            mass.Append(SymmetricShape(kAxis, {{{300, 120}, {430, 170}, {448, 330}, {440, 380}},
                                               {{404, 392}, {300, 396}}}));
            FillHair(c, mass, col);
            for (bool right : {true, false}) {
                Path bun;
                bun.Circle(404, 104, 52);
                // Filled after the mass, so the buns lie on top of it with a complete outline.
                FillHair(c, right ? bun : Mirror(bun), col);
                Strands(c, right ? bun : Mirror(bun), col,
                        {right ? std::vector<Vec2>{{380, 92}, {400, 76}, {424, 92}, {412, 118}}
                               : std::vector<Vec2>{{220, 92}, {200, 76}, {176, 92}, {188, 118}}});
            }
            break;
        }
    }
}

void DrawFrontHair(Canvas& c, const Look& look) {
    Color col = look.hair;
    int v = look.variant % 6;
    Path cap;
    switch (v) {
        case 0:  // blunt bangs with side locks
            cap = HairCap({{414, 210}, {380, 214}, {340, 210}, {300, 214}, {260, 210}, {220, 214}, {186, 210}}, 300);
            for (bool right : {true, false}) {
                Path line;
                line.SmoothLine({{428, 205}, {433, 300}, {432, 396}});
                Path lock = VarStroke(line, {30, 30, 26}, true);
                // The lock is appended to the cap before filling, so no outline separates the two
                // where they overlap.
                cap.Append(right ? lock : Mirror(lock));
            }
            break;
        case 1:  // side-swept
            cap = HairCap({{416, 236}, {392, 226}, {360, 216}, {330, 196}, {290, 178}, {250, 168}, {210, 176}, {188, 200}}, 290);
            break;
        case 2:  // curtain bangs parted in the middle
            cap = HairCap({{418, 250}, {400, 210}, {360, 168}, {318, 140}, {300, 136}, {282, 140}, {240, 168}, {200, 210}, {182, 250}},
                          320);
            break;
        case 3: {  // choppy points
            // The fringe is already a dense curve with sharp tips, so it goes in with smoothing
            // off.
            cap = HairCap(PointedFringe(420, 180, 6, 196, {238, 226, 236, 228, 222, 240}), 300, false);
            break;
        }
        case 4: {  // choppy with long face-framing locks
            cap = HairCap(PointedFringe(420, 180, 5, 194, {236, 224, 240, 226, 234}), 300, false);
            for (bool right : {true, false}) {
                Path line;
                line.SmoothLine({{426, 200}, {438, 300}, {434, 420}, {420, 470}});
                Path lock = VarStroke(line, {34, 32, 22, 6}, true);
                cap.Append(right ? lock : Mirror(lock));
            }
            break;
        }
        default:  // rounded fluffy fringe
            cap = HairCap({{420, 232}, {404, 200}, {380, 218}, {360, 196}, {334, 214}, {300, 196}, {266, 214}, {240, 196},
                           {220, 218}, {196, 200}, {180, 232}},
                          285);
            break;
    }
    // The order counts: strands and shine are drawn on the finished fill, and both are clipped to
    // the cap, so the same lines suit every style even where the fringe ends higher.
    FillHair(c, cap, col);
    Strands(c, cap, col,
            {{{300, 96}, {330, 140}, {352, 200}}, {{300, 96}, {270, 140}, {248, 200}}, {{340, 100}, {400, 150}, {420, 220}},
             {{260, 100}, {200, 150}, {180, 220}}});
    HairShine(c, cap, 128);
}

void DrawItem(Canvas& c, int slot, const std::string& id) {
    Look look = LookFor(slot, id);
    if (slot == 16) {
        // The default body of every suit is the fairest skin; the others step through tones.
        int tone = id == "1.16.3" ? 0 : id == "16.16.1" ? 2 : (look.variant + 1) % 8;
        // The tone replaces whatever skin LookFor chose, and must be set before the painter runs.
        // For other ids it is one past the variant, wrapped at 8: variant 3 gives tone 4 and
        // variant 7 gives tone 0.
        look.skin = SkinColor(tone);
    }
    DrawItem(c, slot, look);
}

// Takes the look as it is, so the skin rule for slot 16 applies only when drawing by id. A slot
// outside 1 to 18 leaves the canvas untouched.
void DrawItem(Canvas& c, int slot, const Look& look) {
    switch (slot) {
        case 1: DrawHeaddress(c, look); break;
        case 2: DrawFrontHair(c, look); break;
        case 3: DrawMakeup(c, look); break;
        case 4: DrawBrows(c, look); break;
        case 5: DrawEyes(c, look); break;
        case 6: DrawMouth(c, look); break;
        case 7: DrawNeck(c, look); break;
        case 8: DrawBag(c, look); break;
        case 9: DrawCoat(c, look); break;
        case 10: DrawDress(c, look); break;
        case 11: DrawShirt(c, look); break;
        case 12: DrawSkirt(c, look); break;
        case 13: DrawShoes(c, look); break;
        case 14: DrawTrousers(c, look); break;
        case 15: DrawSocks(c, look); break;
        case 16: DrawBody(c, look); break;
        case 17: DrawBackHair(c, look); break;
        case 18: DrawWings(c, look); break;
        default: break;
    }
}

}  // namespace art::doll
