#pragma once

#include <vector>

#include "platform/render/renderer.h"
#include "platform/ui/ui_types.h"

namespace eng {

class Shadow;

// What a graphic needs to draw itself: the map from its local space to the view's pixels
// and the inherited alpha. Built by the canvas pass for each graphic.
struct UIDrawContext {
    Renderer* renderer = nullptr;
    Affine2 toView;         // local -> view pixels, y up
    float viewHeight = 0;   // the renderer counts y down from the top
    float alpha = 1;        // canvas group alpha along the chain
    const Shadow* effects[4] = {nullptr, nullptr, nullptr, nullptr};  // shadows and outlines on the object
    int effectCount = 0;

    Vec2 ToTarget(Vec2 local) const {
        const Vec2 p = toView.Apply(local);
        return {p.x, viewHeight - p.y};
    }
    // Corners of a local rect in the renderer's order: top-left, top-right, bottom-right, bottom-left.
    void Corners(const Rect& r, Vec2 out[4]) const {
        out[0] = ToTarget({r.x, r.y + r.h});
        out[1] = ToTarget({r.x + r.w, r.y + r.h});
        out[2] = ToTarget({r.x + r.w, r.y});
        out[3] = ToTarget({r.x, r.y});
    }
    Color Tint(Color c, Color state) const {
        return {c.r * state.r, c.g * state.g, c.b * state.b, c.a * state.a * alpha};
    }
};

// One textured (or plain, with no texture) quad of a picture, in local space.
struct UIQuad {
    Rect rect;
    float uv[4] = {0, 0, 1, 1};  // u0, v0 (top-left) to u1, v1, v from the top
};

// Draws quads with the object's shadows and outlines first, then in `tint`.
void DrawQuads(UIDrawContext& ctx, Texture* texture, const std::vector<UIQuad>& quads, Color tint);

}  // namespace eng
