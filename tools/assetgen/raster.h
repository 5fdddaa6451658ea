#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// A small vector rasteriser for the placeholder art: paths of lines and curves, filled with
// exact-area coverage (anti-aliased edges without supersampling), composited source-over.
namespace art {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
Vec2 Lerp(Vec2 a, Vec2 b, float t);
float Length(Vec2 v);
Vec2 Normalized(Vec2 v);

// Straight (not premultiplied) colour, channels 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};
Color Rgb(std::uint32_t hex, float alpha = 1.f);
Color Mix(Color a, Color b, float t);
// k < 0 darkens towards a deeper tone of the same hue, k > 0 lightens towards white.
Color Shade(Color c, float k);
Color WithAlpha(Color c, float alpha);

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // This transform followed by `next`.
    Affine Then(const Affine& next) const;
    Affine Inverse() const;
    static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotate(float radians, Vec2 about);
    static Affine MirrorX(float axis) { return {-1, 0, 0, 1, 2 * axis, 0}; }
};

// A set of flattened contours. Closed contours are kept with positive orientation, holes
// (added after Hole()) with negative, so an inset moves every edge towards the filled side.
class Path {
public:
    struct Contour {
        std::vector<Vec2> pts;
        bool closed = false;
    };

    Path& MoveTo(float x, float y);
    Path& LineTo(float x, float y);
    Path& QuadTo(float cx, float cy, float x, float y);
    Path& CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    Path& Close();
    // The next closed contour is a hole.
    Path& Hole();

    Path& Ellipse(float cx, float cy, float rx, float ry);
    Path& Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }
    Path& RoundRect(float x, float y, float w, float h, float r);
    Path& Polygon(const std::vector<Vec2>& pts);
    // A smooth closed curve through the points (Catmull-Rom).
    Path& SmoothPolygon(const std::vector<Vec2>& pts);
    // A smooth open curve through the points.
    Path& SmoothLine(const std::vector<Vec2>& pts);
    Path& Append(const Path& other);
    // Adds an already flattened contour; closed ones are oriented as described above.
    Path& AddContour(std::vector<Vec2> pts, bool closed, bool hole = false);

    Path Transformed(const Affine& xf) const;
    // This path plus its mirror image about the vertical line x = axis.
    Path WithMirror(float axis) const;

    const std::vector<Contour>& Contours() const {
        EndContour();
        return contours_;
    }
    bool Empty() const { return Contours().empty(); }

private:
    // An open contour still being built joins the list when it is first read.
    void EndContour() const;
    mutable std::vector<Contour> contours_;
    mutable std::vector<Vec2> open_;
    bool nextIsHole_ = false;
};

// Points of a smooth curve through `pts`; closed curves wrap around.
std::vector<Vec2> Spline(const std::vector<Vec2>& pts, bool closed, int stepsPerSpan = 0);
// A closed symmetric outline: `rightHalf` runs from the top of the axis down the right-hand
// side to the bottom of the axis; corners split it into smooth runs.
Path SymmetricShape(float axis, const std::vector<std::vector<Vec2>>& rightHalfRuns);
// Grows (d > 0) or shrinks (d < 0) every closed contour by d pixels.
Path Offset(const Path& path, float d);
// A filled band of `width` along every contour; open contours get round or flat ends.
Path Stroke(const Path& path, float width, bool roundCaps = true);
// A band whose width runs from w0 at the start to w1 at the end of each open contour.
Path TaperStroke(const Path& path, float w0, float w1, bool roundCaps = true);
// A band whose width follows widths[] spread evenly along each open contour.
Path VarStroke(const Path& path, const std::vector<float>& widths, bool roundCaps);

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int W() const { return x1 - x0; }
    int H() const { return y1 - y0; }
};
Rect Union(Rect a, Rect b);
Rect Intersect(Rect a, Rect b);

// Straight-alpha RGBA8 pixels, rows top-down.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    Image() = default;
    Image(int width, int height) : w(width), h(height), rgba(std::size_t(width) * height * 4, 0) {}
    std::uint8_t* At(int x, int y) { return &rgba[(std::size_t(y) * w + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
};

// Evaluated at pixel centres in the path's own coordinates (before the canvas transform).
using Paint = std::function<Color(float x, float y)>;

// Float premultiplied RGBA drawing surface with a current transform.
class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return w_; }
    int Height() const { return h_; }

    Affine xf;  // applied to every path drawn; paints see untransformed coordinates

    // Clears what has been drawn since the last clear.
    void Clear();
    void Fill(const Path& path, Color color, const Path* clip = nullptr);
    void Fill(const Path& path, const Paint& paint, const Path* clip = nullptr);
    // Removes coverage of `path` from what is drawn (a cut-out).
    void Erase(const Path& path);
    // Draws an image with its top-left at (x, y) in device pixels, scaled by `scale`.
    void DrawImage(const Image& img, float x, float y, float scale = 1.f, float alpha = 1.f);

    Rect Drawn() const { return dirty_; }
    // Bounds of pixels whose alpha is at least 1/255 inside the drawn area.
    Rect OpaqueBounds() const;
    Image ToImage(Rect r) const;
    Image ToImage() const { return ToImage({0, 0, w_, h_}); }

private:
    bool CoverageOf(const Path& path, Rect& box, std::vector<float>& cov) const;
    void Composite(const Path& path, const Paint* paint, Color color, const Path* clip, bool erase);

    int w_, h_;
    std::vector<float> px_;
    Rect dirty_{};
    mutable std::vector<float> acc_, clipCov_, cov_;
};

// Area-averaged resize (premultiplied, so transparent edges do not darken).
Image Resize(const Image& src, int w, int h);

}  // namespace art
