/*
 * Draws a texture, or the part of it chosen by uvRect, as a single quad, and sizes the rect to the
 * same part. Texture and uvRect come from code or from a template.
 */
#include "platform/ui/raw_image.h"

#include "platform/engine/log.h"
#include "platform/json/json.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_fields.h"

namespace eng {

void RawImage::SetNativeSize() {
    if (!texture || !HasOwner()) return;
    Transform& t = transform();
    // The anchors must meet first: sizeDelta is added to the distance between them, so it is the
    // full size only when that is 0.
    t.anchorMax = t.anchorMin;
    t.sizeDelta = PreferredSize();
}

Vec2 RawImage::PreferredSize() {
    if (!texture) return {0, 0};
    // A 200 x 100 texture with a uvRect 0.5 wide and 1 high gives 100 x 100.
    return {texture->width * uvRect.w, texture->height * uvRect.h};
}

void RawImage::DecodeAhead() { Resources::DecodeAhead(texture); }

void RawImage::Draw(UIDrawContext& ctx, const Rect& rect) {
    const Color tint = ctx.Tint(color, stateTint);
    std::vector<UIQuad> quads(1);
    quads[0].rect = rect;
    if (!texture) {
        DrawQuads(ctx, nullptr, quads, tint);
        return;
    }
    // uvRect counts from the bottom; the renderer's v from the top.
    quads[0].uv[0] = uvRect.x;
    // The bottom quarter, uvRect (0, 0, 1, 0.25), becomes v 0.75 at the top edge and 1 at the
    // bottom.
    quads[0].uv[1] = 1 - (uvRect.y + uvRect.h);
    quads[0].uv[2] = uvRect.x + uvRect.w;
    quads[0].uv[3] = 1 - uvRect.y;
    DrawQuads(ctx, texture.get(), quads, tint);
}

void RawImage::Deserialize(const TemplateFields& f) {
    Graphic::Deserialize(f);
    if (f.Has("texture")) {
        const std::string path = f.String("texture");
        // An empty path clears the texture without a warning.
        texture = path.empty() ? nullptr : Resources::LoadTexture(path);
        if (!path.empty() && !texture) LogWarning("RawImage: no texture \"" + path + "\"");
    }
    if (f.Has("uvRect")) {
        const Json& v = f.raw()["uvRect"];
        if (v.is_array() && v.size() == 4 && v[0].is_number() && v[1].is_number() && v[2].is_number() &&
            v[3].is_number())
            uvRect = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        else
            LogWarning("RawImage: uvRect must be [x, y, w, h]");
    }
}

}  // namespace eng
