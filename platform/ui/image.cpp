/*
 * Turns a sprite and its display settings into quads in local space and hands them to DrawQuads in
 * a single call. Draw takes one of three paths: a plain quad when there is no texture, up to nine
 * quads for a sliced sprite with borders, and one quad for everything else, which a linear fill
 * may shorten. Rect y grows upwards while v grows downwards, so the vertical order flips wherever
 * uvs are worked out. SourceSize feeds the native size, the preferred size and the single-quad
 * path, so these agree on the untrimmed picture.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_fields.h"

namespace eng {
namespace {

// Each axis falls back on its own to the packed size when no source size is recorded.
Vec2 SourceSize(const Sprite& s) {
    return {s.sourceSize.x > 0 ? s.sourceSize.x : static_cast<float>(s.w),
            s.sourceSize.y > 0 ? s.sourceSize.y : static_cast<float>(s.h)};
}

// The largest rect of the picture's aspect inside `r`, centred.
Rect FitAspect(const Rect& r, Vec2 size) {
    // A degenerate size or rect comes back unchanged, which also keeps the divisions below away
    // from zero.
    if (size.x <= 0 || size.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    const float aspect = size.x / size.y;
    // A square picture in a 200x100 rect: 2 > 1, so the height limits, w becomes 100 and x moves
    // in by 50.
    if (r.w / r.h > aspect) {
        const float w = r.h * aspect;
        return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
    const float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

// Cuts a quad to `keep` (local), moving its uv with it.
bool Cut(UIQuad& q, const Rect& keep) {
    const Rect r = q.rect;
    const Rect k = Intersect(r, keep);
    // Nothing left to show: q stays untouched and the caller must not draw it.
    if (k.w <= 0 || k.h <= 0 || r.w <= 0 || r.h <= 0) return false;
    const float u0 = q.uv[0], v0 = q.uv[1], u1 = q.uv[2], v1 = q.uv[3];
    q.uv[0] = Lerp(u0, u1, (k.x - r.x) / r.w);
    q.uv[2] = Lerp(u0, u1, (k.x + k.w - r.x) / r.w);
    // Keeping the bottom 20 of a 40 high quad with v 0 to 1 gives (40 - 20) / 40 = 0.5 here and 1
    // below, the lower half of the picture.
    q.uv[1] = Lerp(v0, v1, (r.y + r.h - (k.y + k.h)) / r.h);  // v counts from the top
    q.uv[3] = Lerp(v0, v1, (r.y + r.h - k.y) / r.h);
    q.rect = k;
    return true;
}

}  // namespace

bool Image::hasBorder() const {
    return sprite && (sprite->borderL > 0 || sprite->borderB > 0 || sprite->borderR > 0 || sprite->borderT > 0);
}

void Image::SetNativeSize() {
    if (!sprite || !HasOwner()) return;
    Transform& t = transform();
    // With the anchors together, sizeDelta is the rect's size itself, independent of the parent's
    // size.
    t.anchorMax = t.anchorMin;
    t.sizeDelta = SourceSize(*sprite);
}

Vec2 Image::PreferredSize() { return sprite ? SourceSize(*sprite) : Vec2{0, 0}; }

void Image::DecodeAhead() {
    if (sprite) Resources::DecodeAhead(sprite->texture);
}

void Image::Draw(UIDrawContext& ctx, const Rect& rect) {
    const Color tint = ctx.Tint(color, stateTint);
    std::vector<UIQuad> quads;
    // Fill, slicing and aspect have no effect on this path; the whole rect is covered.
    if (!sprite || !sprite->texture) {
        quads.push_back(UIQuad{rect, {0, 0, 1, 1}});
        DrawQuads(ctx, nullptr, quads, tint);
        return;
    }
    const Sprite& s = *sprite;
    Texture& tex = *s.texture;
    if (tex.width <= 0 || tex.height <= 0) return;
    const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    const float u0 = s.x / tw, v0 = s.y / th, u1 = (s.x + s.w) / tw, v1 = (s.y + s.h) / th;

    // A sliced sprite without borders falls through to the single quad below.
    if (type == ImageType::Sliced && hasBorder()) {
        float l = s.borderL, r = s.borderR, b = s.borderB, t = s.borderT;
        // Borders wider than the rect shrink together, as a small button keeps its shape.
        if (l + r > rect.w && l + r > 0) {
            // Borders of 30 + 30 in a width of 40 scale by 2/3 to 20 each, leaving no middle
            // column.
            const float k = rect.w / (l + r);
            l *= k, r *= k;
        }
        if (b + t > rect.h && b + t > 0) {
            const float k = rect.h / (b + t);
            b *= k, t *= k;
        }
        const float xs[4] = {rect.x, rect.x + l, rect.x + rect.w - r, rect.x + rect.w};
        const float ys[4] = {rect.y, rect.y + b, rect.y + rect.h - t, rect.y + rect.h};
        // The uvs use the unscaled borders, so a shrunken border still shows all of its art,
        // squeezed.
        const float us[4] = {u0, u0 + s.borderL / tw, u1 - s.borderR / tw, u1};
        const float vs[4] = {v1, v1 - s.borderB / th, v0 + s.borderT / th, v0};  // bottom to top
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                const Rect q{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                // A zero border or a used-up middle leaves empty cells.
                if (q.w <= 0 || q.h <= 0) continue;
                quads.push_back(UIQuad{q, {us[i], vs[j + 1], us[i + 1], vs[j]}});
            }
        DrawQuads(ctx, &tex, quads, tint);
        return;
    }

    const Vec2 src = SourceSize(s);
    const Rect frame = preserveAspect ? FitAspect(rect, src) : rect;
    UIQuad q;
    q.uv[0] = u0, q.uv[1] = v0, q.uv[2] = u1, q.uv[3] = v1;
    // The rect stands for the untrimmed frame; the trimmed part sits where it was cut from.
    const float sx = frame.w / src.x, sy = frame.h / src.y;
    // trimOffset counts from the frame's top left. For a 100x100 source in a 200x200 frame at the
    // origin, offset (10, 20) and a 50x40 part, the scale is 2, top is 160 and the quad is x 20, y
    // 80, 100 wide, 80 high.
    const float top = frame.y + frame.h - s.trimOffset.y * sy;
    q.rect = {frame.x + s.trimOffset.x * sx, top - s.h * sy, s.w * sx, s.h * sy};
    if (type == ImageType::Filled && (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical)) {
        const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        // The fill is measured over the untrimmed frame, so transparent margins count. In the
        // example above, a horizontal 0.25 keeps x 0 to 50 and the quad shows 20 to 50; at 0.05
        // the kept strip ends at 10, before the quad starts, and nothing is drawn.
        Rect keep = frame;
        if (fillMethod == FillMethod::Horizontal) {
            keep.w = frame.w * amount;
            // Any origin other than 1 fills from the left, or from the bottom in the vertical
            // case.
            if (fillOrigin == 1) keep.x = frame.x + frame.w - keep.w;
        } else {
            keep.h = frame.h * amount;
            if (fillOrigin == 1) keep.y = frame.y + frame.h - keep.h;
        }
        if (!Cut(q, keep)) return;
    }
    quads.push_back(q);
    DrawQuads(ctx, &tex, quads, tint);
}

void Image::Deserialize(const TemplateFields& f) {
    Graphic::Deserialize(f);
    static constexpr std::pair<const char*, ImageType> kTypes[] = {
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled},
        {"Filled", ImageType::Filled}};
    static constexpr std::pair<const char*, FillMethod> kFill[] = {
        {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
        {"Radial90", FillMethod::Radial90}, {"Radial180", FillMethod::Radial180},
        {"Radial360", FillMethod::Radial360}};
    // Without the key the current sprite stays.
    if (f.Has("sprite")) sprite = f.SpriteRef("sprite");
    uifields::Enum(f, "Image", "imageType", kTypes, type);  // "type" names the component
    uifields::Bool(f, "preserveAspect", preserveAspect);
    uifields::Bool(f, "fillCenter", fillCenter);
    uifields::Enum(f, "Image", "fillMethod", kFill, fillMethod);
    uifields::Int(f, "fillOrigin", fillOrigin);
    // Stored as read; Draw clamps it to 0..1 on use.
    uifields::Float(f, "fillAmount", fillAmount);
}

}  // namespace eng
