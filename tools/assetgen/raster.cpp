/*
 * Builds vector shapes as flattened point lists and draws them with anti-aliasing onto a canvas of
 * premultiplied floats. Path methods collect points in open_ until a contour ends, and AddContour
 * then gives closed outlines a positive signed area and holes a negative one, which Offset and the
 * coverage sums depend on. For each fill, Composite moves the path to canvas space, CoverageOf
 * turns its edges into per-pixel coverage, and the colour is blended in. Drawing widens dirty_,
 * the area that Clear and OpaqueBounds restrict themselves to. ToImage and Resize finish by
 * dividing alpha back out into 8-bit pixels.
 */
#include "tools/assetgen/raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;

// Shoelace sum; the sign gives the direction. The square (0,0), (1,0), (1,1), (0,1) yields +1,
// which is clockwise when y points down.
float SignedArea(const std::vector<Vec2>& pts) {
    double s = 0;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % n];
        s += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(s * 0.5);
}

// Aims at one segment per 2.5 units of control polygon: length 100 gives 40 steps. The cap of 160
// is reached at length 400.
int CurveSteps(float polygonLength) {
    return std::clamp(int(std::ceil(polygonLength / 2.5f)), 2, 160);
}

// Offsets vertex i of a polyline by d along the side normal, mitred against both edges.
Vec2 MiterPoint(Vec2 prev, Vec2 cur, Vec2 next, float d, bool hasPrev, bool hasNext) {
    Vec2 n1{0, 0}, n2{0, 0};
    if (hasPrev) {
        Vec2 e = Normalized(cur - prev);
        n1 = {-e.y, e.x};
    }
    if (hasNext) {
        Vec2 e = Normalized(next - cur);
        n2 = {-e.y, e.x};
    }
    // An end point has one edge only, so it borrows that edge's normal and the end is cut square.
    if (!hasPrev) n1 = n2;
    if (!hasNext) n2 = n1;
    Vec2 m = n1 + n2;
    float len = Length(m);
    // When the line doubles back on itself the two normals cancel out, and dividing by their
    // length would blow up. The first edge's normal is used instead.
    if (len < 1e-4f) return cur + n1 * d;
    m = m * (1.f / len);
    // Dividing by the half-angle cosine keeps both edges at distance d: a right angle moves the
    // point 1.41 d. The floor of 0.4 stops sharp corners from shooting out further than 2.5 d.
    float cosHalf = std::max(m.x * n1.x + m.y * n1.y, 0.4f);
    return cur + m * (d / cosHalf);
}

// Drops points that nearly coincide with the last kept one, and for closed contours a last point
// that repeats the first. Zero-length edges have no direction, so MiterPoint would get a made-up
// normal from them.
std::vector<Vec2> Dedupe(const std::vector<Vec2>& pts, bool closed) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (const Vec2& p : pts) {
        if (!out.empty() && std::fabs(out.back().x - p.x) < 1e-3f && std::fabs(out.back().y - p.y) < 1e-3f) continue;
        out.push_back(p);
    }
    if (closed && out.size() > 1 && std::fabs(out.front().x - out.back().x) < 1e-3f &&
        std::fabs(out.front().y - out.back().y) < 1e-3f)
        out.pop_back();
    return out;
}

