/*
 * Paints the shared interface art from shapes and gradients and returns it as named sprites, each
 * drawn on a canvas of its own and some with borders for stretching. Two further drawers paint on
 * a canvas the caller supplies: the patterned backdrop and a round doll portrait. Coordinates are
 * pixels with y growing downward, mostly literals tied to the canvas size, so a size and its
 * drawing have to change together. Shapes are painted back to front, so the order of the fills
 * decides what covers what.
 */
#include "tools/assetgen/ui.h"

#include <cmath>
#include <functional>
#include <string>

#include "tools/assetgen/doll.h"
#include "tools/assetgen/look.h"

namespace art::ui {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kWhite = Rgb(0xFFFFFF);
using doll::Box;
using doll::Heart;
using doll::Outlined;
using doll::Sparkle;
using doll::Star;

// Runs `draw` at once on a fresh canvas and turns the result into a sprite, so the callback isn't
// needed after the return. Borders are in the order left, bottom, right, top; without them the
// sprite carries none.
AtlasSprite Make(const std::string& name, int w, int h, const std::function<void(Canvas&)>& draw,
                 std::optional<std::array<int, 4>> borders = std::nullopt) {
    Canvas c(w, h);
    draw(c);
    AtlasSprite s = WholeSprite(name, c.ToImage());
    s.borders = borders;
    return s;
}

// A glossy pill: darker rim, body colour, a soft light band on the upper half.
void Pill(Canvas& c, float w, float h, Color col) {
    // The shadow starts 4 pixels below the body and ends 6 below it (86 against 80 at height 88),
    // so painting it first leaves just a thin edge showing underneath.
    Path shadow;
    shadow.RoundRect(4, 8, w - 8, h - 10, (h - 10) * 0.5f);
    c.Fill(shadow, WithAlpha(Shade(col, -0.5f), 0.35f));
    Path body;
    body.RoundRect(4, 4, w - 8, h - 12, (h - 12) * 0.5f);
    Outlined(c, body, VerticalGradient(Shade(col, 0.25f), col, 4, h - 8), Shade(col, -0.35f), 3.f);
    Path gloss;
    gloss.RoundRect(18, 10, w - 36, (h - 12) * 0.34f, (h - 12) * 0.17f);
    c.Fill(gloss, WithAlpha(kWhite, 0.45f));
}

// The 3-pixel inset leaves room for the rim inside the canvas: size 64 gives radius 29. The symbol
// has to be filled after this call, or the disc would cover it.
void Badge(Canvas& c, float size, Color col) {
    Path circle;
    circle.Circle(size * 0.5f, size * 0.5f, size * 0.5f - 3);
    Outlined(c, circle, VerticalGradient(Shade(col, 0.2f), col, 0, size), Shade(col, -0.4f), 3.f);
}

// `d` mirrors the x offsets about cx, so both directions share one outline. With cx 36, s 40 and
// left set, the tip is at x 14 and the tail at 58.
Path Arrow(float cx, float cy, float s, bool left) {
    float d = left ? -1.f : 1.f;
    Path p;
    p.Polygon({{cx + d * s * 0.55f, cy}, {cx - d * s * 0.1f, cy - s * 0.5f}, {cx - d * s * 0.1f, cy - s * 0.2f},
               {cx - d * s * 0.55f, cy - s * 0.2f}, {cx - d * s * 0.55f, cy + s * 0.2f}, {cx - d * s * 0.1f, cy + s * 0.2f},
               {cx - d * s * 0.1f, cy + s * 0.5f}});
    return p;
}

// Returns the stroke's outline as a fillable path. At (32, 34) with s 40 the line runs (16, 34),
// (28, 46), (50, 20) and is 7.2 wide.
Path Check(float cx, float cy, float s) {
    Path line;
    line.MoveTo(cx - s * 0.4f, cy).LineTo(cx - s * 0.1f, cy + s * 0.3f).LineTo(cx + s * 0.45f, cy - s * 0.35f);
    return Stroke(line, s * 0.18f);
}

Path Cross(float cx, float cy, float s) {
    Path line;
    line.MoveTo(cx - s * 0.3f, cy - s * 0.3f).LineTo(cx + s * 0.3f, cy + s * 0.3f);
    Path p = Stroke(line, s * 0.16f);
    Path other;
    other.MoveTo(cx + s * 0.3f, cy - s * 0.3f).LineTo(cx - s * 0.3f, cy + s * 0.3f);
    p.Append(Stroke(other, s * 0.16f));
    return p;
}

// The right head sits 0.1 s higher than the left, and the beam rises by the same amount, so both
// stems come out equally long. Each stem overlaps its head by 0.04 s, which leaves no gap between
// them.
Path Note(float cx, float cy, float s) {
    Path p;
    p.Ellipse(cx - s * 0.22f, cy + s * 0.25f, s * 0.16f, s * 0.12f);
    p.Ellipse(cx + s * 0.22f, cy + s * 0.15f, s * 0.16f, s * 0.12f);
    p.Append(Box(cx - s * 0.1f, cy - s * 0.35f, cx - s * 0.04f, cy + s * 0.25f));
    p.Append(Box(cx + s * 0.34f, cy - s * 0.45f, cx + s * 0.4f, cy + s * 0.15f));
    p.Polygon({{cx - s * 0.1f, cy - s * 0.35f}, {cx + s * 0.4f, cy - s * 0.45f}, {cx + s * 0.4f, cy - s * 0.3f},
               {cx - s * 0.1f, cy - s * 0.2f}});
    return p;
}

// The lucky-draw disc: seven sectors centred on the prize angles of the wheel (degrees
// anticlockwise from the top, as the panel places its prizes), in alternating pastels.
void DrawWheelDisc(Canvas& c) {
    const float centres[] = {0, 51, 105, 154, 209, 259, 306};
    const int n = 7;
    const float cx = 256, cy = 256, r = 246;
    // Turns an anticlockwise angle from the top into a point: sine is subtracted from x, so 90
    // degrees lands on the left, and cosine from y because y grows downward.
    auto at = [&](float deg, float radius) {
        const float a = deg * kPi / 180.f;
        return Vec2{cx - radius * std::sin(a), cy - radius * std::cos(a)};
    };
    // One colour per entry of `centres`. The list is also a ring: the last sector touches the
    // first, so those two must differ as well as the neighbours in between.
    const std::uint32_t fills[] = {0xFFE3EE, 0xFFF6D8, 0xE6F3FF, 0xFFE3EE, 0xEAF8E6, 0xF1E8FF, 0xFFF6D8};
    for (int i = 0; i < n; ++i) {
        // Sector edges lie halfway between neighbouring centres, so the widths are uneven. The
        // first and last entries need a full turn added or taken off: for i = 0, prev is 306 - 360
        // = -54, giving -27 to 25.5; for i = 6, next is 360, giving 282.5 to 333, which is the
        // same edge as -27.
        const float prev = centres[(i + n - 1) % n] - (i == 0 ? 360.f : 0.f);
        const float next = centres[(i + 1) % n] + (i == n - 1 ? 360.f : 0.f);
        const float from = (prev + centres[i]) * 0.5f, to = (centres[i] + next) * 0.5f;
        std::vector<Vec2> pts{{cx, cy}};
        // Steps of 2 degrees keep the straight pieces within about 0.04 pixel of the true arc. The
        // end angle is added separately because the loop may stop short of it, and the next sector
        // starts exactly there.
        for (float d = from; d < to; d += 2.f) pts.push_back(at(d, r));
        pts.push_back(at(to, r));
        Path sector;
        sector.Polygon(pts);
        c.Fill(sector, Rgb(fills[i]));
    }
    Path rim;
    rim.Circle(cx, cy, r);
    c.Fill(Stroke(rim, 10.f), Rgb(0xF4A6C2));
    Path inner;
    inner.Circle(cx, cy, r - 14);
    c.Fill(Stroke(inner, 3.f), WithAlpha(kWhite, 0.9f));
}

// Soft light rays from the centre, for behind the wheel.
void DrawWheelRays(Canvas& c) {
    const float cx = 256, cy = 256;
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * float(i) / 16;
        // Half the width of a ray in radians. A ray spans 0.18 of the 0.39 between ray centres, so
        // the translucent wedges meet only at the middle and don't double up.
        const float w = 0.09f;
        Path ray;
        ray.Polygon({{cx, cy},
                     {cx + 256 * std::sin(a - w), cy - 256 * std::cos(a - w)},
                     {cx + 256 * std::sin(a + w), cy - 256 * std::cos(a + w)}});
        // Only the outer ring shows past the disc, so the rays stay strong out to the tips.
        c.Fill(ray, RadialGradient(WithAlpha(Rgb(0xFFE9A0), 0.95f), WithAlpha(Rgb(0xFFD070), 0.2f), cx, cy, 256));
    }
}

}  // namespace

