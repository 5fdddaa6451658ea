/*
 * Holds what drawable widgets share: canvas lookup, local rect, common template fields and the
 * drawing of textured or solid quads. DrawQuads takes a widget's finished quads and tint and
 * repeats them for each shadow effect in the context before drawing them once in place.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_geometry.h"
#include "platform/ui/shadow.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_fields.h"

namespace eng {

Canvas* Graphic::canvas() const { return HasOwner() ? gameObject().GetComponentInParent<Canvas>() : nullptr; }

Rect Graphic::GetPixelAdjustedRect() const { return HasOwner() ? LocalRectOf(transform()) : Rect{}; }

void Graphic::Deserialize(const TemplateFields& f) {
    uifields::Colour(f, "color", color);
    uifields::Bool(f, "raycastTarget", raycastTarget);
}

void DrawQuads(UIDrawContext& ctx, Texture* texture, const std::vector<UIQuad>& quads, Color tint) {
    auto draw = [&](const UIQuad& q, Vec2 offset, Color c) {
        Vec2 corners[4];
        ctx.Corners(Rect{q.rect.x + offset.x, q.rect.y + offset.y, q.rect.w, q.rect.h}, corners);
        if (texture)
            ctx.renderer->DrawQuad(*texture, q.uv, corners, c);
        else
            ctx.renderer->DrawSolid(corners, c);
    };
    // Effects go first so that the graphic itself lands on top of its shadows.
    for (int e = 0; e < ctx.effectCount; ++e) {
        const Shadow& effect = *ctx.effects[e];
        Color c = effect.effectColor;
        // With useGraphicAlpha a shadow fades with its graphic: effect alpha 0.5 and tint alpha
        // 0.5 give 0.25. Otherwise only the context's alpha scales it.
        c.a *= effect.useGraphicAlpha ? tint.a : ctx.alpha;
        Vec2 offsets[4];
        const int n = effect.CopyOffsets(offsets);
        for (int k = 0; k < n; ++k)
            for (const UIQuad& q : quads) draw(q, offsets[k], c);
    }
    for (const UIQuad& q : quads) draw(q, {0, 0}, tint);
}

void Shadow::Deserialize(const TemplateFields& f) {
    uifields::Colour(f, "effectColor", effectColor);
    uifields::Vector2(f, "effectDistance", effectDistance);
    uifields::Bool(f, "useGraphicAlpha", useGraphicAlpha);
}

}  // namespace eng