// Exact-area accumulation of one edge into a row-major buffer of width `stride`
// (the signed-area method used by font rasterisers).
void AccumulateLine(std::vector<float>& a, int stride, int h, Vec2 p0, Vec2 p1) {
    // CoverageOf allocates three columns more than the box width, so maxX is that width. An edge
    // on the right border can then still write to row[x0i + 1] without leaving its row.
    const float maxX = float(stride - 3);
    // Level edges do not change the winding along a row, and the slope below would divide by zero.
    if (std::fabs(p0.y - p1.y) <= 1e-6f) return;
    float dir = 1.f;
    // Edges are walked downwards; `dir` remembers the original direction so that opposite edges
    // cancel in the running sum.
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1.f;
    }
    float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    float x = p0.x;
    int yStart = int(std::floor(std::max(p0.y, 0.f)));
    // An edge starting above the buffer is moved along its slope to the point where it enters row
    // 0.
    if (p0.y < 0) x -= p0.y * dxdy;
    int yEnd = std::min(h, int(std::ceil(p1.y)));
    for (int y = yStart; y < yEnd; ++y) {
        float* row = &a[std::size_t(y) * stride];
        float dy = std::min(float(y + 1), p1.y) - std::max(float(y), p0.y);
        // Rounding can push an edge a hair outside the buffer; the caller already clamped it.
        float xnext = std::clamp(x + dxdy * dy, 0.f, maxX);
        x = std::clamp(x, 0.f, maxX);
        float d = dy * dir;
        float x0 = std::min(x, xnext), x1 = std::max(x, xnext);
        float x0floor = std::floor(x0);
        int x0i = int(x0floor);
        float x1ceil = std::ceil(x1);
        int x1i = int(x1ceil);
        // The edge stays within one pixel column here. Each cell stores a change in coverage, not
        // coverage itself: a vertical edge at x=2.25 over a full row adds 0.75 to cell 2 and 0.25
        // to cell 3, so the running sum reads 0.75, then 1.
        if (x1i <= x0i + 1) {
            float xmf = 0.5f * (x + xnext) - x0floor;
            row[x0i] += d - d * xmf;
            row[x0i + 1] += d * xmf;
        } else {
            // The edge crosses several columns; a0 and am are the small triangles in the first and
            // last one, and the shares always add up to d. Going from x=0.5 to 2.5 over a full row
            // adds 0.0625, 0.4375, 0.4375 and 0.0625, which sum to 0.0625, 0.5, 0.9375 and 1.
            float s = 1.f / (x1 - x0);
            float x0f = x0 - x0floor;
            float a0 = 0.5f * s * (1.f - x0f) * (1.f - x0f);
            float x1f = x1 - x1ceil + 1.f;
            float am = 0.5f * s * x1f * x1f;
            row[x0i] += d * a0;
            if (x1i == x0i + 2) {
                row[x0i + 1] += d * (1.f - a0 - am);
            } else {
                float a1 = s * (1.5f - x0f);
                row[x0i + 1] += d * (a1 - a0);
                for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
                float a2 = a1 + float(x1i - x0i - 3) * s;
                row[x1i - 1] += d * (1.f - a2 - am);
            }
            row[x1i] += d * am;
        }
        x = xnext;
    }
}

// Splits an edge where it leaves [0, w] and clamps the outside parts onto the border, which
// keeps their winding effect on the pixels inside.
void AccumulateClipped(std::vector<float>& a, int stride, int w, int h, Vec2 p0, Vec2 p1) {
    // Holds the cut positions along the edge: 0, up to two border crossings, then 1.
    float ts[4] = {0, 1, 1, 1};
    int n = 1;
    auto cross = [&](float bound) {
        // The product is negative only if the ends lie strictly on opposite sides, so the division
        // never sees equal x values.
        if ((p0.x - bound) * (p1.x - bound) < 0) ts[n++] = (bound - p0.x) / (p1.x - p0.x);
    };
    cross(0.f);
    cross(float(w));
    // A right-to-left edge meets the right border first, so its cuts must be put in order.
    if (n == 3 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
    ts[n] = 1;
    float fw = float(w);
    for (int i = 0; i < n; ++i) {
        Vec2 a0 = Lerp(p0, p1, ts[i]);
        Vec2 a1 = Lerp(p0, p1, ts[i + 1]);
        // With w=20, an edge from (-10,0) to (10,20) is cut at its middle. The first half becomes
        // a vertical line on x=0 from y=0 to 10, the second is left as it is.
        a0.x = std::clamp(a0.x, 0.f, fw);
        a1.x = std::clamp(a1.x, 0.f, fw);
        AccumulateLine(a, stride, h, a0, a1);
    }
}

}  // namespace

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// A zero vector yields {1, 0} rather than a division by zero, so callers always get a unit
// direction.
Vec2 Normalized(Vec2 v) {
    float l = Length(v);
    return l > 1e-9f ? v * (1.f / l) : Vec2{1, 0};
}

