// Headdresses, neck pieces, bags and wings.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/doll.h"

namespace art::doll {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kWhite = Rgb(0xFFFFFF);
const Color kGold = Rgb(0xF6C85F);

// Returns a reflected copy, so the drawing code can describe one side only and derive the other
// from it.
Path Mirror(const Path& p) { return p.Transformed(Affine::MirrorX(kAxis)); }

// Two loops and two tails, all scaled by s around the knot point. With s = 44 the loops' points
// reach 55 to each side and the tails about 59 down. The tails start 2 pixels across the centre so
// that they overlap there.
Path BowShape(float cx, float cy, float s) {
    Path p;
    p.SmoothPolygon({{cx, cy}, {cx + s * 0.9f, cy - s * 0.75f}, {cx + s * 1.25f, cy - s * 0.1f}, {cx + s * 0.95f, cy + s * 0.65f}});
    p.SmoothPolygon({{cx, cy}, {cx - s * 0.9f, cy - s * 0.75f}, {cx - s * 1.25f, cy - s * 0.1f}, {cx - s * 0.95f, cy + s * 0.65f}});
    p.Polygon({{cx - 2, cy}, {cx + s * 0.2f, cy + s * 1.35f}, {cx + s * 0.6f, cy + s * 1.2f}});
    p.Polygon({{cx + 2, cy}, {cx - s * 0.2f, cy + s * 1.35f}, {cx - s * 0.6f, cy + s * 1.2f}});
    return p;
}

// Loops and tails go down first, then the knot over the point where they meet, then the shine. The
// parts are turned about the same centre, so they stay together at any angle, which is in radians.
void Bow(Canvas& c, float cx, float cy, float s, Color col, float angle = 0) {
    Affine rot = Affine::Rotate(angle, {cx, cy});
    // The line width follows the size but not below 2: s = 44 gives 4.4, while s = 20 or less
    // stays at 2.
    Outlined(c, BowShape(cx, cy, s).Transformed(rot), col, std::max(2.f, s * 0.1f));
    Path knot;
    knot.Ellipse(cx, cy, s * 0.3f, s * 0.34f);
    Outlined(c, knot.Transformed(rot), Shade(col, -0.08f), 2.f);
    // Soft shine on each loop.
    Path shine;
    shine.Ellipse(cx + s * 0.7f, cy - s * 0.3f, s * 0.18f, s * 0.1f);
    c.Fill(shine.Transformed(rot), WithAlpha(kWhite, 0.6f));
}

// A diamond 2r tall and 1.6r wide, so r = 16 gives 32 by 25.6. The shine is a small triangle kept
// inside the upper half.
void Gem(Canvas& c, float cx, float cy, float r, Color col) {
    Path g;
    g.Polygon({{cx, cy - r}, {cx + r * 0.8f, cy}, {cx, cy + r}, {cx - r * 0.8f, cy}});
    Outlined(c, g, col, 2.f);
    Path shine;
    shine.Polygon({{cx - r * 0.15f, cy - r * 0.6f}, {cx + r * 0.3f, cy - r * 0.1f}, {cx - r * 0.15f, cy}});
    c.Fill(shine, WithAlpha(kWhite, 0.7f));
}

// A point on the crown of the hair, angle in radians (-pi/2 is the top).
Vec2 Crown(float angle, float grow = 0) {
    // The hair is treated as an ellipse centred at y = 212, and grow widens both radii. The top is
    // at y = 80; with grow = -14 it moves down to 94, which sets a band into the hair instead of
    // on its edge.
    return {kAxis + (152 + grow) * std::cos(angle), 212 + (132 + grow) * std::sin(angle)};
}

}  // namespace

// ---- headdress ----

