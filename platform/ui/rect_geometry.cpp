/*
 * Turns anchors, pivot, size, rotation and scale into a local rect and a map to the parent.
 * ComputeRectNode does one level; WalkDown chains it from the root, since each size can depend on
 * the parent's.
 */
#include "platform/ui/rect_geometry.h"

#include <vector>

namespace eng {

RectNode ComputeRectNode(const Transform& t, const Rect* parentRect) {
    RectNode n;
    Vec2 size = t.sizeDelta;
    Vec2 origin{0, 0};
    if (parentRect) {
        // Stretched anchors add their share of the parent: width 200, anchors 0 to 1 and sizeDelta
        // -20 give 180.
        size.x += parentRect->w * (t.anchorMax.x - t.anchorMin.x);
        size.y += parentRect->h * (t.anchorMax.y - t.anchorMin.y);
        const float ax = t.anchorMin.x + (t.anchorMax.x - t.anchorMin.x) * t.pivot.x;
        const float ay = t.anchorMin.y + (t.anchorMax.y - t.anchorMin.y) * t.pivot.y;
        origin = {parentRect->x + parentRect->w * ax, parentRect->y + parentRect->h * ay};
    }
    n.rect = {-t.pivot.x * size.x, -t.pivot.y * size.y, size.x, size.y};
    const Vec2 pos = origin + t.anchoredPosition;
    // The rightmost factor applies first: scale, then rotation about the pivot, then the move.
    n.toParent = Affine2::Translate(pos) * Affine2::RotateDegrees(t.localEulerZ) *
                 Affine2::Scale({t.localScale.x, t.localScale.y});
    return n;
}

namespace {
// Visits the chain root first, so each step knows its parent's rect.
template <class F>
void WalkDown(const Transform& t, F&& f) {
    std::vector<const SceneObject*> chain;
    chain.reserve(16);
    for (const SceneObject* o = &t.Owner(); o; o = o->parent()) chain.push_back(o);
    Rect parentRect;
    bool hasParent = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        RectNode node = ComputeRectNode((*it)->transform(), hasParent ? &parentRect : nullptr);
        f(node);
        parentRect = node.rect;
        hasParent = true;
    }
}
}  // namespace

Affine2 LocalToWorld(const Transform& t) {
    Affine2 m;
    // Parents multiply on the left, so the result maps the innermost local space to the world.
    WalkDown(t, [&](const RectNode& node) { m = m * node.toParent; });
    return m;
}

Rect LocalRectOf(const Transform& t) {
    Rect r;
    WalkDown(t, [&](const RectNode& node) { r = node.rect; });
    return r;
}

}  // namespace eng