Color Rgb(std::uint32_t hex, float alpha) {
    return {float((hex >> 16) & 255) / 255.f, float((hex >> 8) & 255) / 255.f, float(hex & 255) / 255.f, alpha};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Positive k moves towards white and negative k towards a deeper tone; k=0 returns the colour as
// given. Alpha is kept either way.
Color Shade(Color c, float k) {
    if (k >= 0) return Mix(c, Color{1, 1, 1, c.a}, k);
    // Darken with a slight shift towards a deeper, more saturated tone rather than grey.
    float t = -k;
    // Squaring pulls weak channels down more than strong ones. A grey of 0.5 has the deep tone
    // 0.1375, 0.1125, 0.2.
    Color deep{c.r * c.r * 0.55f, c.g * c.g * 0.45f, c.b * c.b * 0.6f + 0.05f, c.a};
    return Mix(c, deep, t);
}

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The result applies this transform first and `n` second; swapping the two gives a different
// transform.
Affine Affine::Then(const Affine& n) const {
    return {n.a * a + n.c * b, n.b * a + n.d * b, n.a * c + n.c * d, n.b * c + n.d * d, n.a * e + n.c * f + n.e,
            n.b * e + n.d * f + n.f};
}

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse, so a default Affine is returned instead
    // of dividing by almost zero.
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

Affine Affine::Rotate(float r, Vec2 p) {
    float cs = std::cos(r), sn = std::sin(r);
    Affine rot{cs, sn, -sn, cs, 0, 0};
    return Translate(-p.x, -p.y).Then(rot).Then(Translate(p.x, p.y));
}

// ---- Path ----

void Path::EndContour() const {
    // Stores points that were never closed as an open contour; a lone point is discarded. Methods
    // that add or read whole contours call this first, so pending points keep their place in the
    // order.
    if (open_.size() >= 2) {
        std::vector<Vec2> pts = Dedupe(open_, false);
        if (pts.size() >= 2) contours_.push_back({std::move(pts), false});
    }
    open_.clear();
}

Path& Path::AddContour(std::vector<Vec2> pts, bool closed, bool hole) {
    pts = Dedupe(pts, closed);
    if (pts.size() < 2) return *this;
    if (closed) {
        if (pts.size() < 3) return *this;
        float area = SignedArea(pts);
        // Outlines and holes must run in opposite directions so that their windings cancel to zero
        // inside the hole. The caller may pass points in either direction.
        if ((area < 0) != hole) std::reverse(pts.begin(), pts.end());
    }
    contours_.push_back({std::move(pts), closed});
    return *this;
}

Path& Path::MoveTo(float x, float y) {
    EndContour();
    open_.push_back({x, y});
    return *this;
}

Path& Path::LineTo(float x, float y) {
    open_.push_back({x, y});
    return *this;
}

Path& Path::QuadTo(float cx, float cy, float x, float y) {
    // Without a current point the curve starts at its first control point.
    if (open_.empty()) open_.push_back({cx, cy});
    Vec2 p0 = open_.back(), c{cx, cy}, p1{x, y};
    int n = CurveSteps(Length(c - p0) + Length(p1 - c));
    // Starts at 1 because the start point is already in open_.
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / n, u = 1 - t;
        open_.push_back(p0 * (u * u) + c * (2 * u * t) + p1 * (t * t));
    }
    return *this;
}

Path& Path::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    if (open_.empty()) open_.push_back({c1x, c1y});
    Vec2 p0 = open_.back(), c1{c1x, c1y}, c2{c2x, c2y}, p1{x, y};
    int n = CurveSteps(Length(c1 - p0) + Length(c2 - c1) + Length(p1 - c2));
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / n, u = 1 - t;
        open_.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t));
    }
    return *this;
}

// Fewer than three points are dropped, but the hole mark is used up even then, so it cannot leak
// into a later shape.
Path& Path::Close() {
    if (open_.size() >= 3) AddContour(std::move(open_), true, nextIsHole_);
    // open_ may have been moved from, which leaves its contents unspecified, so it is emptied
    // explicitly.
    open_.clear();
    nextIsHole_ = false;
    return *this;
}

// Marks the next closed contour only: Close and the closed shape methods reset the flag, while
// MoveTo and SmoothLine leave it set.
Path& Path::Hole() {
    nextIsHole_ = true;
    return *this;
}

Path& Path::Ellipse(float cx, float cy, float rx, float ry) {
    EndContour();
    // Estimates the perimeter from the root mean square of the radii. A circle of radius 10 has
    // about 62.8, giving 25 points.
    float per = 2 * kPi * std::sqrt((rx * rx + ry * ry) * 0.5f);
    int n = std::clamp(int(per / 2.5f), 16, 360);
    std::vector<Vec2> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / n;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    AddContour(std::move(pts), true, nextIsHole_);
    nextIsHole_ = false;
    return *this;
}

