#pragma once

#include "platform/engine/scene_object.h"

namespace eng {

class Camera;

// Conversions between screen points (pixels, origin bottom left), world points and a rect's
// local space. `camera` is the event camera of the rect's canvas (Canvas::RenderCamera(),
// PointerEventData::pressEventCamera()); null for overlay canvases, whose world units are
// screen pixels.
class RectTransformUtility final {
public:
    RectTransformUtility() = delete;

    // The screen point in the rect's local space (pivot at the origin). False when the rect's
    // transform cannot be inverted (a scale of 0).
    static bool ScreenPointToLocalPointInRectangle(const Transform& rect, Vec2 screenPoint, const Camera* camera,
                                                   Vec2& localPoint);
    // The screen point on the rect's plane in world space.
    static bool ScreenPointToWorldPointInRectangle(const Transform& rect, Vec2 screenPoint, const Camera* camera,
                                                   Vec3& worldPoint);
    static bool RectangleContainsScreenPoint(const Transform& rect, Vec2 screenPoint, const Camera* camera);
    static Vec2 WorldToScreenPoint(const Camera* camera, Vec3 worldPoint);
    static Vec3 ScreenToWorldPoint(const Camera* camera, Vec2 screenPoint);
};

}  // namespace eng