// Builds the sprites afresh on each call. The numbered names come from the loops below, so
// changing a loop's range changes which names exist.
std::vector<AtlasSprite> CommonSprites() {
    std::vector<AtlasSprite> out;
    const std::pair<const char*, std::uint32_t> buttons[] = {
        {"button_pink", 0xF7A0BE}, {"button_blue", 0x9CCCF2}, {"button_green", 0xA6DDB0},
        {"button_yellow", 0xFFD978}, {"button_purple", 0xC4A8F0}, {"button_grey", 0xC8C4CC}};
    // `hex = hex` copies the value into the lambda, as a structured binding can't be captured
    // directly in C++17. The side borders of 44 hold the round ends, which finish at 4 + 38 = 42,
    // so stretching widens just the straight middle.
    for (auto [name, hex] : buttons)
        out.push_back(Make(name, 200, 88, [hex = hex](Canvas& c) { Pill(c, 200, 88, Rgb(hex)); },
                           std::array<int, 4>{44, 40, 44, 40}));
    out.push_back(Make("panel", 240, 240, [](Canvas& c) {
        Path shadow;
        shadow.RoundRect(6, 12, 228, 222, 48);
        c.Fill(shadow, WithAlpha(Rgb(0x9A7090), 0.25f));
        Path frame;
        // The corners curve until 6 + 48 = 54, inside the 64-pixel borders, so they keep their
        // shape when the panel is stretched. A larger radius needs larger borders.
        frame.RoundRect(6, 6, 228, 222, 48);
        Outlined(c, frame, Solid(Rgb(0xFFF8FB)), Rgb(0xF4A6C2), 10.f);
        Path inner;
        inner.RoundRect(22, 22, 196, 190, 34);
        c.Fill(Stroke(inner, 3.f), WithAlpha(Rgb(0xF9CFE0), 0.9f));
    }, std::array<int, 4>{64, 64, 64, 64}));
    out.push_back(Make("panel_title", 320, 96, [](Canvas& c) {
        Path tails;
        // The tails go down first so that the band hides their inner ends, from x 36 to 60. The
        // 90-pixel side borders take in the tails and the band's corners, leaving 140 pixels to
        // stretch.
        tails.Polygon({{4, 30}, {60, 30}, {60, 86}, {4, 86}, {24, 58}});
        tails.Polygon({{316, 30}, {260, 30}, {260, 86}, {316, 86}, {296, 58}});
        Outlined(c, tails, Rgb(0xE7849F), 3.f);
        Path band;
        band.RoundRect(36, 10, 248, 66, 20);
        Outlined(c, band, VerticalGradient(Rgb(0xFFB8CE), Rgb(0xF58FAF), 10, 76), Rgb(0xC86080), 3.5f);
    }, std::array<int, 4>{90, 30, 90, 30}));
    out.push_back(Make("tab_on", 160, 72, [](Canvas& c) {
        Path tab;
        // The shape runs to y 94 on a canvas 72 high, so its lower corners and bottom outline are
        // cut off and the tab ends in a flat, open edge.
        tab.RoundRect(4, 4, 152, 90, 26);
        Path clip = Box(0, 0, 160, 72);
        Outlined(c, tab, VerticalGradient(Rgb(0xFFC6D8), Rgb(0xF7A0BE), 0, 72), Rgb(0xD07090), 3.f, &clip);
    }, std::array<int, 4>{36, 12, 36, 34}));
    out.push_back(Make("tab_off", 160, 72, [](Canvas& c) {
        Path tab;
        // Starts 8 pixels lower than the selected tab on a canvas of the same size, so swapping
        // the two sprites makes the tab seem to rise without moving its box.
        tab.RoundRect(4, 12, 152, 90, 26);
        Path clip = Box(0, 0, 160, 72);
        Outlined(c, tab, VerticalGradient(Rgb(0xFFF3F7), Rgb(0xF3E2EA), 0, 72), Rgb(0xD8B0C4), 3.f, &clip);
    }, std::array<int, 4>{36, 12, 36, 34}));
    out.push_back(Make("cell", 140, 140, [](Canvas& c) {
        Path card;
        card.RoundRect(5, 5, 130, 130, 28);
        Outlined(c, card, VerticalGradient(Rgb(0xFFFFFF), Rgb(0xFBEFF5), 0, 140), Rgb(0xEBC3D6), 4.f);
    }, std::array<int, 4>{36, 36, 36, 36}));
    out.push_back(Make("cell_selected", 140, 140, [](Canvas& c) {
        Path card;
        // Same inset and radius as the plain cell, with a thicker outline, so one can replace the
        // other in place.
        card.RoundRect(5, 5, 130, 130, 28);
        Outlined(c, card, VerticalGradient(Rgb(0xFFF6D8), Rgb(0xFFE6F0), 0, 140), Rgb(0xF58FAF), 7.f);
    }, std::array<int, 4>{36, 36, 36, 36}));
    out.push_back(Make("select_frame", 140, 140, [](Canvas& c) {
        Path card;
        card.RoundRect(4, 4, 132, 132, 30);
        // Fills just the stroke, leaving the middle transparent so that whatever lies under the
        // frame stays visible.
        c.Fill(Stroke(card, 7.f), Rgb(0xFF8FB4));
    }, std::array<int, 4>{36, 36, 36, 36}));
    out.push_back(Make("toast", 240, 72, [](Canvas& c) {
        Path pill;
        pill.RoundRect(2, 2, 236, 68, 34);
        c.Fill(pill, WithAlpha(Rgb(0x4A3A4A), 0.8f));
    }, std::array<int, 4>{36, 34, 36, 34}));
    out.push_back(Make("lock", 64, 64, [](Canvas& c) {
        Path shackle;
        shackle.MoveTo(20, 32).LineTo(20, 22).CubicTo(20, 6, 44, 6, 44, 22).LineTo(44, 32);
        // Two strokes of one line make an outlined bar: the 4-wide light one leaves 2.5 pixels of
        // the dark one on either side. The body, painted next, hides the lower ends.
        c.Fill(Stroke(shackle, 9.f), Rgb(0x8A7A90));
        c.Fill(Stroke(shackle, 4.f), Rgb(0xC8BCD0));
        Path body;
        body.RoundRect(10, 28, 44, 32, 9);
        Outlined(c, body, VerticalGradient(Rgb(0xFFE08A), Rgb(0xF6B84A), 28, 60), Rgb(0xB07A2A), 3.f);
        Path hole;
        hole.Circle(32, 42, 5);
        hole.Append(Box(30, 42, 34, 52));
        c.Fill(hole, Rgb(0x8A5A2A));
    }));
    out.push_back(Make("ad", 64, 64, [](Canvas& c) {
        Badge(c, 64, Rgb(0xFF8A7A));
        Path play;
        play.Polygon({{26, 18}, {48, 32}, {26, 46}});
        Outlined(c, play, kWhite, 1.f);
    }));
    out.push_back(Make("red_dot", 32, 32, [](Canvas& c) {
        Path dot;
        dot.Circle(16, 16, 13);
        Outlined(c, dot, Solid(Rgb(0xFF4F64)), kWhite, 3.f);
    }));
    out.push_back(Make("close", 72, 72, [](Canvas& c) {
        Badge(c, 72, Rgb(0xF58FAF));
        c.Fill(Cross(36, 36, 48), kWhite);
    }));
    out.push_back(Make("back", 72, 72, [](Canvas& c) {
        Badge(c, 72, Rgb(0x9CCCF2));
        c.Fill(Arrow(36, 36, 40, true), kWhite);
    }));
    out.push_back(Make("check", 64, 64, [](Canvas& c) {
        Badge(c, 64, Rgb(0x8CD49A));
        c.Fill(Check(32, 34, 40), kWhite);
    }));
    out.push_back(Make("star", 64, 64, [](Canvas& c) {
        Outlined(c, Star(32, 34, 29, 13), VerticalGradient(Rgb(0xFFF2A0), Rgb(0xFFC04A), 4, 60), Rgb(0xC8903A), 3.f);
    }));
    out.push_back(Make("coin", 64, 64, [](Canvas& c) {
        Path coin;
        coin.Circle(32, 32, 28);
        // The gradient's centre sits up and left of the coin's own, which puts the highlight
        // there.
        Outlined(c, coin, RadialGradient(Rgb(0xFFF0A0), Rgb(0xF6C04A), 24, 24, 36), Rgb(0xB8862E), 3.f);
        Path inner;
        inner.Circle(32, 32, 18);
        c.Fill(Stroke(inner, 3.f), WithAlpha(Rgb(0xD8A040), 0.8f));
        c.Fill(Star(32, 33, 11, 5), Rgb(0xFFF6C8));
    }));
    out.push_back(Make("heart", 64, 64, [](Canvas& c) {
        Outlined(c, Heart(32, 30, 27), RadialGradient(Rgb(0xFFB8CC), Rgb(0xFF5F8A), 24, 20, 40), Rgb(0xC8405F), 3.f);
        Path shine;
        shine.Ellipse(22, 20, 6, 4);
        c.Fill(shine, WithAlpha(kWhite, 0.75f));
    }));
    out.push_back(Make("honour", 64, 64, [](Canvas& c) {
        Path ribbon;
        ribbon.Polygon({{20, 4}, {32, 4}, {40, 30}, {28, 30}});
        ribbon.Polygon({{44, 4}, {32, 4}, {24, 30}, {36, 30}});
        c.Fill(ribbon, Rgb(0x9CCCF2));
        Path medal;
        medal.Circle(32, 42, 19);
        // Painted after the ribbon, so the medal covers the lower ends of its strips.
        Outlined(c, medal, RadialGradient(Rgb(0xFFF0A0), Rgb(0xF6C04A), 26, 36, 24), Rgb(0xB8862E), 3.f);
        c.Fill(Star(32, 43, 10, 4.5f), Rgb(0xFFF6C8));
    }));
    const std::uint32_t medals[] = {0xF6C04A, 0xC8CCD8, 0xE0A070};
    // Colours count from 0 but names from 1: i = 0 gives medal_1 with one bar, i = 2 gives medal_3
    // with three.
    for (int i = 0; i < 3; ++i)
        out.push_back(Make("medal_" + std::to_string(i + 1), 64, 64, [hex = medals[i], i](Canvas& c) {
            Path medal;
            medal.Circle(32, 32, 28);
            Outlined(c, medal, RadialGradient(Shade(Rgb(hex), 0.5f), Rgb(hex), 24, 24, 36), Shade(Rgb(hex), -0.45f), 3.f);
            Path digit;
            // A simple numeral: one, two or three bars.
            for (int k = 0; k <= i; ++k) digit.RoundRect(22, 20 + k * 9.f - i * 4.5f, 20, 6, 3);
            c.Fill(digit, kWhite);
        }));
    out.push_back(Make("arrow_left", 64, 64, [](Canvas& c) {
        Badge(c, 64, Rgb(0xC4A8F0));
        c.Fill(Arrow(32, 32, 36, true), kWhite);
    }));
    out.push_back(Make("arrow_right", 64, 64, [](Canvas& c) {
        Badge(c, 64, Rgb(0xC4A8F0));
        c.Fill(Arrow(32, 32, 36, false), kWhite);
    }));
    out.push_back(Make("music_on", 72, 72, [](Canvas& c) {
        Badge(c, 72, Rgb(0xA6DDB0));
        c.Fill(Note(36, 36, 44), kWhite);
    }));
    out.push_back(Make("music_off", 72, 72, [](Canvas& c) {
        Badge(c, 72, Rgb(0xC8C4CC));
        c.Fill(Note(36, 36, 44), kWhite);
        // Drawn last so that it crosses the same note as in music_on.
        Path slash;
        slash.MoveTo(18, 54).LineTo(54, 18);
        c.Fill(Stroke(slash, 7.f), Rgb(0xFF5F7A));
    }));
    out.push_back(Make("camera", 72, 72, [](Canvas& c) {
        Badge(c, 72, Rgb(0xFFD978));
        Path body;
        body.RoundRect(16, 26, 40, 28, 7);
        body.RoundRect(28, 20, 16, 10, 3);
        c.Fill(body, kWhite);
        Path lens;
        lens.Circle(36, 40, 8);
        c.Fill(lens, Rgb(0xF6B84A));
    }));
    out.push_back(Make("trash", 72, 72, [](Canvas& c) {
        Badge(c, 72, Rgb(0xC8C4CC));
        Path can;
        can.Polygon({{24, 28}, {48, 28}, {45, 54}, {27, 54}});
        can.RoundRect(20, 21, 32, 6, 3);
        can.RoundRect(31, 16, 10, 6, 3);
        c.Fill(can, kWhite);
    }));
    out.push_back(Make("trash_open", 72, 72, [](Canvas& c) {
        Badge(c, 72, Rgb(0xFF7A8A));
        Path can;
        can.Polygon({{24, 30}, {48, 30}, {45, 56}, {27, 56}});
        c.Fill(can, kWhite);
        Path lid;
        lid.RoundRect(20, 20, 32, 6, 3);
        // Turns the lid by half a radian, about 29 degrees, around a point near its left end,
        // which stays in place like a hinge.
        c.Fill(lid.Transformed(Affine::Rotate(-0.5f, {22, 24})), kWhite);
    }));
    // The pointing hand, `dy` pixels down (the pressed frame sits lower).
    const auto drawHand = [](Canvas& c, float dy) {
        Path hand;
        hand.RoundRect(34, 8 + dy, 18, 52, 9);
        hand.RoundRect(30, 40 + dy, 46, 44, 18);
        hand.RoundRect(50, 34 + dy, 14, 28, 7);
        hand.RoundRect(62, 38 + dy, 14, 26, 7);
        hand.Append(Path{}.Ellipse(28, 58 + dy, 10, 16));
        Outlined(c, hand, Solid(Rgb(0xFFE6D6)), Rgb(0xB88070), 3.5f);
    };
    out.push_back(Make("hand", 96, 96, [drawHand](Canvas& c) {
        drawHand(c, 0);
        Path cuff;
        cuff.RoundRect(32, 80, 42, 14, 5);
        Outlined(c, cuff, Rgb(0x9CCCF2), 2.5f);
    }));
    // Flip-book frames: the wheel's lights blink between star and star_dim, the wishing
    // stage's sparkle grows and fades over sparkle_0..3, the hint hand presses (hand_press).
    out.push_back(Make("star_dim", 64, 64, [](Canvas& c) {
        // Must keep the same star shape and position as `star`, or the blinking light would appear
        // to jump.
        Outlined(c, Star(32, 34, 29, 13), VerticalGradient(Rgb(0xD8CBA8), Rgb(0xB09A70), 4, 60), Rgb(0x8A7450), 3.f);
    }));
    for (int i = 0; i < 4; ++i)
        out.push_back(Make("sparkle_" + std::to_string(i), 96, 96, [i](Canvas& c) {
            // Over the four frames the radius runs 14, 24, 34, 44 while the alpha falls 1, 0.8,
            // 0.6, 0.4. A fifth frame would have radius 54 and overrun the 48 pixels from centre
            // to edge.
            const float r = 14.f + 10.f * static_cast<float>(i);
            c.Fill(Star(48, 48, r, r * 0.22f, 4, 0.4f * static_cast<float>(i)),
                   WithAlpha(Rgb(0xFFF6C8), 1.f - 0.2f * static_cast<float>(i)));
        }));
    out.push_back(Make("hand_press", 96, 96, [drawHand](Canvas& c) {
        Path ring;
        // Centred on the fingertip: the finger is 18 wide from x 34, so its middle is 43, and its
        // top is 8 + 4 = 12. Changing the hand's offset below means moving the ring too.
        ring.Circle(43, 12, 11);
        c.Fill(Stroke(ring, 3.f), WithAlpha(Rgb(0xF58FAF), 0.8f));
        drawHand(c, 4);
    }));
    out.push_back(Make("slider_bar", 120, 24, [](Canvas& c) {
        Path bar;
        bar.RoundRect(2, 4, 116, 16, 8);
        Outlined(c, bar, Solid(Rgb(0xF3E2EA)), Rgb(0xD8B0C4), 2.5f);
    }, std::array<int, 4>{12, 8, 12, 8}));
    out.push_back(Make("slider_fill", 120, 24, [](Canvas& c) {
        Path bar;
        // The same rectangle as slider_bar, with the same borders, so at equal size the fill lies
        // exactly over the bar.
        bar.RoundRect(2, 4, 116, 16, 8);
        Outlined(c, bar, VerticalGradient(Rgb(0xFFC6D8), Rgb(0xF58FAF), 4, 20), Rgb(0xD07090), 2.5f);
    }, std::array<int, 4>{12, 8, 12, 8}));
    out.push_back(Make("slider_knob", 48, 48, [](Canvas& c) {
        Path knob;
        knob.Circle(24, 24, 20);
        Outlined(c, knob, RadialGradient(kWhite, Rgb(0xFBE0EA), 18, 18, 26), Rgb(0xF58FAF), 4.f);
    }));
    out.push_back(Make("cell_shade", 140, 140, [](Canvas& c) {
        // A plain card of the cell's shape, tinted by the image (lock overlays).
        Path card;
        // Has to follow the cell's inset and radius, or the overlay's edge would no longer match
        // the card beneath.
        card.RoundRect(5, 5, 130, 130, 28);
        c.Fill(card, kWhite);
    }, std::array<int, 4>{36, 36, 36, 36}));
    out.push_back(Make("gear", 64, 64, [](Canvas& c) {
        // Settings: a cog, so it reads apart from the medals of the achievements.
        std::vector<Vec2> rim;
        // Points go in pairs, two at radius 28 and then two at 20, so 32 points make eight
        // flat-topped teeth. For i = 0 and 1 the tooth top spans about 5.6 to 16.9 degrees.
        for (int i = 0; i < 32; ++i) {
            const float a = 2 * kPi * (float(i) + 0.5f) / 32;
            const float r = (i / 2) % 2 ? 20.f : 28.f;
            rim.push_back({32 + r * std::sin(a), 32 - r * std::cos(a)});
        }
        Path cog;
        cog.Polygon(rim);
        cog.Hole().Circle(32, 32, 9);
        Outlined(c, cog, VerticalGradient(Rgb(0xD8E8F8), Rgb(0x9CB8DA), 4, 60), Rgb(0x5A7398), 3.f);
    }));
    out.push_back(Make("sparkles", 64, 64, [](Canvas& c) {
        // Stage effects: a burst of sparkles, apart from the wishing star.
        Outlined(c, Sparkle(26, 36, 22), Solid(Rgb(0xFFF3A0)), Rgb(0xD8A03A), 2.5f);
        Outlined(c, Sparkle(48, 16, 12), Solid(Rgb(0xCDEBFF)), Rgb(0x6AA8D8), 2.f);
        Outlined(c, Sparkle(50, 48, 9), Solid(Rgb(0xFFC4D8)), Rgb(0xD0708F), 2.f);
    }));
    // The disc and the rays both have the centre (256, 256) written into them, so these canvases
    // must stay 512 square.
    out.push_back(Make("wheel_disc", 512, 512, [](Canvas& c) { DrawWheelDisc(c); }));
    out.push_back(Make("wheel_rays", 512, 512, [](Canvas& c) { DrawWheelRays(c); }));
    out.push_back(Make("gift", 72, 72, [](Canvas& c) {
        Path box;
        box.RoundRect(12, 30, 48, 36, 6);
        Outlined(c, box, Rgb(0xC4A8F0), 3.f);
        Path lid;
        lid.RoundRect(8, 22, 56, 14, 5);
        Outlined(c, lid, Rgb(0xB090E8), 3.f);
        // Painted after the box and the lid so that the ribbon runs unbroken over both; the bow
        // then covers its upper end.
        c.Fill(Box(32, 22, 40, 66), Rgb(0xFF8FB0));
        Path bow;
        bow.Ellipse(26, 16, 10, 7);
        bow.Ellipse(46, 16, 10, 7);
        Outlined(c, bow, Rgb(0xFF8FB0), 2.5f);
    }));
    return out;
}