Path& Path::RoundRect(float x, float y, float w, float h, float r) {
    EndContour();
    // Limits the radius to half the shorter side, so neighbouring corner arcs meet at most and
    // never overlap.
    r = std::min({r, w * 0.5f, h * 0.5f});
    std::vector<Vec2> pts;
    int n = std::clamp(int(r * 0.6f), 3, 40);
    auto arc = [&](float cx, float cy, float a0) {
        for (int i = 0; i <= n; ++i) {
            float a = a0 + (kPi * 0.5f) * float(i) / n;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    // The four arcs run top right, bottom right, bottom left, top left. The straight sides are
    // simply the gaps between one arc's last point and the next one's first.
    arc(x + w - r, y + r, -kPi * 0.5f);
    arc(x + w - r, y + h - r, 0);
    arc(x + r, y + h - r, kPi * 0.5f);
    arc(x + r, y + r, kPi);
    AddContour(std::move(pts), true, nextIsHole_);
    nextIsHole_ = false;
    return *this;
}

Path& Path::Polygon(const std::vector<Vec2>& pts) {
    EndContour();
    AddContour(pts, true, nextIsHole_);
    nextIsHole_ = false;
    return *this;
}

Path& Path::SmoothPolygon(const std::vector<Vec2>& pts) {
    EndContour();
    AddContour(Spline(pts, true), true, nextIsHole_);
    nextIsHole_ = false;
    return *this;
}

Path& Path::SmoothLine(const std::vector<Vec2>& pts) {
    EndContour();
    AddContour(Spline(pts, false), false);
    return *this;
}

Path& Path::Append(const Path& other) {
    EndContour();
    for (const Contour& c : other.contours_) contours_.push_back(c);
    return *this;
}

Path Path::Transformed(const Affine& xf) const {
    EndContour();
    Path out;
    // A negative determinant means the transform mirrors.
    bool flips = (xf.a * xf.d - xf.b * xf.c) < 0;
    for (const Contour& c : contours_) {
        Contour t{{}, c.closed};
        t.pts.reserve(c.pts.size());
        for (const Vec2& p : c.pts) t.pts.push_back(xf.Apply(p));
        // A mirror flips orientation; restore it so holes stay holes.
        if (flips && c.closed) std::reverse(t.pts.begin(), t.pts.end());
        out.contours_.push_back(std::move(t));
    }
    return out;
}

Path Path::WithMirror(float axis) const {
    EndContour();
    Path out = *this;
    Path m = out.Transformed(Affine::MirrorX(axis));
    out.Append(m);
    return out;
}

// Catmull-Rom curve that passes through every input point. With fewer than three points there is
// nothing to bend, so they come back unchanged.
std::vector<Vec2> Spline(const std::vector<Vec2>& pts, bool closed, int stepsPerSpan) {
    std::size_t n = pts.size();
    if (n < 3) return pts;
    std::vector<Vec2> out;
    std::size_t spans = closed ? n : n - 1;
    auto at = [&](long i) -> Vec2 {
        // The double modulo keeps negative indices valid: with n=5, index -1 becomes 4.
        if (closed) return pts[std::size_t((i % long(n) + long(n)) % long(n))];
        // Open curves repeat their end points as the missing outer neighbours.
        return pts[std::size_t(std::clamp(i, 0L, long(n) - 1))];
    };
    for (std::size_t s = 0; s < spans; ++s) {
        Vec2 p0 = at(long(s) - 1), p1 = at(long(s)), p2 = at(long(s) + 1), p3 = at(long(s) + 2);
        int steps = stepsPerSpan > 0 ? stepsPerSpan : std::clamp(int(Length(p2 - p1) / 2.5f), 2, 80);
        // Each span leaves out its own end, since the next span starts there. Only an open curve
        // needs its last point added afterwards.
        for (int i = 0; i < steps; ++i) {
            float t = float(i) / steps, t2 = t * t, t3 = t2 * t;
            Vec2 p = (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
                      (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
                     0.5f;
            out.push_back(p);
        }
    }
    if (!closed) out.push_back(pts.back());
    return out;
}

// Runs describe one side of the shape. A run of three or more points is smoothed on its own, so
// corners survive where two runs join, and shorter runs stay straight.
Path SymmetricShape(float axis, const std::vector<std::vector<Vec2>>& runs) {
    std::vector<Vec2> right;
    for (const auto& run : runs) {
        std::vector<Vec2> pts = run.size() >= 3 ? Spline(run, false) : run;
        for (const Vec2& p : pts) right.push_back(p);
    }
    std::vector<Vec2> all = right;
    // The mirrored side is walked backwards to continue the outline around. With axis 50, x=70
    // maps to 30; points on the axis come out twice and AddContour merges them.
    for (auto it = right.rbegin(); it != right.rend(); ++it) all.push_back({2 * axis - it->x, it->y});
    Path p;
    p.AddContour(std::move(all), true);
    return p;
}

// Positive d grows the filled area, so outlines move outwards and holes shrink; negative d does
// the reverse. Open contours are left out because they have no inside.
Path Offset(const Path& path, float d) {
    Path out;
    for (const Path::Contour& c : path.Contours()) {
        if (!c.closed) continue;
        std::size_t n = c.pts.size();
        std::vector<Vec2> pts;
        pts.reserve(n);
        float area = SignedArea(c.pts);
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2& prev = c.pts[(i + n - 1) % n];
            const Vec2& next = c.pts[(i + 1) % n];
            // The left normal points into the filled side for both outlines and holes.
            pts.push_back(MiterPoint(prev, c.pts[i], next, -d, true, true));
        }
        out.AddContour(std::move(pts), true, area < 0);
    }
    return out;
}

// Turns lines into fillable outlines. The widths, of which there must be at least one, are spread
// evenly over the length: with {2, 6, 2}, a quarter of the way along gives 4.
Path VarStroke(const Path& path, const std::vector<float>& widths, bool roundCaps) {
    Path out;
    auto widthAt = [&](float t) {
        if (widths.size() == 1) return widths[0];
        float f = t * float(widths.size() - 1);
        // At t=1 the index would point at the last width, which has no successor, so the last pair
        // is used.
        std::size_t i = std::min(std::size_t(f), widths.size() - 2);
        return widths[i] + (widths[i + 1] - widths[i]) * (f - float(i));
    };
    for (const Path::Contour& c : path.Contours()) {
        std::size_t n = c.pts.size();
        if (c.closed) {
            // A closed contour takes only the first width and becomes a ring, one outline plus one
            // hole. If the input is itself a hole, `outer` is the smaller loop, yet the windings
            // still cancel in the middle and CoverageOf ignores the sign.
            float half = widths[0] * 0.5f;
            std::vector<Vec2> outer, inner;
            for (std::size_t i = 0; i < n; ++i) {
                const Vec2& prev = c.pts[(i + n - 1) % n];
                const Vec2& next = c.pts[(i + 1) % n];
                outer.push_back(MiterPoint(prev, c.pts[i], next, -half, true, true));
                inner.push_back(MiterPoint(prev, c.pts[i], next, half, true, true));
            }
            out.AddContour(std::move(outer), true, false);
            out.AddContour(std::move(inner), true, true);
            continue;
        }
        // Arc-length parameter for the width profile.
        std::vector<float> s(n, 0.f);
        for (std::size_t i = 1; i < n; ++i) s[i] = s[i - 1] + Length(c.pts[i] - c.pts[i - 1]);
        // Keeps the division below valid for extremely short lines.
        float total = std::max(s[n - 1], 1e-3f);
        std::vector<Vec2> left, right;
        for (std::size_t i = 0; i < n; ++i) {
            float half = widthAt(s[i] / total) * 0.5f;
            Vec2 prev = i > 0 ? c.pts[i - 1] : c.pts[i];
            Vec2 next = i + 1 < n ? c.pts[i + 1] : c.pts[i];
            left.push_back(MiterPoint(prev, c.pts[i], next, half, i > 0, i + 1 < n));
            right.push_back(MiterPoint(prev, c.pts[i], next, -half, i > 0, i + 1 < n));
        }
        // The outline goes along the left side, around the end cap, back along the right side and
        // around the start cap. Changing this order would make it cross itself.
        std::vector<Vec2> all = left;
        auto cap = [&](Vec2 p, Vec2 t, float r, bool end) {
            if (!roundCaps || r < 0.3f) return;
            Vec2 nrm{-t.y, t.x};
            int steps = std::clamp(int(r * 1.2f), 4, 24);
            // Skips both ends of the half circle, as they are the side points already in the
            // outline.
            for (int k = 1; k < steps; ++k) {
                float a = kPi * float(k) / steps;
                if (end) all.push_back(p + nrm * (std::cos(a) * r) + t * (std::sin(a) * r));
                else all.push_back(p - nrm * (std::cos(a) * r) - t * (std::sin(a) * r));
            }
        };
        cap(c.pts[n - 1], Normalized(c.pts[n - 1] - c.pts[n - 2]), widthAt(1.f) * 0.5f, true);
        for (auto it = right.rbegin(); it != right.rend(); ++it) all.push_back(*it);
        cap(c.pts[0], Normalized(c.pts[1] - c.pts[0]), widthAt(0.f) * 0.5f, false);
        out.AddContour(std::move(all), true, false);
    }
    return out;
}

Path Stroke(const Path& path, float width, bool roundCaps) { return VarStroke(path, {width}, roundCaps); }

Path TaperStroke(const Path& path, float w0, float w1, bool roundCaps) {
    return VarStroke(path, {w0, w1}, roundCaps);
}

Rect Union(Rect a, Rect b) {
    // An empty rectangle must not count, or its corner would stretch the result to take in a point
    // where nothing was drawn.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Rect Intersect(Rect a, Rect b) {
    Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (r.Empty()) return {};
    return r;
}

// ---- Canvas ----

Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(std::size_t(width) * height * 4, 0.f) {}

// Resets only the area drawn to since the last clear, so every drawing method must report what it
// touched in dirty_.
void Canvas::Clear() {
    for (int y = dirty_.y0; y < dirty_.y1; ++y)
        std::fill(&px_[(std::size_t(y) * w_ + dirty_.x0) * 4], &px_[(std::size_t(y) * w_ + dirty_.x1) * 4], 0.f);
    dirty_ = {};
}

// `box` is both input and output: a non-empty box limits the area, an empty one means the whole
// canvas. On true it holds the final area and `cov` one value per pixel of it, row by row; false
// means there is nothing to draw.
bool Canvas::CoverageOf(const Path& path, Rect& box, std::vector<float>& cov) const {
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    for (const auto& c : path.Contours())
        for (const Vec2& p : c.pts) {
            minx = std::min(minx, p.x);
            miny = std::min(miny, p.y);
            maxx = std::max(maxx, p.x);
            maxy = std::max(maxy, p.y);
        }
    // Still true only if the path had no points.
    if (minx > maxx) return false;
    Rect want{int(std::floor(minx)), int(std::floor(miny)), int(std::ceil(maxx)) + 1, int(std::ceil(maxy)) + 1};
    box = Intersect(Intersect(want, {0, 0, w_, h_}), box.Empty() ? Rect{0, 0, w_, h_} : box);
    if (box.Empty()) return false;
    int bw = box.W(), bh = box.H(), stride = bw + 3;
    // Buffers are reused between fills: drawing makes thousands of them.
    acc_.assign(std::size_t(stride) * bh, 0.f);
    Vec2 o{float(box.x0), float(box.y0)};
    for (const auto& c : path.Contours()) {
        std::size_t n = c.pts.size();
        for (std::size_t i = 0; i < n; ++i) {
            // The last point connects back to the first, so open contours are filled as if they
            // were closed.
            Vec2 a = c.pts[i] - o, b = c.pts[(i + 1) % n] - o;
            AccumulateClipped(acc_, stride, bw, bh, a, b);
        }
    }
    cov.assign(std::size_t(bw) * bh, 0.f);
    for (int y = 0; y < bh; ++y) {
        // Adding up a row turns the stored changes into coverage. The absolute value accepts
        // either direction, and the cap lets overlapping outlines, which sum to 2, count as plain
        // 1.
        float sum = 0;
        const float* row = &acc_[std::size_t(y) * stride];
        float* out = &cov[std::size_t(y) * bw];
        for (int x = 0; x < bw; ++x) {
            sum += row[x];
            out[x] = std::min(1.f, std::fabs(sum));
        }
    }
    return true;
}

// `path` and `clip` are both in the coordinates of xf. With a null `paint` the flat `color` is
// used, and `erase` ignores both.
void Canvas::Composite(const Path& path, const Paint* paint, Color color, const Path* clip, bool erase) {
    Path dev = path.Transformed(xf);
    Rect box{};
    std::vector<float>& cov = cov_;
    if (clip) {
        Path devClip = clip->Transformed(xf);
        Rect cbox{};
        // The clip goes first and into its own buffer, because the shape's coverage would
        // overwrite a shared one. Its box then limits the shape's box, which keeps the clipCov_
        // index below in range.
        if (!CoverageOf(devClip, cbox, clipCov_)) return;
        box = cbox;
        if (!CoverageOf(dev, box, cov)) return;
        // Coverage of the clip inside the shape's box.
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                cov[std::size_t(y - box.y0) * box.W() + (x - box.x0)] *=
                    clipCov_[std::size_t(y - cbox.y0) * cbox.W() + (x - cbox.x0)];
    } else if (!CoverageOf(dev, box, cov)) {
        return;
    }
    Affine inv = xf.Inverse();
    Rect touched{};
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            float c = cov[std::size_t(y - box.y0) * box.W() + (x - box.x0)];
            if (c <= 1e-4f) continue;
            float* d = &px_[(std::size_t(y) * w_ + x) * 4];
            if (erase) {
                // Colour is premultiplied, so it has to fade together with alpha.
                for (int k = 0; k < 4; ++k) d[k] *= 1.f - c;
                continue;
            }
            Color s = color;
            if (paint) {
                // Paints are evaluated at the pixel centre in the path's own coordinates, so a
                // gradient moves and turns with the shape.
                Vec2 p = inv.Apply({float(x) + 0.5f, float(y) + 0.5f});
                s = (*paint)(p.x, p.y);
            }
            float a = std::clamp(s.a, 0.f, 1.f) * c;
            if (a <= 0) continue;
            // Source-over blend: red at alpha 0.5 over opaque white gives 1, 0.5, 0.5 with alpha
            // 1.
            float k = 1.f - a;
            d[0] = s.r * a + d[0] * k;
            d[1] = s.g * a + d[1] * k;
            d[2] = s.b * a + d[2] * k;
            d[3] = a + d[3] * k;
            touched = Union(touched, {x, y, x + 1, y + 1});
        }
    }
    // Erasing only scales existing values, so it cannot make pixels outside dirty_ visible.
    if (!erase) dirty_ = Union(dirty_, touched);
}

void Canvas::Fill(const Path& path, Color color, const Path* clip) { Composite(path, nullptr, color, clip, false); }

void Canvas::Fill(const Path& path, const Paint& paint, const Path* clip) {
    Composite(path, &paint, {}, clip, false);
}

void Canvas::Erase(const Path& path) { Composite(path, nullptr, {}, nullptr, true); }

void Canvas::DrawImage(const Image& img, float x0, float y0, float scale, float alpha) {
    if (img.w == 0 || img.h == 0) return;
    int dx0 = std::max(0, int(std::floor(x0))), dy0 = std::max(0, int(std::floor(y0)));
    int dx1 = std::min(w_, int(std::ceil(x0 + img.w * scale))), dy1 = std::min(h_, int(std::ceil(y0 + img.h * scale)));
    Rect touched{};
    for (int y = dy0; y < dy1; ++y) {
        for (int x = dx0; x < dx1; ++x) {
            // Bilinear sample of premultiplied source.
            float sx = (float(x) + 0.5f - x0) / scale - 0.5f, sy = (float(y) + 0.5f - y0) / scale - 0.5f;
            int ix = int(std::floor(sx)), iy = int(std::floor(sy));
            float fx = sx - ix, fy = sy - iy;
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // The two bits of k select the right and lower neighbours.
                int px = ix + (k & 1), py = iy + (k >> 1);
                if (px < 0 || py < 0 || px >= img.w || py >= img.h) continue;
                float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                const std::uint8_t* s = img.At(px, py);
                float a = s[3] / 255.f;
                acc[0] += s[0] / 255.f * a * wgt;
                acc[1] += s[1] / 255.f * a * wgt;
                acc[2] += s[2] / 255.f * a * wgt;
                acc[3] += a * wgt;
            }
            if (acc[3] <= 1e-5f) continue;
            float* d = &px_[(std::size_t(y) * w_ + x) * 4];
            float k = 1.f - acc[3] * alpha;
            for (int c = 0; c < 4; ++c) d[c] = acc[c] * alpha + d[c] * k;
            touched = Union(touched, {x, y, x + 1, y + 1});
        }
    }
    dirty_ = Union(dirty_, touched);
}

