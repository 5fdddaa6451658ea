/*
 * Lays out a string with TextEngine, turns the glyphs into quads in the rect's local space and
 * draws them with their shadows and outlines. Refresh does the building and keeps the result until
 * the text, style or rect changes or dirty_ is set. Draw, DrawBounds and the getters all go
 * through it, so they share one layout, mesh and font size. The preferred sizes are measured apart
 * from that cache, with layouts of their own.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/outline.h"
#include "platform/ui/rect_geometry.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_fields.h"

namespace eng {
namespace {

// Texts work without the app's set-up (tests, tools): the engine opens on first use, and
// again after a Shutdown; a failed open (no fonts at all) is not retried every frame.
void EnsureTextEngine() {
    static bool failed = false;
    if (failed || TextEngine::Available()) return;
    failed = !TextEngine::Init();
}

// Layout pixels (top-left origin, y down) -> local space of the rect.
Vec2 ToLocal(const Rect& rect, Vec2 p) { return {rect.x + p.x, rect.y + rect.h - p.y}; }

// The smallest rect holding both, with y as the lower edge: (0, 0, 10, 10) and (5, -5, 10, 10)
// give (0, -5, 15, 15).
Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::fmin(a.x, b.x), y0 = std::fmin(a.y, b.y);
    const float x1 = std::fmax(a.x + a.w, b.x + b.w), y1 = std::fmax(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// color belongs to the Graphic base, so it is assigned in the body rather than in an initialiser
// list.
Text::Text() { color = Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }

// Gathers everything the engine needs for a layout. Refresh also compares the result with the last
// one to decide on a rebuild, so a field added here takes part in that check by itself.
TextStyle Text::StyleFor(Vec2 box, int size) const {
    TextStyle st;
    st.fontSize = std::clamp(size, 1, 512);
    st.boxWidth = std::max(0.0f, box.x);
    st.boxHeight = std::max(0.0f, box.y);
    const float ax = AnchorX(alignment), ay = AnchorY(alignment);
    st.hAlign = ax < 0.25f ? TextHAlign::Left : ax > 0.75f ? TextHAlign::Right : TextHAlign::Center;
    st.vAlign = ay > 0.75f ? TextVAlign::Top : ay < 0.25f ? TextVAlign::Bottom : TextVAlign::Middle;
    st.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    st.lineSpacing = lineSpacing;
    st.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    st.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    st.richText = supportRichText;
    // The outline's width is part of the style, so adding, disabling or resizing an Outline causes
    // a new layout. Its colour is not, as Draw reads that each time.
    if (HasOwner())
        if (const auto* outline = gameObject().GetComponent<Outline>(); outline && outline->enabled())
            st.outline = outline->OutlineWidth();
    return st;
}

// For callers outside the draw pass, which have no rect at hand; without an owner the text is laid
// out in an empty rect.
void Text::RefreshHere() { Refresh(HasOwner() ? LocalRectOf(transform()) : Rect{}); }

void Text::Refresh(const Rect& rect) {
    const TextStyle request = StyleFor({rect.w, rect.h}, fontSize);
    // color, verticalOverflow and the best-fit settings are not compared, so a change to one of
    // them alone needs dirty_ to bring a rebuild. A null layout_ is tried again on the next call.
    if (!dirty_ && layout_ && text == builtText_ && request == builtStyle_ && rect == builtRect_) return;
    EnsureTextEngine();
    dirty_ = false;
    builtText_ = text;
    // The style as asked for is kept, not the one with the best-fit size. Otherwise the comparison
    // above would differ whenever best fit picked another size, and the text would be laid out on
    // each call.
    builtStyle_ = request;
    builtRect_ = rect;

    TextStyle style = request;
    if (resizeTextForBestFit) {
        // The largest size that fits, by halving the range.
        int lo = std::clamp(std::min(resizeTextMinSize, resizeTextMaxSize), 1, 512);
        int hi = std::clamp(std::max(resizeTextMinSize, resizeTextMaxSize), 1, 512);
        // Fits: every line within the rect, no word cut in two, and no glyph's ink outside.
        auto fits = [&](int size) {
            TextStyle s = request;
            s.fontSize = size;
            const auto l = TextEngine::Layout(text, s);
            // Half a pixel of slack for the measured size, and one pixel for the ink below, keeps
            // rounding from rejecting a size that fits.
            if (l->cutWord || l->size.y > rect.h + 0.5f || l->size.x > rect.w + 0.5f) return false;
            for (const TextGlyph& g : l->glyphs)
                if (g.min.x < -1 || g.max.x > rect.w + 1 || g.min.y < -1 || g.max.y > rect.h + 1) return false;
            return true;
        };
        // If no size fits, the smallest one is used, even though the text then overflows. fontSize
        // plays no part in the choice.
        int best = lo;
        // The search relies on smaller sizes fitting whenever a larger one does. With a range of
        // 10 to 40 and 22 the largest that fits, it tries 25, 17, 21, 23 and 22, so five layouts
        // instead of up to 31.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        style.fontSize = best;
    }
    builtFontSize_ = style.fontSize;
    layout_ = TextEngine::Layout(text, style);
    mesh_.clear();
    meshGlyph_.clear();
    // OnPopulateMesh reads layout_ and builtRect_, so both must be set by now. It appends to mesh_
    // and meshGlyph_, which is why both are cleared together first.
    OnPopulateMesh(mesh_);
    // Starting from the rect means the bounds never get smaller than it; glyphs reaching outside
    // only widen them.
    inkBounds_ = rect;
    for (std::size_t q = 0; q + 3 < mesh_.size(); q += 4) {
        // Corners 0 and 2 of a quad are its top left and bottom right. Local y points up, so the
        // bottom right corner gives the lower edge.
        const Vec2 tl = mesh_[q].position, br = mesh_[q + 2].position;
        inkBounds_ = Union(inkBounds_, Rect{tl.x, br.y, br.x - tl.x, tl.y - br.y});
    }
}

// Adds four vertices per glyph shown, clockwise from the top left. Dropped glyphs leave no quad,
// so quad and glyph numbers can differ; meshGlyph_ records the glyph behind each quad for Draw.
void Text::OnPopulateMesh(std::vector<UIVertex>& toFill) {
    if (!layout_) return;
    const Rect& rect = builtRect_;
    const TextLayout& l = *layout_;
    const bool truncate = verticalOverflow == VerticalWrapMode::Truncate;
    for (std::size_t i = 0; i < l.glyphs.size(); ++i) {
        const TextGlyph& g = l.glyphs[i];
        if (truncate && g.line > 0 && g.line < static_cast<int>(l.lines.size())) {
            // Lines that do not fit under the rect are dropped, as the original layout does;
            // the first line always shows.
            const TextLine& line = l.lines[static_cast<std::size_t>(g.line)];
            if (line.top + l.lineHeight > rect.h + 0.5f) continue;
        }
        const Color c = g.color ? *g.color : color;
        const Vec2 tl = ToLocal(rect, g.min), br = ToLocal(rect, g.max);
        toFill.push_back(UIVertex{tl, c, {g.uv[0], g.uv[1]}});
        toFill.push_back(UIVertex{{br.x, tl.y}, c, {g.uv[2], g.uv[1]}});
        toFill.push_back(UIVertex{br, c, {g.uv[2], g.uv[3]}});
        toFill.push_back(UIVertex{{tl.x, br.y}, c, {g.uv[0], g.uv[3]}});
        meshGlyph_.push_back(static_cast<int>(i));
    }
}

const std::vector<UIVertex>& Text::GetMesh() {
    RefreshHere();
    return mesh_;
}

std::shared_ptr<const TextLayout> Text::GetLayout() {
    RefreshHere();
    return layout_;
}

// The size in use after best fit, which may differ from fontSize.
int Text::cachedFontSize() {
    RefreshHere();
    return builtFontSize_;
}

// Wrapping is off, so this is the width the text takes with no line broken to fit. It uses
// fontSize, not the best-fit size.
float Text::preferredWidth() {
    EnsureTextEngine();
    TextStyle s = StyleFor({0, 0}, fontSize);
    s.wrap = false;
    return TextEngine::Layout(text, s)->size.x;
}

// With wrapping on, the height depends on the rect's current width, so the width must be settled
// before this is asked. Best fit is ignored here too.
float Text::preferredHeight() {
    EnsureTextEngine();
    const Rect r = HasOwner() ? LocalRectOf(transform()) : Rect{};
    return TextEngine::Layout(text, StyleFor({r.w, 0}, fontSize))->size.y;
}

Vec2 Text::PreferredSize() { return {preferredWidth(), preferredHeight()}; }

Rect Text::DrawBounds(const Rect& rect) {
    Refresh(rect);
    return inkBounds_;
}

void Text::Draw(UIDrawContext& ctx, const Rect& rect) {
    Refresh(rect);
    if (!layout_ || mesh_.empty()) return;
    const Color tint = ctx.Tint(color, stateTint);
    const TextLayout& l = *layout_;
    // The smaller count keeps both lookups in range should the mesh hold more or fewer quads than
    // OnPopulateMesh recorded glyphs for.
    const std::size_t quads = std::min(mesh_.size() / 4, meshGlyph_.size());
    auto drawGlyph = [&](const TextGlyph& g, Vec2 tl, Vec2 br, Color c) {
        if (!g.atlas) return;
        const Vec2 corners[4] = {ctx.ToTarget(tl), ctx.ToTarget({br.x, tl.y}), ctx.ToTarget(br),
                                 ctx.ToTarget({tl.x, br.y})};
        ctx.renderer->DrawQuad(*g.atlas, g.uv, corners, c);
    };
    // Effects go first so that they lie under the text.
    for (int e = 0; e < ctx.effectCount; ++e) {
        const Shadow& effect = *ctx.effects[e];
        Color c = effect.effectColor;
        // Without useGraphicAlpha the copy still fades with the context's alpha, but not with the
        // text's own. An effect alpha of 0.5 under a tint alpha of 0.4 gives 0.2.
        c.a *= effect.useGraphicAlpha ? tint.a : ctx.alpha;
        // Outlined glyphs replace the four offset copies. When the layout has none, an Outline is
        // drawn like a plain shadow, as one copy at effectDistance.
        const bool outline = dynamic_cast<const Outline*>(&effect) && !l.outlines.empty();
        for (std::size_t q = 0; q < quads; ++q) {
            const std::size_t gi = static_cast<std::size_t>(meshGlyph_[q]);
            if (outline) {
                if (gi >= l.outlines.size()) continue;
                // outlines is indexed like glyphs. An outlined glyph has its own extents, so it is
                // placed from those and not from the mesh quad.
                const TextGlyph& o = l.outlines[gi];
                drawGlyph(o, ToLocal(builtRect_, o.min), ToLocal(builtRect_, o.max), c);
            } else {
                const Vec2 d = effect.effectDistance;
                const Vec2 tl = mesh_[q * 4].position, br = mesh_[q * 4 + 2].position;
                drawGlyph(l.glyphs[gi], tl + d, br + d, c);
            }
        }
    }
    // Only two opposite corners are taken from the mesh; texture coordinates come from the glyph
    // and the colour is worked out here, so vertex colours in mesh_ do not affect the drawing.
    for (std::size_t q = 0; q < quads; ++q) {
        const TextGlyph& g = l.glyphs[static_cast<std::size_t>(meshGlyph_[q])];
        Color c = tint;
        // A glyph with its own colour replaces the text's red, green and blue but still takes the
        // state tint. Its alpha is multiplied by the whole tint's, so it fades along with the
        // rest.
        if (g.color) c = Color{g.color->r * stateTint.r, g.color->g * stateTint.g, g.color->b * stateTint.b,
                               g.color->a * tint.a};
        drawGlyph(g, mesh_[q * 4].position, mesh_[q * 4 + 2].position, c);
    }
}

void Text::Deserialize(const TemplateFields& f) {
    Graphic::Deserialize(f);
    static constexpr std::pair<const char*, TextAnchor> kAnchors[] = {
        {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
    static constexpr std::pair<const char*, FontStyle> kStyles[] = {
        {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic},
        {"BoldAndItalic", FontStyle::BoldAndItalic}};
    static constexpr std::pair<const char*, HorizontalWrapMode> kH[] = {
        {"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}};
    static constexpr std::pair<const char*, VerticalWrapMode> kV[] = {
        {"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}};
    uifields::String(f, "text", text);
    uifields::Int(f, "fontSize", fontSize);
    uifields::Enum(f, "Text", "fontStyle", kStyles, fontStyle);
    uifields::Enum(f, "Text", "alignment", kAnchors, alignment);
    uifields::Enum(f, "Text", "horizontalOverflow", kH, horizontalOverflow);
    uifields::Enum(f, "Text", "verticalOverflow", kV, verticalOverflow);
    uifields::Float(f, "lineSpacing", lineSpacing);
    uifields::Bool(f, "supportRichText", supportRichText);
    uifields::Bool(f, "resizeTextForBestFit", resizeTextForBestFit);
    uifields::Int(f, "resizeTextMinSize", resizeTextMinSize);
    uifields::Int(f, "resizeTextMaxSize", resizeTextMaxSize);
    // Some of the fields read above are outside Refresh's comparison, so the rebuild is forced.
    dirty_ = true;
}

}  // namespace eng