void DrawBackground(Canvas& c) {
    c.Fill(Box(0, 0, kBackgroundW, kBackgroundH), VerticalGradient(Rgb(0xFFEAF2), Rgb(0xE8E4FF), 0, kBackgroundH));
    // The fixed seed repeats the same pattern on each run. Position and size come from one
    // sequence, so adding, dropping or reordering a draw shifts the shapes that follow.
    Rng rng(20240611u);
    for (int i = 0; i < 36; ++i) {
        float x = rng.Uniform(0, kBackgroundW), y = rng.Uniform(0, kBackgroundH);
        // Every third shape is a heart, making 12 hearts and 24 dots. Centres may fall anywhere on
        // the canvas, so shapes near an edge are cut by it.
        if (i % 3 == 0) c.Fill(Heart(x, y, rng.Uniform(8, 16)), WithAlpha(kWhite, 0.5f));
        else {
            Path dot;
            dot.Circle(x, y, rng.Uniform(3, 8));
            c.Fill(dot, WithAlpha(kWhite, 0.55f));
        }
    }
}

// Paints a portrait for the zero-based `n`: a pastel disc, the doll scaled over it, then a trim to
// the circle and a white ring. It sets the canvas transform and leaves it at identity, so a
// caller's own transform is lost.
void DrawHead(Canvas& c, int n) {
    const float cx = kHeadSize * 0.5f, r = kHeadSize * 0.5f - 4;
    Path disc;
    disc.Circle(cx, cx, r);
    c.Fill(disc, VerticalGradient(Shade(Pastel(n * 5 + 1), 0.5f), Pastel(n * 5 + 1), 0, kHeadSize));
    // The doll's head, framed from brow to chin.
    float s = 0.42f;
    // Moves the doll's point (300, 262) to the origin, shrinks around it, then places it 6 pixels
    // below the middle. A point 100 higher on the doll ends 42 pixels above that spot. Scaling
    // first would shift the framing.
    c.xf = Affine::Translate(-300, -262).Then(Affine::Scale(s, s)).Then(Affine::Translate(cx, cx + 6));
    std::string k = std::to_string(n + 1);
    Look body = LookFor(16, "16." + k);
    body.skin = SkinColor(n % 5);
    // The calls run from back to front: item 17 goes behind the body, and item 2, coming last,
    // lies over the rest.
    doll::DrawItem(c, 17, "17." + k);
    doll::DrawBody(c, body);
    doll::DrawItem(c, 3, "3." + k);
    doll::DrawItem(c, 4, "4." + k);
    // Odd `n` uses its own number and even `n` falls back to the first: n = 3 gives "5.4", n = 4
    // gives "5.1".
    doll::DrawItem(c, 5, "5." + std::to_string(n % 2 ? n + 1 : 1));
    doll::DrawItem(c, 6, "6." + k);
    doll::DrawItem(c, 2, "2." + k);
    // The trim and the ring are measured in canvas pixels, so the doll's transform has to be
    // cleared before them.
    c.xf = Affine{};
    // A box with a round hole, used to erase whatever the doll painted beyond the disc. It reaches
    // 4 pixels past the canvas so that the border pixels are fully covered.
    Path outside = Box(-4, -4, kHeadSize + 4, kHeadSize + 4);
    outside.Hole().Circle(cx, cx, r);
    c.Erase(outside);
    // Comes after the erase, which would otherwise cut away the ring's outer half. That half is
    // 2.5 pixels wide and fits the 4-pixel margin left around the disc.
    c.Fill(Stroke(disc, 5.f), kWhite);
}

}  // namespace art::ui
