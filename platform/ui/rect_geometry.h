#pragma once

#include "platform/engine/scene_object.h"
#include "platform/ui/ui_types.h"

namespace eng {

// Rect transform maths in one top-down step, the same rule as Transform's derived values
// but without re-walking the parents for every question: the UI walks each tree once per
// pass, carrying the parent's rect and its local-to-world map down.
struct RectNode {
    Rect rect;         // own local rect (pivot at the origin)
    Affine2 toParent;  // own local space -> parent's local space
};

// `parentRect` is the parent's local rect; nullptr for a root (anchors then mean nothing and
// anchoredPosition is the local position).
RectNode ComputeRectNode(const Transform& t, const Rect* parentRect);

// Local space -> world space, walking up from `t` (one call per question; passes carry maps).
Affine2 LocalToWorld(const Transform& t);
// The own local rect, computed from the parents (same as Transform::LocalRect).
Rect LocalRectOf(const Transform& t);

}  // namespace eng