void DrawHeaddress(Canvas& c, const Look& look) {
    // Special looks get only the last two pieces: variant 4 gives 6 and variant 5 gives 7.
    // Ordinary looks run through all eight, so they can reach the tiara and the crown as well.
    int v = look.special ? 6 + look.variant % 2 : look.variant % 8;
    switch (v) {
        case 0: Bow(c, 392, 108, 44, look.main, 0.3f); break;
        case 1: {  // flower crown
            Path vine;
            std::vector<Vec2> pts;
            // Thirteen points run from the left side (-pi) over the top to the right side (0); i =
            // 6 is the top, at y = 86.
            for (int i = 0; i <= 12; ++i) pts.push_back(Crown(-kPi + kPi * float(i) / 12, -6));
            vine.AddContour(pts, false);
            // The vine goes down before the flowers, which then cover it where they sit.
            c.Fill(Stroke(vine, 8.f), Rgb(0x8CC084));
            for (int i = 0; i <= 8; ++i) {
                // Nine flowers are spread evenly, starting and ending 0.1 radian inside the vine's
                // ends so that they don't hang off them. Number 4 lands on the top.
                Vec2 p = Crown(-kPi + 0.1f + (kPi - 0.2f) * float(i) / 8, -6);
                // Even flowers take the second colour and odd ones the main colour, so both ends
                // match.
                Color col = i % 2 ? look.main : look.second;
                Outlined(c, Flower(p.x, p.y, 30), col, 2.5f);
                Path mid;
                mid.Circle(p.x, p.y, 6);
                c.Fill(mid, Rgb(0xFFD866));
            }
            break;
        }
        case 2: {  // hairband with a side bow
            Path band;
            std::vector<Vec2> pts;
            // The arc runs from -0.95 pi to -0.05 pi, symmetric about the top, and stops a little
            // short of the widest part of the hair.
            for (int i = 0; i <= 16; ++i) pts.push_back(Crown(-kPi * 0.95f + kPi * 0.9f * float(i) / 16, -14));
            band.AddContour(pts, false);
            // Stroke turns the open line into a shape with an area, which Outlined can then fill
            // and edge like any other part.
            Path b = Stroke(band, 16.f);
            Outlined(c, b, look.main, 3.f);
            // -0.3 pi lies to the right of the top, at about y = 115. Both coordinates must come
            // from the same angle and grow, or the bow leaves the band.
            Bow(c, Crown(-kPi * 0.3f, -12).x, Crown(-kPi * 0.3f, -12).y, 30, look.second, 0.5f);
            break;
        }
        case 3: {  // beret
            Path beret;
            beret.Ellipse(314, 104, 138, 46);
            // Turning about the ellipse's own centre tilts the beret without shifting it. The
            // tilted path is kept because the band's fill below needs it too.
            Path tilted = beret.Transformed(Affine::Rotate(0.12f, {314, 104}));
            Outlined(c, tilted, FabricPaint(look), LineOf(look.main), 3.5f);
            Path stem;
            stem.RoundRect(326, 50, 12, 18, 5);
            Outlined(c, stem, look.main, 2.5f);
            Path band;
            band.SmoothLine({{186, 126}, {300, 144}, {434, 132}});
            c.Fill(Stroke(band, 8.f), WithAlpha(Shade(look.main, -0.2f), 0.6f), &tilted);
            break;
        }
        case 4: {  // cat ears
            Path band;
            std::vector<Vec2> pts;
            for (int i = 0; i <= 16; ++i) pts.push_back(Crown(-kPi * 0.95f + kPi * 0.9f * float(i) / 16, -14));
            band.AddContour(pts, false);
            // The ear is described for the right side only; the left one is its mirror image, so
            // changed points move both ears.
            for (bool right : {true, false}) {
                Path ear;
                ear.SmoothPolygon({{364, 96}, {418, 30}, {436, 124}});
                Outlined(c, right ? ear : Mirror(ear), look.main, 3.f);
                Path inner;
                inner.SmoothPolygon({{382, 96}, {414, 54}, {422, 112}});
                c.Fill(right ? inner : Mirror(inner), Mix(look.main, Rgb(0xFF9FB8), 0.6f));
            }
            // The band is built before the ears but drawn after them, so that it covers their
            // lower ends.
            Outlined(c, Stroke(band, 12.f), Shade(look.main, -0.1f), 2.5f);
            break;
        }
        case 5: {  // star and heart clips
            Path star = Star(410, 176, 26, 12);
            Outlined(c, star, look.main, 3.f);
            Path heart = Heart(392, 218, 15);
            Outlined(c, heart, look.second, 2.5f);
            break;
        }
        case 6: {  // tiara
            Path base;
            std::vector<Vec2> pts;
            // The arc covers -0.78 pi to -0.22 pi, centred on the top, and is wider than the
            // peaks, so the band shows on both sides of them.
            for (int i = 0; i <= 10; ++i) pts.push_back(Crown(-kPi * 0.78f + kPi * 0.56f * float(i) / 10, -18));
            base.AddContour(pts, false);
            Path band = Stroke(base, 10.f);
            Path peaks;
            peaks.Polygon({{246, 104}, {272, 56}, {300, 30}, {328, 56}, {354, 104}, {300, 84}});
            Path tiara;
            // Band and peaks are joined into one path so that they share a gradient and are
            // outlined in one call.
            tiara.Append(band).Append(peaks);
            Outlined(c, tiara, VerticalGradient(Rgb(0xFFF0A8), kGold, 30, 110), Shade(kGold, -0.45f), 3.f);
            Gem(c, 300, 66, 16, look.main);
            Gem(c, 268, 84, 9, look.second);
            Gem(c, 332, 84, 9, look.second);
            break;
        }
        default: {  // little crown
            Path crown;
            crown.Polygon({{246, 110}, {240, 40}, {272, 78}, {300, 28}, {328, 78}, {360, 40}, {354, 110}});
            Outlined(c, crown, VerticalGradient(Rgb(0xFFF2B0), kGold, 30, 110), Shade(kGold, -0.45f), 3.5f);
            // One ball sits on each of the three outer tips. The middle tip is higher, at 28
            // instead of 40; comparing x with 300 is exact because the values come straight from
            // this list.
            for (float x : {240.f, 300.f, 360.f}) {
                Path ball;
                ball.Circle(x, x == 300 ? 28.f : 40.f, 8);
                Outlined(c, ball, Rgb(0xFFF6D0), 2.f);
            }
            Gem(c, 300, 86, 14, look.main);
            break;
        }
    }
    // Drawn last so that it lies over the headpiece. Since it depends on special and not on v, an
    // ordinary look with a tiara gets no sparkle.
    if (look.special) c.Fill(Sparkle(440, 80, 14), Rgb(0xFFFFFF));
}