Rect Canvas::OpaqueBounds() const {
    Rect r{};
    for (int y = dirty_.y0; y < dirty_.y1; ++y)
        for (int x = dirty_.x0; x < dirty_.x1; ++x)
            if (px_[(std::size_t(y) * w_ + x) * 4 + 3] * 255.f >= 0.5f) r = Union(r, {x, y, x + 1, y + 1});
    return r;
}

Image Canvas::ToImage(Rect r) const {
    Image img(r.W(), r.H());
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            std::uint8_t* o = img.At(x - r.x0, y - r.y0);
            // `r` may reach beyond the canvas; pixels out there are left as Image created them.
            if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
            const float* s = &px_[(std::size_t(y) * w_ + x) * 4];
            int a = int(std::lround(std::clamp(s[3], 0.f, 1.f) * 255.f));
            if (a == 0) continue;
            // Alpha rounded to at least 1 by now, so the division is valid.
            float inv = 1.f / s[3];
            for (int c = 0; c < 3; ++c) o[c] = std::uint8_t(std::lround(std::clamp(s[c] * inv, 0.f, 1.f) * 255.f));
            o[3] = std::uint8_t(a);
        }
    }
    return img;
}

// Averages the source area under each target pixel, so shrinking loses no pixels. Weighting colour
// by alpha keeps transparent pixels from tinting the edges.
Image Resize(const Image& src, int w, int h) {
    Image out(w, h);
    if (src.w == 0 || src.h == 0 || w == 0 || h == 0) return out;
    // Source pixels per target pixel. Going from 10 to 4 gives 2.5, so target pixel 1 covers 2.5
    // to 5 and takes half of source pixel 2 and all of 3 and 4.
    float sx = float(src.w) / w, sy = float(src.h) / h;
    // Horizontal pass into premultiplied floats, then vertical.
    std::vector<float> tmp(std::size_t(w) * src.h * 4, 0.f);
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < w; ++x) {
            float a0 = x * sx, a1 = (x + 1) * sx;
            float acc[4] = {0, 0, 0, 0};
            // The extra i < src.w test guards against a1 rounding to just past the last column.
            for (int i = int(a0); i < int(std::ceil(a1)) && i < src.w; ++i) {
                float wgt = std::min(a1, float(i + 1)) - std::max(a0, float(i));
                if (wgt <= 0) continue;
                const std::uint8_t* p = src.At(i, y);
                float a = p[3] / 255.f;
                acc[0] += p[0] / 255.f * a * wgt;
                acc[1] += p[1] / 255.f * a * wgt;
                acc[2] += p[2] / 255.f * a * wgt;
                acc[3] += a * wgt;
            }
            for (int c = 0; c < 4; ++c) tmp[(std::size_t(y) * w + x) * 4 + c] = acc[c] / sx;
        }
    }
    for (int y = 0; y < h; ++y) {
        float b0 = y * sy, b1 = (y + 1) * sy;
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = int(b0); j < int(std::ceil(b1)) && j < src.h; ++j) {
                float wgt = std::min(b1, float(j + 1)) - std::max(b0, float(j));
                if (wgt <= 0) continue;
                for (int c = 0; c < 4; ++c) acc[c] += tmp[(std::size_t(j) * w + x) * 4 + c] * wgt;
            }
            for (int c = 0; c < 4; ++c) acc[c] /= sy;
            std::uint8_t* o = out.At(x, y);
            int a = int(std::lround(std::clamp(acc[3], 0.f, 1.f) * 255.f));
            // Skips fully transparent pixels, whose colour would need a division by zero.
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) o[c] = std::uint8_t(std::lround(std::clamp(acc[c] / acc[3], 0.f, 1.f) * 255.f));
            o[3] = std::uint8_t(a);
        }
    }
    return out;
}

}  // namespace art
