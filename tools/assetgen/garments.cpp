// Clothes: shirts, dresses, skirts, trousers, socks, shoes and coats, each fitted to the
// doll's body so the layers stack.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/doll.h"

namespace art::doll {

namespace {

// Paints the doll's garments as vector shapes in frame pixels. Each drawer wraps `look.variant`
// into its number of cuts, builds a silhouette from the body's edge functions or from fixed points
// about x = 300, and passes it to Outlined with the look's fabric or a plain colour. Details
// follow on top, usually clipped to the silhouette inset by the outline width, so the outline
// stays visible. Nothing but the canvas carries over between calls, and later paint covers earlier
// paint, so the order of statements inside a drawer is its stacking order. Many parts are worked
// out for the viewer's right and mirrored.
const Color kWhite = Rgb(0xFFFFFF);

// Reflects x to 600 - x, so a point at 338 lands on 262. The result is the left part alone,
// without the original.
Path Mirror(const Path& p) { return p.Transformed(Affine::MirrorX(kAxis)); }

// A scalloped or straight hem from (x0, y) on the right to the axis, as control points.
std::vector<Vec2> Hem(float xOuter, float y, int scallops, float depth, float sag) {
    std::vector<Vec2> pts;
    // Two steps per scallop, one dipping and one not. Zero scallops still gives two steps, so a
    // straight hem has three points that can carry the sag.
    int n = std::max(scallops, 1) * 2;
    for (int i = 0; i <= n; ++i) {
        float t = float(i) / n;
        float x = xOuter + (kAxis - xOuter) * t;
        // 1.5708 is a quarter turn, so the sag grows from nothing at the outer edge to its full
        // value on the axis. Hem(446, 860, 6, 10, 4) starts at (446, 860) and ends at (300, 864).
        float yy = y + sag * std::sin(t * 1.5708f);
        // Only odd steps dip, and the last index is even, so the hem reaches the axis undipped and
        // the mirrored half meets it at the same height.
        if (scallops > 0 && i % 2 == 1) yy += depth;
        pts.push_back({x, yy});
    }
    return pts;
}

// Soft folds from the waist towards the hem.
void Folds(Canvas& c, const Path& within, Color col, float y0, float y1, float halfTop, float halfBottom, int n) {
    Color line = WithAlpha(Shade(col, -0.35f), 0.35f);
    // Draws n - 1 folds, with t spread evenly between -1 and 1 but never reaching either. An even
    // n puts one fold on the axis: n = 6 gives t = 0 at i = 3, while n = 7 has no centre fold.
    for (int i = 1; i < n; ++i) {
        float t = float(i) / n * 2 - 1;
        // The middle point uses the mean of the two half-widths, so each fold fans out evenly. The
        // clip to `within` lets callers pass heights at or beyond the hem.
        Path f;
        f.SmoothLine({{kAxis + t * halfTop, y0}, {kAxis + t * (halfTop + halfBottom) * 0.5f, (y0 + y1) * 0.5f},
                      {kAxis + t * halfBottom, y1}});
        c.Fill(TaperStroke(f, 0.8f, 3.f, true), line, &within);
    }
}

// A sleeve along the arm from t0 to t1, widths at both ends.
Path Sleeve(bool right, float t0, float t1, float w0, float w1, bool roundEnd = false) {
    std::vector<Vec2> pts;
    // Nine samples follow the arm's bend. From t0 = 0.02 to t1 = 0.32 they lie 0.0375 apart.
    for (int i = 0; i <= 8; ++i) pts.push_back(ArmPoint(t0 + (t1 - t0) * float(i) / 8, right));
    Path line;
    line.AddContour(pts, false);
    Path s = VarStroke(line, {w0, (w0 + w1) * 0.5f, w1}, roundEnd);
    // A round shoulder cap.
    Vec2 top = ArmPoint(t0, right);
    // The radius is half the starting width, so the cap is exactly as broad as the sleeve it
    // closes: 27 for a width of 54.
    s.Circle(top.x, top.y, w0 * 0.5f);
    return s;
}

void Cuff(Canvas& c, bool right, float t, float width, Color col) {
    // The cuff covers the 0.03 of arm before t. Long sleeves end at 0.95 and take a cuff at 0.97,
    // which spans 0.94 to 0.97 and so overlaps the sleeve end; draw the sleeve first or it will
    // cover the cuff.
    Vec2 a = ArmPoint(t - 0.03f, right), b = ArmPoint(t, right);
    Path line;
    line.MoveTo(a.x, a.y).LineTo(b.x, b.y);
    Path cuff = VarStroke(line, {width, width}, false);
    Outlined(c, cuff, col, 2.5f);
}

void Buttons(Canvas& c, float x, float y0, float dy, int n, Color col) {
    // The first button sits at y0 itself and the last at y0 + dy * (n - 1): 510, 44 and 4 give
    // 510, 554, 598 and 642.
    for (int i = 0; i < n; ++i) {
        Path b;
        b.Circle(x, y0 + dy * i, 5.5f);
        Outlined(c, b, col, 1.8f);
    }
}

Path Bow(float cx, float cy, float s) {
    // Two loops, two tails and a knot share one path, so a caller can outline or mirror the whole
    // bow in one go. The size `s` is a scale, not a width: the loops' outer points lie 1.2 * s
    // from the centre and the tails hang to 1.3 * s below it.
    Path p;
    p.SmoothPolygon({{cx, cy}, {cx + s * 0.9f, cy - s * 0.7f}, {cx + s * 1.2f, cy}, {cx + s * 0.9f, cy + s * 0.7f}});
    p.SmoothPolygon({{cx, cy}, {cx - s * 0.9f, cy - s * 0.7f}, {cx - s * 1.2f, cy}, {cx - s * 0.9f, cy + s * 0.7f}});
    p.Polygon({{cx, cy}, {cx + s * 0.25f, cy + s * 1.3f}, {cx + s * 0.55f, cy + s * 1.2f}});
    p.Polygon({{cx, cy}, {cx - s * 0.25f, cy + s * 1.3f}, {cx - s * 0.55f, cy + s * 1.2f}});
    p.Circle(cx, cy, s * 0.28f);
    return p;
}

void DrawBow(Canvas& c, float cx, float cy, float s, Color col) {
    // The outline scales with the bow but never drops under 2: size 34 gets about 4.1, size 16
    // would get 1.92 and is raised to 2.
    Outlined(c, Bow(cx, cy, s), col, std::max(2.f, s * 0.12f));
    Path knot;
    // Same circle as the knot inside Bow, painted again so that it gets an outline and shade of
    // its own. Keep the factor 0.28 equal in both places.
    knot.Circle(cx, cy, s * 0.28f);
    Outlined(c, knot, Shade(col, -0.1f), 2.f);
}

// Right-leg outline offset by `grow` (+ flare(y)) between y0 and y1, joined across the hips.
std::vector<Vec2> LegRun(float y0, float y1, float grow, float flareStart, float flare) {
    std::vector<Vec2> pts;
    for (float y = y0; y <= y1 + 0.1f; y += 10) {
        // The flare ramps linearly from zero at flareStart to its full value at y1. With
        // flareStart 760, y1 1070 and flare 46, a point at 915 moves out by 23. The lower bound of
        // 1 keeps the division from blowing up when the two heights are nearly equal.
        float f = y > flareStart ? flare * (y - flareStart) / std::max(y1 - flareStart, 1.f) : 0;
        pts.push_back({LegOuterX(y) + grow + f, y});
    }
    return pts;
}

Path TrouserShape(float hemY, float grow, float flareStart, float flare, float waistY = 612) {
    // Traces the right half in one direction: waist centre, hip, outer leg, hem, inner leg,
    // crotch. The points must stay in that order, because the mirrored half is made by walking the
    // list backwards.
    std::vector<Vec2> right;
    right.push_back({kAxis, waistY});
    right.push_back({TorsoX(waistY) + 5, waistY});
    // Down to 740 the edge takes the wider of the torso and the top of the leg, so the hips never
    // come in narrower than the leg that follows.
    for (float y = waistY + 20; y < 740; y += 20) right.push_back({std::max(TorsoX(y), LegOuterX(740)) + 5, y});
    for (Vec2 p : LegRun(740, hemY, grow, flareStart, flare)) right.push_back(p);
    // Inner edge from the hem back up to the crotch.
    float fIn = flare * 0.5f;
    for (float y = hemY; y >= 830; y -= 10) {
        float f = y > flareStart ? fIn * (y - flareStart) / std::max(hemY - flareStart, 1.f) : 0;
        // Held at least 2 px right of the axis, so a wide leg or flare cannot cross into its
        // mirror image. The legs keep a gap of 4 px or more below the crotch.
        right.push_back({std::max(LegInnerX(y) - grow - f, kAxis + 2), y});
    }
    right.push_back({kAxis + 2, 826});
    right.push_back({kAxis, 822});
    std::vector<Vec2> all = right;
    // The reversed, reflected points continue the same list, which makes one closed contour round
    // both legs. Two separate halves would each have an edge along the axis.
    for (auto it = right.rbegin(); it != right.rend(); ++it) all.push_back({2 * kAxis - it->x, it->y});
    Path p;
    p.AddContour(all, true);
    return p;
}

// Right-leg tube (with the foot when `foot`) grown by `grow`, from y0 down.
Path LegTube(float y0, float grow, bool foot) {
    std::vector<Vec2> pts;
    // Goes down the outer edge and back up the inner one, both moved away from the leg by `grow`.
    // The foot is offset by the same amount, so sock or boot keeps one thickness from leg to toe.
    for (float y = y0; y <= 1266; y += 8) pts.push_back({LegOuterX(y) + grow, y});
    for (float y = 1266; y >= y0; y -= 8) pts.push_back({LegInnerX(y) - grow, y});
    Path p;
    p.AddContour(pts, true);
    if (foot) p.Append(Offset(Foot(true), grow));
    return p.WithMirror(kAxis);
}

}  // namespace

// ---- shirt ----

void DrawShirt(Canvas& c, const Look& look) {
    int v = look.variant % 6;
    Paint fabric = FabricPaint(look);
    Color line = LineOf(look.main);
    // The hem is shared by the silhouette below and by the trims placed relative to it, so rib and
    // ruffle follow when it is changed.
    float hem = v == 4 ? 598 : v == 2 ? 706 : 728;
    // Sleeves first; the body panel's outline then reads as the shoulder seam.
    for (bool right : {true, false}) {
        // Variant 2 matches none of the three sleeve tests and stays sleeveless.
        if (v == 0 || v == 5) Outlined(c, Sleeve(right, 0.02f, 0.32f, 54, 52), fabric, line);
        if (v == 3) {
            Outlined(c, Sleeve(right, 0.02f, 0.95f, 52, 38), fabric, line);
            Cuff(c, right, 0.97f, 38, look.second);
        }
        if (v == 1 || v == 4) {
            Vec2 p = ArmPoint(0.12f, right);
            Path puff;
            // The puff's centre lies 4 px below the arm point and its lower radius is 36, so it
            // ends at p.y + 40. The gather line, at most 38 below, stays inside it.
            puff.Ellipse(p.x, p.y + 4, 34, 36);
            Outlined(c, puff, fabric, line);
            Path gather;
            gather.MoveTo(p.x - 24, p.y + 30).QuadTo(p.x, p.y + 38, p.x + 24, p.y + 30);
            c.Fill(Stroke(gather, 3.f), WithAlpha(line, 0.7f));
        }
    }
    Path body;
    if (v == 2) {
        // Right half only, listed from the neckline centre over the shoulder and down the side to
        // the hem centre. The hem is 4 px lower on the axis than at the side, which gives it a
        // slight curve.
        body = SymmetricShape(kAxis, {{{300, 488}, {326, 478}, {344, 452}},
                                      {{356, 446}, {362, 446}},
                                      {{376, 470}, {384, 520}, {372, 600}, {380, 660}, {388, hem - 6}},
                                      {{388, hem}, {300, hem + 4}}});
    } else {
        // Variant 5 has its neckline at 520, where the two collar pieces drawn later meet on the
        // axis. Move both together.
        float neckY = v == 5 ? 520 : 462;
        body = SymmetricShape(kAxis, {{{300, neckY}, {326, v == 5 ? 490.f : 456.f}, {338, 440}},
                                      {{352, 440}, {382, 449}, {394, 474}},
                                      {{394, 500}, {386, 560}, {372, 624}, {384, 680}, {392, hem - 8}},
                                      {{392, hem}, {300, hem + 5}}});
    }
    Outlined(c, body, fabric, line);
    // 3.5 is Outlined's default line width, and the outline lies inside the shape, so details
    // clipped to this path stop where the outline begins.
    Path inner = Offset(body, -3.5f);
    switch (v) {
        case 0: {
            Path neck;
            neck.SmoothLine({{338, 442}, {326, 458}, {300, 464}, {274, 458}, {262, 442}});
            // Clipped to the body rather than the inset, so the band may cover the outline along
            // the neck edge. The curve's points are mirrored by hand: 338 pairs with 262 and 326
            // with 274.
            c.Fill(Stroke(neck, 7.f), look.second, &body);
            c.Fill(Heart(300, 548, 22), WithAlpha(look.second, 0.95f), &inner);
            break;
        }
        case 1: {
            for (bool right : {true, false}) {
                Path flap;
                flap.SmoothPolygon({{302, 462}, {318, 446}, {340, 444}, {350, 462}, {336, 484}, {312, 486}});
                Outlined(c, right ? flap : Mirror(flap), Solid(kWhite), LineOf(look.main), 2.5f);
            }
            Buttons(c, 300, 510, 44, 4, look.second);
            break;
        }
        case 2: DrawBow(c, 300, 494, 16, look.second); break;
        case 3: {
            Path rib = Box(300 - 100, hem - 22, 300 + 100, hem + 10);
            c.Fill(rib, Shade(look.main, -0.12f), &inner);
            for (int i = -9; i <= 9; ++i) {
                Path r;
                r.MoveTo(300 + i * 10.f, hem - 20).LineTo(300 + i * 10.f, hem + 6);
                c.Fill(Stroke(r, 1.5f), WithAlpha(line, 0.4f), &inner);
            }
            Path neck;
            neck.SmoothLine({{338, 442}, {326, 458}, {300, 464}, {274, 458}, {262, 442}});
            c.Fill(Stroke(neck, 8.f), Shade(look.main, -0.12f), &body);
            break;
        }
        case 4: {
            Path ruffle;
            // Nine discs of radius 13 set 21 px apart overlap by 5 px, so the ruffle has no gaps.
            // They span x = 203 to 397, just within the band.
            for (int i = -4; i <= 4; ++i) ruffle.Circle(300 + i * 21.f, hem - 2, 13);
            Path band = Box(200, hem - 16, 400, hem + 14);
            Outlined(c, ruffle, Solid(look.second), LineOf(look.second), 2.5f, &band);
            break;
        }
        // Reached only by variant 5, since the modulo leaves 0 to 5 and the others have cases. The
        // bow comes last to cover the point where the collar pieces meet.
        default: {
            for (bool right : {true, false}) {
                Path collar;
                collar.Polygon({{300, 520}, {338, 440}, {380, 452}, {388, 500}});
                Outlined(c, right ? collar : Mirror(collar), Solid(look.second), LineOf(look.second), 2.5f, &body);
                Path stripe;
                stripe.MoveTo(306, 506).LineTo(340, 452).LineTo(376, 460).LineTo(380, 494);
                c.Fill(Stroke(right ? stripe : Mirror(stripe), 3.f), kWhite);
            }
            DrawBow(c, 300, 522, 18, Rgb(0xF57A8A));
            break;
        }
    }
    if (look.special) c.Fill(Sparkle(340, 560, 12).WithMirror(kAxis), Rgb(0xFFE08A), &inner);
}

// ---- dress ----

void DrawDress(Canvas& c, const Look& look) {
    int v = look.variant % 6;
    Paint fabric = FabricPaint(look);
    Color line = LineOf(look.main);
    struct Shape {
        // Height of the neckline centre, then height and right-hand x of the hem corner. A hemX of
        // 468 means a skirt 168 px wide on each side of the axis.
        float neckY, hemY, hemX;
        int scallops;
    };
    const Shape shapes[6] = {{464, 1000, 468, 0}, {500, 1080, 470, 7}, {484, 1250, 560, 8},
                             {464, 1020, 480, 0}, {470, 1070, 500, 6}, {470, 1250, 470, 0}};
    Shape s = shapes[v];
    // Puff or cap sleeves sit under the bodice.
    if (v == 0 || v == 4 || v == 2) {
        for (bool right : {true, false}) {
            Vec2 p = ArmPoint(v == 2 ? 0.2f : 0.1f, right);
            Path puff;
            puff.Ellipse(p.x, p.y + 4, v == 2 ? 26.f : 32.f, v == 2 ? 24.f : 34.f);
            Outlined(c, puff, fabric, line);
        }
    }
    // Collects the right half from neck to hem in runs: first the bodice, then the skirt, then the
    // hem. Each branch must add its runs in that order for the outline to close properly.
    std::vector<std::vector<Vec2>> runs;
    if (v == 1 || v == 2) {
        runs.push_back({{300, s.neckY}, {360, s.neckY - 4}});
        runs.push_back({{386, s.neckY + 2}, {386, 530}, {372, 590}, {364, 622}});
    } else if (v == 5) {
        runs.push_back({{300, s.neckY}, {320, 452}, {330, 436}});
        runs.push_back({{342, 436}, {384, 486}, {374, 580}, {364, 622}});
    } else {
        runs.push_back({{300, s.neckY}, {326, s.neckY - 6}, {338, 440}});
        runs.push_back({{352, 440}, {382, 449}, {392, 476}, {386, 540}, {368, 622}});
    }
    // The skirt starts at (366, 624), a little below the bodice's last point at 622. The sash,
    // from 608 to 634, later covers this join. Variant 5 stays narrow to 940 and only then
    // spreads.
    if (v == 2) runs.push_back({{366, 624}, {408, 700}, {466, 880}, {530, 1080}, {s.hemX, s.hemY}});
    else if (v == 5) runs.push_back({{366, 624}, {384, 760}, {378, 940}, {410, 1120}, {s.hemX, s.hemY}});
    else runs.push_back({{366, 624}, {398, 720}, {440, 880}, {s.hemX, s.hemY}});
    runs.push_back(Hem(s.hemX, s.hemY, s.scallops, 16, 10));
    Path dress = SymmetricShape(kAxis, runs);
    if (v == 1) {
        // Straps go on before the dress, so the bodice hides their lower ends, which reach just
        // below its top edge. The 9 px stroke under the 5 px one leaves a 2 px line on either
        // side.
        for (bool right : {true, false}) {
            Path strap;
            strap.MoveTo(348, s.neckY + 2).LineTo(352, 440);
            c.Fill(Stroke(right ? strap : Mirror(strap), 9.f, false), LineOf(look.main));
            c.Fill(Stroke(right ? strap : Mirror(strap), 5.f, false), look.main);
        }
    }
    Outlined(c, dress, fabric, line);
    Path inner = Offset(dress, -3.5f);
    Folds(c, inner, look.main, 650, s.hemY, 50, s.hemX - 320, 7);
    switch (v) {
        case 1: {
            // The box is wider than the needed strip and gets its shape from the clip: only the
            // part inside the dress, from 70 px above the hem, is painted.
            Path ruffle = Box(100, s.hemY - 70, 500, s.hemY + 40);
            Path band = Offset(dress, -3.5f);
            c.Fill(ruffle, WithAlpha(look.second, 0.9f), &band);
            Path edge;
            // 600 - hemX + 14 mirrors hemX - 14, so with hemX 470 the seam runs from 456 to 144
            // and sinks 10 px in the middle.
            edge.SmoothLine({{s.hemX - 14, s.hemY - 68}, {300, s.hemY - 58}, {600 - s.hemX + 14, s.hemY - 68}});
            c.Fill(Stroke(edge, 3.f), WithAlpha(line, 0.7f), &band);
            break;
        }
        case 2: {
            // A scalloped overskirt in the second colour.
            Path over = SymmetricShape(kAxis, {{{300, 630}, {366, 630}}, {{420, 720}, {480, 900}, {500, 1000}},
                                               Hem(500, 1010, 5, 30, 0)});
            Outlined(c, over, Solid(WithAlpha(look.second, 0.92f)), LineOf(look.second), 3.f, &inner);
            // Five sparkles at x = 140 to 460, alternating between y = 1120 and 1160. That is
            // below the overskirt, whose scallops reach down to 1040, so they sit on the main
            // skirt.
            for (int i = 0; i < 5; ++i) {
                float x = 300 + (i - 2) * 80.f;
                c.Fill(Sparkle(x, 1120 + (i % 2) * 40.f, 9), WithAlpha(kWhite, 0.85f), &inner);
            }
            break;
        }
        case 3: {
            for (float y : {790.f, 910.f}) {
                // Deliberately wider than the skirt, so the clip trims both ends at its edge: at y
                // = 790 the half-width is 184, while the skirt is under 140 there.
                float half = 100 + (y - 622) * 0.5f;
                Path tier;
                tier.SmoothLine({{300 - half, y}, {300, y + 12}, {300 + half, y}});
                c.Fill(Stroke(tier, 4.f), WithAlpha(line, 0.8f), &inner);
                Path lace = Box(0, y - 24, 600, y);
                c.Fill(lace, WithAlpha(look.second, 0.6f), &inner);
            }
            break;
        }
        case 4: {
            // Split overskirt over a contrasting underskirt, and a big waist bow.
            Path under = SymmetricShape(kAxis, {{{300, 640}, {316, 640}}, {{340, 760}, {380, 920}, {420, s.hemY - 4}},
                                                {{420, s.hemY}, {300, s.hemY + 10}}});
            // Painted over the skirt although it reads as lying beneath: the centre panel in the
            // second colour makes the fabric on both sides look parted. Its waist end at 640 meets
            // the sash, which is drawn afterwards.
            Outlined(c, under, Solid(look.second), LineOf(look.second), 3.f, &inner);
            break;
        }
        default: break;
    }
    // Waist sash.
    Path sash = Box(200, 608, 400, 634);
    Color sashCol = v == 4 ? look.second : look.trim;
    c.Fill(sash, sashCol, &inner);
    Path sashLine;
    sashLine.MoveTo(200, 608).LineTo(400, 608);
    c.Fill(Stroke(sashLine, 2.f), WithAlpha(LineOf(sashCol), 0.7f), &inner);
    // Starts a new path, since adding to the old one would stroke the upper line again and darken
    // its translucent colour.
    sashLine = Path{};
    sashLine.MoveTo(200, 634).LineTo(400, 634);
    c.Fill(Stroke(sashLine, 2.f), WithAlpha(LineOf(sashCol), 0.7f), &inner);
    // Has to follow the sash, as the bow sits on its middle and shares its colour.
    if (v == 4 || v == 0) DrawBow(c, 300, 620, v == 4 ? 34.f : 20.f, sashCol);
    if (look.special) {
        Rng rng(look.seed);
        for (int i = 0; i < 14; ++i)
            c.Fill(Sparkle(rng.Uniform(330, 270 + s.hemX - 300), rng.Uniform(700, s.hemY - 30), rng.Uniform(6, 12)),
                   WithAlpha(Rgb(0xFFF2B0), 0.95f), &inner);
    }
}

// ---- short skirt ----

void DrawSkirt(Canvas& c, const Look& look) {
    int v = look.variant % 5;
    Paint fabric = FabricPaint(look);
    Color line = LineOf(look.main);
    Path skirt;
    switch (v) {
        case 0:
            skirt = SymmetricShape(kAxis, {{{300, 610}, {366, 610}}, {{370, 616}, {420, 740}, {446, 856}},
                                           Hem(446, 860, 6, 10, 4)});
            break;
        case 1: {
            // Tutu: layers of net.
            for (int layer = 0; layer < 3; ++layer) {
                float hemY = 792 + layer * 12.f, hemX = 426 - layer * 12.f;
                Path net = SymmetricShape(kAxis, {{{300, 612}, {368, 612}}, {{390, 660}, {hemX, hemY - 20}},
                                                  Hem(hemX, hemY, 8, 18, 0)});
                Color col = WithAlpha(Mix(look.main, Rgb(0xFFFFFF), 0.15f * float(layer)), 0.85f);
                Outlined(c, net, Solid(col), WithAlpha(line, 0.8f), 2.5f);
            }
            Path band = Box(236, 606, 364, 636);
            Outlined(c, band, look.main, 3.f);
            // The tutu is complete here. It skips the shared fabric, folds and waistband below,
            // and also the bow for a special look.
            return;
        }
        case 2:
            skirt = SymmetricShape(kAxis, {{{300, 610}, {366, 610}}, {{370, 616}, {414, 760}, {450, 874}},
                                           Hem(450, 880, 6, 16, 0)});
            break;
        case 3:
            // Widest at (450, 790), then drawn in again to 420 at the hem, which gives the skirt
            // its balloon shape.
            skirt = SymmetricShape(kAxis, {{{300, 610}, {366, 610}}, {{372, 618}, {430, 700}, {450, 790}, {430, 846}},
                                           {{420, 852}, {300, 858}}});
            break;
        default:
            skirt = SymmetricShape(kAxis, {{{300, 610}, {366, 610}}, {{370, 616}, {410, 740}, {426, 770}},
                                           Hem(426, 772, 0, 0, 4)});
            break;
    }
    Outlined(c, skirt, fabric, line);
    Path inner = Offset(skirt, -3.5f);
    if (v == 0) {
        // Eleven pleats fan out from 11 px apart at the waist to 27 px at the hem, so the
        // outermost goes from x = 355 to 435. They end at 866, past the side of the hem, and the
        // clip trims them.
        for (int i = -5; i <= 5; ++i) {
            Path pleat;
            pleat.MoveTo(300 + i * 11.f, 636).LineTo(300 + i * 27.f, 866);
            c.Fill(Stroke(pleat, 2.f), WithAlpha(line, 0.45f), &inner);
        }
    } else if (v == 3) {
        Folds(c, inner, look.main, 640, 850, 40, 100, 6);
    } else if (v == 4) {
        // The tier starts at 750 and the upper skirt ends at about 772, so painting it second
        // hides that hem and leaves no gap.
        Path tier = SymmetricShape(kAxis, {{{300, 750}, {420, 750}}, {{450, 820}, {460, 866}}, Hem(460, 872, 7, 14, 0)});
        // Look is filled by position, with the second colour ahead of the main one. Changing the
        // order of its fields changes what this tier receives.
        Outlined(c, tier, FabricPaint(Look{0, look.second, look.main, look.trim, {}, {}, {}, 0, false, 0}),
                 LineOf(look.second), 3.f);
    } else {
        Folds(c, inner, look.main, 640, 870, 40, 130, 7);
    }
    // Slightly wider than the skirt's waist (232 to 368 against 234 to 366) and not clipped, so it
    // covers the raw top edge and the upper ends of pleats and folds.
    Path band = Box(232, 606, 368, 636);
    Outlined(c, band, Shade(look.main, -0.08f), 3.f);
    if (look.special) DrawBow(c, 350, 622, 16, look.trim);
}

// ---- trousers ----

void DrawTrousers(Canvas& c, const Look& look) {
    int v = look.variant % 6;
    // A working copy, because variant 1 replaces the colour and pattern. Fabric, line and
    // waistband all read `l`, so this change must come before they are made.
    Look l = look;
    if (v == 1) {
        l.main = Mix(Rgb(0x8AAAD8), look.main, 0.2f);
        l.pattern = 0;
    }
    Paint fabric = FabricPaint(l);
    Color line = LineOf(l.main);
    struct Cut {
        // Values are passed on to TrouserShape: hem height, ease around the leg, height where the
        // flare begins, and its width at the hem. A flareStart of 0 marks a straight leg.
        float hem, grow, flareStart, flare;
    };
    const Cut cuts[6] = {{1250, 9, 0, 0}, {1250, 9, 0, 0}, {880, 10, 760, 14}, {1070, 12, 760, 46},
                         {1262, 8, 1000, 38}, {1130, 9, 0, 0}};
    Cut k = cuts[v];
    // A straight leg is sent 99999, a height no point reaches, so the flare ramp is never entered.
    Path pants = TrouserShape(k.hem, k.grow, k.flareStart > 0 ? k.flareStart : 99999.f, k.flare);
    Outlined(c, pants, fabric, line);
    Path inner = Offset(pants, -3.5f);
    // Waistband, centre seam and the hem or cuffs.
    Path band = Box(200, 606, 400, 638);
    // Clipped to the full trousers, not the inset, so the band runs over the outline at the waist.
    // Its box starts at 606 and the clip cuts it to the waist at 612.
    c.Fill(band, Shade(l.main, -0.08f), &pants);
    Path bandLine;
    bandLine.MoveTo(200, 638).LineTo(400, 638);
    c.Fill(Stroke(bandLine, 2.5f), WithAlpha(line, 0.8f), &pants);
    Path seam;
    seam.MoveTo(300, 640).LineTo(300, 800);
    c.Fill(Stroke(seam, 2.f), WithAlpha(line, 0.6f), &inner);
    Path button;
    button.Circle(300, 622, 6);
    Outlined(c, button, look.trim, 2.f);
    if (v == 1) {
        // Stitched seams and pockets.
        for (bool right : {true, false}) {
            Path pocket;
            pocket.SmoothLine({{334, 640}, {350, 672}, {380, 682}});
            c.Fill(Stroke(right ? pocket : Mirror(pocket), 2.5f), WithAlpha(Rgb(0xF2C26A), 0.9f), &inner);
            // Stitches 9 px long every 18 px leave gaps of equal length. They lie 2 px outside the
            // bare leg, and below the hips that is 7 px inside the edge of this cut, which is 9 px
            // wider than the leg.
            for (float y = 660; y < k.hem - 20; y += 18) {
                Path st;
                float x = LegOuterX(y) + 2;
                st.MoveTo(x, y).LineTo(x, y + 9);
                c.Fill(Stroke(right ? st : Mirror(st), 2.f), WithAlpha(Rgb(0xF2C26A), 0.85f), &inner);
            }
        }
    }
    // Runs after the stitching so that the cuff covers any stitch reaching into it. One box serves
    // both legs, since the clip removes the part between them.
    if (v == 2 || v == 5 || v == 1) {
        Path cuff = Box(100, k.hem - 26, 500, k.hem + 8);
        c.Fill(cuff, Shade(l.main, v == 1 ? 0.25f : -0.1f), &inner);
        Path cl = Box(100, k.hem - 28, 500, k.hem - 25);
        c.Fill(cl, WithAlpha(line, 0.7f), &inner);
    }
    if (v == 3 || v == 4) {
        for (bool right : {true, false}) {
            Path crease;
            float x = (LegOuterX(900) + LegInnerX(900)) * 0.5f;
            // The crease leans outwards with the flare. In variant 3 the outer edge moves 46 px
            // and the inner one 23 px the other way, so the leg's middle shifts 11.5 px, close to
            // the 12 used here.
            crease.MoveTo(x, 850).LineTo(x + (v == 3 ? 12.f : 6.f), k.hem - 10);
            c.Fill(Stroke(right ? crease : Mirror(crease), 2.f), WithAlpha(line, 0.4f), &inner);
        }
    }
    if (look.special) c.Fill(Star(360, 700, 14, 6).WithMirror(kAxis), Rgb(0xFFE08A), &inner);
}

// ---- socks ----

void DrawSocks(Canvas& c, const Look& look) {
    int v = look.variant % 5;
    Color col = Mix(look.main, kWhite, v == 1 ? 0.6f : 0.15f);
    Color line = LineOf(col);
    if (v == 3) {
        // Striped tights up to the hips.
        Path tights = TrouserShape(1266, 3, 99999.f, 0, 700);
        // TrouserShape ends at the ankle, so the feet are added with the same 3 px of growth and
        // the whole is outlined as one piece.
        tights.Append(Offset(Foot(true), 3)).Append(Offset(Foot(false), 3));
        Look striped = look;
        striped.pattern = 1;
        striped.main = col;
        striped.second = Mix(look.second, kWhite, 0.2f);
        Outlined(c, tights, FabricPaint(striped), line, 3.f);
        return;
    }
    // Height of each sock's top edge; a smaller number means a longer sock. The 0 for variant 3
    // only fills the place, because the tights have already returned.
    const float tops[5] = {960, 1214, 836, 0, 1120};
    Path socks = LegTube(tops[v], 3.5f, true);
    Outlined(c, socks, Solid(col), line, 3.f);
    // This outline is 3 px wide, so the inset is 3 here and not the usual 3.5.
    Path inner = Offset(socks, -3.f);
    float top = tops[v];
    switch (v) {
        case 0: {
            for (float y : {top + 14, top + 34}) {
                Path stripe = Box(100, y, 500, y + 10);
                c.Fill(stripe, look.second, &inner);
            }
            break;
        }
        case 1: {
            Path frill;
            for (bool right : {true, false})
                for (int i = 0; i < 5; ++i) {
                    // Five dots run from the inner to the outer edge of the leg at the sock's top,
                    // at quarters of its width. Gathered in one path and left unclipped, they
                    // stand out over the edge as a frill.
                    float x = LegInnerX(top) + (LegOuterX(top) - LegInnerX(top)) * (float(i) / 4);
                    Path dot;
                    dot.Circle(x, top + 2, 9);
                    frill.Append(right ? dot : Mirror(dot));
                }
            Outlined(c, frill, kWhite, 2.f);
            break;
        }
        case 2: {
            Path band = Box(100, top, 500, top + 22);
            c.Fill(band, look.second, &inner);
            for (bool right : {true, false}) {
                // Placed 6 px inside the leg's outer edge and 10 px below the top, which is near
                // the middle of the 22 px band. The shape is a heart in spite of its variable
                // name.
                Vec2 p{LegOuterX(top + 10) - 6, top + 10};
                Path bow = Heart(p.x, p.y, 9);
                Outlined(c, right ? bow : Mirror(bow), look.trim, 2.f);
            }
            break;
        }
        default: {
            for (bool right : {true, false})
                for (float y = top + 8; y < top + 40; y += 8) {
                    Path r;
                    r.MoveTo(LegInnerX(y) - 2, y).LineTo(LegOuterX(y) + 2, y);
                    c.Fill(Stroke(right ? r : Mirror(r), 2.f), WithAlpha(line, 0.5f), &inner);
                }
            Path stripe = Box(100, top + 60, 500, top + 72);
            c.Fill(stripe, look.second, &inner);
            break;
        }
    }
}

// ---- shoes ----

void DrawShoes(Canvas& c, const Look& look) {
    int v = look.variant % 6;
    Color col = look.main;
    if (v == 1 || v == 4) col = Mix(look.main, Rgb(0xB08060), 0.35f);
    Color line = LineOf(col);
    // Both feet in one path, so the low shoes below can be grown and outlined as a pair.
    Path feet;
    feet.Append(Foot(true)).Append(Foot(false));
    switch (v) {
        case 0:
        case 5: {
            Path shoe = Offset(feet, 5);
            // Cuts the grown foot off above 1268, which forms the shoe's opening. Outlined also
            // draws its line along a clip's edge, so the opening gets a rim.
            Path clip = Box(0, 1268, 600, 1400);
            if (v == 5) {
                Path sole;
                for (bool right : {true, false}) {
                    Path s;
                    s.RoundRect(308, 1300, 60, 30, 10);
                    sole.Append(right ? s : Mirror(s));
                }
                // Goes down before the shoe, which then covers the upper part of the sole and
                // leaves the lower part showing.
                Outlined(c, sole, Shade(look.second, 0.3f), 3.f);
            }
            Outlined(c, shoe, Solid(col), line, 3.5f, &clip);
            for (bool right : {true, false}) {
                Path strap;
                // The strap lies above the shoe's cut at 1268 and reaches 4 px past the leg on
                // each side, so it seems to wrap round the ankle. It is stroked twice, wide in the
                // line colour and narrower in the shoe colour, to get its border.
                strap.MoveTo(LegInnerX(1258) - 4, 1264).LineTo(LegOuterX(1258) + 4, 1258);
                c.Fill(Stroke(right ? strap : Mirror(strap), 9.f, false), line);
                c.Fill(Stroke(right ? strap : Mirror(strap), 5.f, false), col);
                Path b;
                b.Circle(LegOuterX(1258) - 2, 1259, 4);
                c.Fill(right ? b : Mirror(b), look.trim);
                Path shine;
                shine.Ellipse(346, 1290, 6, 3);
                c.Fill(right ? shine : Mirror(shine), WithAlpha(kWhite, 0.7f));
            }
            break;
        }
        case 1:
        case 4: {
            float top = v == 1 ? 1190 : 1010;
            Path boot = LegTube(top, 7, true);
            Outlined(c, boot, Solid(col), line, 3.5f);
            Path inner = Offset(boot, -3.5f);
            Path cuff = Box(100, top, 500, top + 26);
            c.Fill(cuff, Shade(col, 0.3f), &inner);
            Path sole = Box(100, 1312, 500, 1340);
            // Clipped to the whole boot, unlike the cuff, so the sole's colour replaces the
            // outline along the bottom.
            c.Fill(sole, Shade(col, -0.4f), &boot);
            if (v == 4) {
                for (bool right : {true, false})
                    for (float y = top + 60; y < 1240; y += 34) {
                        float x = (LegOuterX(y) + LegInnerX(y)) * 0.5f;
                        Path lace;
                        lace.MoveTo(x - 9, y).LineTo(x + 9, y + 14);
                        lace.MoveTo(x + 9, y).LineTo(x - 9, y + 14);
                        Path l = Stroke(lace, 2.5f);
                        c.Fill(right ? l : Mirror(l), WithAlpha(kWhite, 0.9f));
                    }
            }
            break;
        }
        case 2: {
            Path shoe = Offset(feet, 6);
            // Opens higher than the other low shoes, at 1250, which leaves room for three laces at
            // 1262, 1273 and 1284.
            Path clip = Box(0, 1250, 600, 1400);
            Outlined(c, shoe, Solid(col), line, 3.5f, &clip);
            for (bool right : {true, false}) {
                Path sole;
                sole.RoundRect(310, 1306, 56, 22, 9);
                Outlined(c, right ? sole : Mirror(sole), kWhite, 2.5f);
                for (int i = 0; i < 3; ++i) {
                    Path lace;
                    float y = 1262 + i * 11.f;
                    lace.MoveTo(328, y).LineTo(348, y + 4);
                    c.Fill(Stroke(right ? lace : Mirror(lace), 3.f), kWhite);
                }
            }
            break;
        }
        default: {
            Path shoe = Offset(feet, 4);
            // The lowest cut of all, at 1286, shows most of the foot. The bow at 1290 sits right
            // on that rim.
            Path clip = Box(0, 1286, 600, 1400);
            Outlined(c, shoe, Solid(col), line, 3.f, &clip);
            for (bool right : {true, false}) {
                Path bow = Bow(338, 1290, 9);
                Outlined(c, right ? bow : Mirror(bow), look.second, 1.8f);
            }
            break;
        }
    }
    if (look.special)
        for (bool right : {true, false}) {
            Path s = Sparkle(348, 1296, 9);
            c.Fill(right ? s : Mirror(s), Rgb(0xFFF0A0));
        }
}

// ---- coat ----

void DrawCoat(Canvas& c, const Look& look) {
    int v = look.variant % 6;
    Paint fabric = FabricPaint(look);
    Color line = LineOf(look.main);
    if (v == 2) {
        // Cape to the hands, with a collar and a neck bow.
        Path cape = SymmetricShape(kAxis, {{{300, 436}, {344, 432}, {404, 452}, {458, 560}, {486, 700}},
                                           Hem(488, 720, 5, 14, 8)});
        Outlined(c, cape, fabric, line);
        Path inner = Offset(cape, -3.5f);
        Path opening;
        opening.MoveTo(300, 470).LineTo(300, 740);
        // The opening is only a line on one closed shape; the cape has no real gap. Folds uses n =
        // 6 below, so its centre fold falls along this line.
        c.Fill(Stroke(opening, 3.f), line, &inner);
        Folds(c, inner, look.main, 480, 740, 60, 180, 6);
        for (bool right : {true, false}) {
            Path collar;
            collar.SmoothPolygon({{300, 446}, {330, 432}, {380, 448}, {368, 486}, {322, 488}});
            Outlined(c, right ? collar : Mirror(collar), Solid(look.trim), LineOf(look.trim), 3.f);
        }
        DrawBow(c, 300, 470, 20, look.second);
        // The cape leaves here, so it gets no sleeves, panels or star for a special look.
        return;
    }
    // Entry 2 is never read, as the cape has returned by now.
    const float hems[6] = {760, 1010, 0, 744, 760, 566};
    float hemY = hems[v];
    float hemX = v == 1 ? 436 : v == 5 ? 386 : 404;
    for (bool right : {true, false}) {
        if (v == 5) {
            Vec2 p = ArmPoint(0.14f, right);
            Path puff;
            puff.Ellipse(p.x, p.y + 6, 36, 40);
            Outlined(c, puff, fabric, line);
            // The lower sleeve starts at 0.2, inside the puff around 0.14, so the two overlap with
            // no arm showing between them.
            Outlined(c, Sleeve(right, 0.2f, 0.55f, 46, 40), fabric, line);
            Cuff(c, right, 0.56f, 42, look.trim);
        } else {
            Outlined(c, Sleeve(right, 0.02f, 0.95f, 54, 42), fabric, line);
            Cuff(c, right, 0.97f, 44, v == 3 ? Shade(look.main, -0.1f) : look.trim);
        }
    }
    // Two front panels, open in the middle.
    float openTop = v == 3 ? 314 : 320;
    // The right panel is traced as one loop: neck, shoulder, side, hem, then up the front edge to
    // the starting point at openTop. `side` and `front` are open curves added in that direction,
    // so reversing either would make the outline cross itself.
    std::vector<Vec2> panel = {{openTop, 436}, {352, 436}, {390, 450}, {400, 480}};
    std::vector<Vec2> side = Spline({{400, 482}, {396, 540}, {386, 620}, {396, 690}, {hemX, hemY - 10}}, false);
    panel.insert(panel.end(), side.begin(), side.end());
    if (v == 3) {
        panel.push_back({hemX - 10, hemY + 6});
        panel.push_back({334, hemY + 4});
    } else {
        panel.push_back({hemX, hemY});
        panel.push_back({330, hemY});
    }
    // The front edge leans away from the axis on its way down. With openTop 320 the gap between
    // the panels grows from 40 px at the neck to 56 px at the hem, and the layers beneath show
    // through it.
    std::vector<Vec2> front = Spline({{v == 5 ? 340.f : 328.f, hemY}, {324, 640}, {318, 540}, {openTop, 436}}, false);
    panel.insert(panel.end(), front.begin(), front.end());
    // From here on `right` names this path, which is why the loops below use `r` for the side.
    Path right;
    right.AddContour(panel, true);
    Path panels = right.WithMirror(kAxis);
    if (v == 4) {
        // Hood lying behind the neck.
        Path hood;
        hood.Ellipse(300, 446, 92, 34);
        // Painted before the panels, so their shoulders cover the parts of the hood that they
        // overlap.
        Outlined(c, hood, Shade(look.main, -0.08f), 3.f);
    }
    Outlined(c, panels, fabric, line);
    Path inner = Offset(panels, -3.5f);
    switch (v) {
        case 0: {
            for (bool r : {true, false}) {
                Path lapel;
                lapel.Polygon({{320, 438}, {350, 440}, {340, 478}, {326, 540}});
                Outlined(c, r ? lapel : Mirror(lapel), Solid(look.trim), LineOf(look.trim), 2.5f);
                Path pocket;
                pocket.MoveTo(344, 690).LineTo(386, 686);
                c.Fill(Stroke(r ? pocket : Mirror(pocket), 3.f), line, &inner);
            }
            Buttons(c, 334, 580, 50, 3, look.trim);
            break;
        }
        case 1: {
            Path belt = Box(200, 606, 400, 632);
            // The box spans both panels, but the clip keeps the belt out of the opening between
            // them.
            c.Fill(belt, Shade(look.main, -0.15f), &inner);
            Buttons(c, 338, 500, 46, 2, look.trim);
            // x = 262 is the mirror of 338, which makes two matching columns with buttons at 500
            // and 546.
            Buttons(c, 262, 500, 46, 2, look.trim);
            for (bool r : {true, false}) {
                Path lapel;
                lapel.Polygon({{320, 438}, {354, 440}, {344, 470}, {328, 520}});
                Outlined(c, r ? lapel : Mirror(lapel), Solid(look.trim), LineOf(look.trim), 2.5f);
            }
            Folds(c, inner, look.main, 660, 1000, 70, 120, 5);
            break;
        }
        case 3: {
            Buttons(c, 326, 500, 46, 5, look.trim);
            Path rib = Box(200, hemY - 20, 400, hemY + 10);
            c.Fill(rib, Shade(look.main, -0.1f), &inner);
            break;
        }
        case 4: {
            Path zip;
            zip.MoveTo(322, 440).LineTo(330, hemY);
            // Runs along the front edge of the right panel only and is not mirrored, as an open
            // zip would otherwise show twice.
            c.Fill(Stroke(zip, 4.f), WithAlpha(Rgb(0xD8D0E0), 0.9f), &inner);
            Path pocket;
            pocket.RoundRect(338, 640, 50, 50, 10);
            Outlined(c, pocket.WithMirror(kAxis), Solid(Shade(look.main, -0.06f)), line, 2.5f, &inner);
            break;
        }
        default: {
            Path edge;
            edge.SmoothLine({{340, hemY}, {324, 520}, {322, 440}});
            // Follows the front opening on both panels. The clip holds the trim inside the outline
            // where the stroke is wider than the space.
            c.Fill(Stroke(edge.WithMirror(kAxis), 5.f), look.trim, &inner);
            break;
        }
    }
    if (look.special) {
        Path star = Star(364, 560, 14, 6);
        c.Fill(star.WithMirror(kAxis), Rgb(0xFFE08A), &inner);
    }
}

}  // namespace art::doll