// ---- neck piece ----

void DrawNeck(Canvas& c, const Look& look) {
    // Here special doesn't affect the choice of piece; its one use is to turn the choker's pendant
    // gold.
    int v = look.variant % 7;
    switch (v) {
        case 0: Bow(c, 300, 438, 28, look.main); break;
        case 1: {
            Path choker;
            choker.RoundRect(276, 404, 48, 14, 6);
            Outlined(c, choker, look.main, 2.5f);
            Path pendant = Heart(300, 430, 12);
            Outlined(c, pendant, look.special ? kGold : look.second, 2.f);
            break;
        }
        case 2: {
            for (int i = 0; i <= 14; ++i) {
                float t = float(i) / 14;
                // Fifteen pearls go from 0.08 pi to 0.92 pi. The sine is positive there and y
                // grows downwards, so the string hangs: i = 7 is its lowest pearl, at (300, 498).
                float a = kPi * (0.08f + 0.84f * t);
                Path pearl;
                pearl.Circle(300 + 62 * std::cos(a), 440 + 58 * std::sin(a), 7.5f);
                // The highlight's centre lies 2 left and 4 above the pearl's own centre, which
                // makes the light come from the upper left. It must follow any change to the
                // pearl's position.
                Outlined(c, pearl, RadialGradient(kWhite, Rgb(0xE8DDF0), 300 + 62 * std::cos(a) - 2, 436 + 58 * std::sin(a), 8),
                         Rgb(0xB8A8C8), 1.8f);
            }
            // The gem's top corner is at 510 - 12 = 498, the centre of the lowest pearl, so it
            // seems to hang from it.
            Gem(c, 300, 510, 12, look.main);
            break;
        }
        case 3: {  // scarf with a hanging end
            Path wrap;
            wrap.SmoothPolygon({{262, 412}, {300, 404}, {338, 412}, {346, 440}, {300, 458}, {254, 440}});
            Path tail;
            tail.SmoothPolygon({{318, 440}, {350, 446}, {356, 540}, {360, 590}, {324, 596}, {322, 520}});
            Path scarf;
            // Tail and wrap become one path, so the fabric paint and the outline are applied once
            // to the whole scarf.
            scarf.Append(tail).Append(wrap);
            Outlined(c, scarf, FabricPaint(look), LineOf(look.main), 3.f);
            // Threads at x = 328, 337, 346 and 355 stay within the tail's hem, which spans 324 to
            // 360. They start at 594, close to the hem, so that no gap shows.
            for (int i = 0; i < 4; ++i) {
                Path fringe;
                fringe.MoveTo(328 + i * 9.f, 594).LineTo(328 + i * 9.f, 610);
                c.Fill(Stroke(fringe, 3.f), Shade(look.main, -0.15f));
            }
            break;
        }
        case 4: {  // big collar with a ribbon
            for (bool right : {true, false}) {
                Path collar;
                collar.SmoothPolygon({{300, 500}, {306, 452}, {330, 436}, {378, 448}, {392, 478}, {350, 500}});
                Outlined(c, right ? collar : Mirror(collar), Solid(look.second), LineOf(look.second), 3.f);
            }
            // The bow comes after both collar halves, over the place where they meet in the
            // middle.
            Bow(c, 300, 496, 22, look.main);
            break;
        }
        case 5: {  // frilled collar
            Path ruff;
            // Eleven circles follow the lower half of an ellipse. Neighbours are at most about 16
            // apart with a radius of 16, so they overlap into one scalloped shape.
            for (int i = 0; i <= 10; ++i) {
                float a = kPi * (0.05f + 0.9f * float(i) / 10);
                ruff.Circle(300 + 56 * std::cos(a), 432 + 30 * std::sin(a), 16);
            }
            Outlined(c, ruff, Mix(look.main, kWhite, 0.5f), 2.5f);
            break;
        }
        default: {  // necktie
            Path knot;
            knot.Polygon({{288, 436}, {312, 436}, {308, 458}, {292, 458}});
            Path tie;
            tie.Polygon({{292, 458}, {308, 458}, {318, 580}, {300, 604}, {282, 580}});
            Path all;
            // Knot and blade share the edge from (292, 458) to (308, 458); joining them keeps the
            // tie one piece of fabric.
            all.Append(tie).Append(knot);
            Outlined(c, all, FabricPaint(look), LineOf(look.main), 2.5f);
            break;
        }
    }
}

// ---- bag ----

void DrawBag(Canvas& c, const Look& look) {
    int v = look.variant % 5;
    Color col = look.main;
    Color line = LineOf(col);
    auto strap = [&](Vec2 a, Vec2 b) {
        Path s;
        s.MoveTo(a.x, a.y).LineTo(b.x, b.y);
        c.Fill(Stroke(s, 10.f), line);
        c.Fill(Stroke(s, 6.f), Shade(col, -0.1f));
    };
    switch (v) {
        case 0: {
            // The strap ends at (384, 700), about 31 from the purse's centre and so within its
            // radius of 44.
            strap({244, 446}, {384, 700});
            Path purse;
            purse.Circle(392, 730, 44);
            Outlined(c, purse, FabricPaint(look), line, 3.5f);
            Path flap;
            flap.Ellipse(392, 710, 40, 22);
            Path top = Box(340, 680, 440, 712);
            Outlined(c, flap, Solid(Shade(col, -0.08f)), line, 3.f, &top);
            Path clasp;
            clasp.Circle(392, 714, 7);
            Outlined(c, clasp, look.special ? kGold : look.trim, 2.f);
            break;
        }
        case 1: {  // handbag held in the right hand
            Path handle;
            // The handle's ends are at y = 812 and the body starts at 810, so the body, drawn
            // later, covers them.
            handle.SmoothLine({{418, 812}, {436, 770}, {458, 812}});
            c.Fill(Stroke(handle, 9.f), line);
            c.Fill(Stroke(handle, 5.f), Shade(col, -0.1f));
            Path bag;
            bag.SmoothPolygon({{404, 812}, {472, 812}, {484, 880}, {392, 880}});
            Path body;
            body.Polygon({{406, 810}, {470, 810}, {486, 884}, {390, 884}});
            Outlined(c, body, FabricPaint(look), line, 3.5f);
            Path clasp;
            clasp.RoundRect(430, 820, 16, 12, 4);
            Outlined(c, clasp, kGold, 2.f);
            break;
        }
        case 2: {
            strap({246, 446}, {378, 704});
            Outlined(c, Heart(386, 734, 44), Solid(col), line, 3.5f);
            Path shine;
            shine.Ellipse(366, 716, 10, 6);
            c.Fill(shine, WithAlpha(kWhite, 0.6f));
            break;
        }
        case 3: {  // tote hanging from the shoulder
            // Both straps end at y = 700, 10 below the tote's top edge and inside its sides, so no
            // loose ends show.
            strap({370, 452}, {372, 700});
            strap({392, 458}, {414, 700});
            Path tote;
            tote.RoundRect(350, 690, 86, 96, 12);
            Outlined(c, tote, FabricPaint(look), line, 3.5f);
            Path pocket;
            pocket.RoundRect(366, 730, 54, 34, 8);
            Outlined(c, pocket, Solid(look.second), LineOf(look.second), 2.5f);
            break;
        }
        default: {  // satchel with a flap
            strap({240, 446}, {372, 694});
            Path body;
            body.RoundRect(344, 692, 96, 72, 14);
            Outlined(c, body, FabricPaint(look), line, 3.5f);
            Path flap;
            flap.SmoothPolygon({{344, 694}, {440, 694}, {436, 730}, {392, 744}, {348, 730}});
            Outlined(c, flap, Solid(Shade(col, -0.1f)), line, 3.f);
            Path buckle;
            // The buckle spans y = 730 to 746 and so sits across the flap's lowest point at 744,
            // as if holding it shut.
            buckle.RoundRect(384, 730, 16, 16, 3);
            Outlined(c, buckle, look.special ? kGold : look.trim, 2.f);
            break;
        }
    }
}

// ---- wings ----

void DrawWings(Canvas& c, const Look& look) {
    int v = look.variant % 5;
    Color col = look.main;
    switch (v) {
        case 0: {  // feathered angel wings: two fans of long feathers over a short covert layer
            Color feather = Mix(col, kWhite, 0.65f);
            // Each feather starts near this root and points away from it; only the right wing is
            // built, and WithMirror adds the left.
            Vec2 root{338, 505};
            for (int layer = 0; layer < 2; ++layer) {
                Path wing;
                for (int i = 6; i >= 0; --i) {
                    // The fan opens from -1.0 radian, up and outwards, to 0.62, slightly down.
                    // Feathers shorten on the way: 265 to 145 in the long layer and 160 to 112 in
                    // the covert layer.
                    float a = -1.0f + float(i) * 0.27f;
                    float len = (layer == 0 ? 265.f : 160.f) - float(i) * (layer == 0 ? 20.f : 8.f);
                    Vec2 dir{std::cos(a), std::sin(a)};
                    // With the centre at 0.55 of the length and a half-length of 0.52, a feather
                    // covers 0.03 to 1.07 of len. For 265 that is about 8 to 284 from the root, so
                    // neighbours overlap near it.
                    Vec2 mid = root + dir * (len * 0.55f);
                    Path f;
                    f.Ellipse(mid.x, mid.y, len * 0.52f, layer == 0 ? 22.f : 28.f);
                    wing.Append(f.Transformed(Affine::Rotate(a, mid)));
                }
                Color fill = layer == 0 ? Shade(feather, -0.05f) : Mix(feather, kWhite, 0.4f);
                Outlined(c, wing.WithMirror(kAxis), Solid(fill), LineOf(col), 3.f);
            }
            break;
        }
        case 1: {  // butterfly
            for (bool right : {true, false}) {
                Path upper;
                upper.SmoothPolygon({{320, 520}, {400, 360}, {520, 300}, {580, 360}, {560, 480}, {460, 560}});
                Path lower;
                lower.SmoothPolygon({{320, 560}, {460, 580}, {520, 660}, {480, 780}, {380, 760}});
                Path w;
                w.Append(upper).Append(lower);
                // Both wing parts are mirrored together after they are joined; the gradient centre
                // below has to be switched separately, from 330 to 270.
                if (!right) w = Mirror(w);
                Outlined(c, w, RadialGradient(Mix(col, kWhite, 0.5f), col, right ? 330.f : 270.f, 540, 280),
                         LineOf(col), 3.5f);
                for (Vec2 d : {Vec2{500, 380}, Vec2{450, 460}, Vec2{440, 680}}) {
                    Path spot;
                    // 600 - x reflects about x = 300, so the spot at 500 appears at 100 on the
                    // left wing. It has to agree with the axis Mirror uses.
                    spot.Circle(right ? d.x : 600 - d.x, d.y, 20);
                    Outlined(c, spot, look.second, 2.5f);
                }
            }
            break;
        }
        case 2: {  // fairy wings, translucent
            for (bool right : {true, false}) {
                Path w;
                Path a;
                a.Ellipse(440, 420, 150, 60);
                // Each lobe is turned about its own centre before any mirroring, so the left pair
                // leans the opposite way.
                w.Append(a.Transformed(Affine::Rotate(-0.6f, {440, 420})));
                Path b;
                b.Ellipse(420, 620, 110, 44);
                w.Append(b.Transformed(Affine::Rotate(0.5f, {420, 620})));
                if (!right) w = Mirror(w);
                Outlined(c, w, Solid(WithAlpha(Mix(col, kWhite, 0.4f), 0.7f)), WithAlpha(LineOf(col), 0.9f), 3.f);
                Path vein;
                vein.SmoothLine({{330, 520}, {430, 430}, {540, 330}});
                vein.SmoothLine({{330, 540}, {420, 610}, {490, 680}});
                // The veins are stroked after the see-through wing so that they stay visible on
                // it.
                c.Fill(Stroke(right ? vein : Mirror(vein), 2.f), WithAlpha(LineOf(col), 0.5f));
            }
            break;
        }
        case 3: {  // little bat wings
            Color bat = Mix(col, Rgb(0x7A5A9A), 0.5f);
            std::vector<Vec2> pts = {{320, 500}, {420, 420}, {540, 380}, {520, 460}, {560, 520}, {500, 530},
                                     {510, 600}, {450, 580}, {420, 640}, {380, 580}};
            Path w;
            // Polygon is used instead of the smooth variant to keep the corners of the wing sharp.
            w.Polygon(pts);
            Outlined(c, w.WithMirror(kAxis), bat, 3.5f);
            break;
        }
        default: {  // heart wings, tips towards the back
            for (bool right : {true, false}) {
                Path h = Heart(430, 440, 100);
                // Rotation comes before the mirror, which reverses the tilt on the left. The
                // gradient centres 420 and 180 are the same distance from x = 300.
                Path w = h.Transformed(Affine::Rotate(1.1f, {430, 440}));
                if (!right) w = Mirror(w);
                Outlined(c, w, RadialGradient(Mix(col, kWhite, 0.6f), col, right ? 420.f : 180.f, 430, 170),
                         LineOf(col), 3.5f);
                Path shine = Heart(470, 396, 22).Transformed(Affine::Rotate(1.1f, {470, 396}));
                c.Fill(right ? shine : Mirror(shine), WithAlpha(kWhite, 0.55f));
            }
            break;
        }
    }
    if (look.special) {
        // Seeding from the look keeps the scatter the same from run to run, which a pack compared
        // byte by byte needs. The sparkles are drawn last, over the wings.
        Rng rng(look.seed);
        for (int i = 0; i < 10; ++i)
            c.Fill(Sparkle(rng.Uniform(60, 540), rng.Uniform(320, 760), rng.Uniform(6, 14)), WithAlpha(kGold, 0.95f));
    }
}

}  // namespace art::doll
