/*
 * Converts points between screen, world and a rect's local space. With no camera, screen and world
 * coordinates are taken as the same. The rect tests go through the inverse of LocalToWorld.
 */
#include "platform/ui/rect_transform_utility.h"

#include "platform/ui/camera.h"
#include "platform/ui/rect_geometry.h"

namespace eng {

Vec3 RectTransformUtility::ScreenToWorldPoint(const Camera* camera, Vec2 screenPoint) {
    const Vec3 p{screenPoint.x, screenPoint.y, 0};
    return camera ? camera->ScreenToWorldPoint(p) : p;
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vec3 worldPoint) {
    return camera ? camera->WorldToScreenPoint(worldPoint).xy() : worldPoint.xy();
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Transform& rect, Vec2 screenPoint,
                                                              const Camera* camera, Vec2& localPoint) {
    const auto inverse = LocalToWorld(rect).Inverse();
    // A map with no inverse, such as one with zero scale, gives false and leaves localPoint
    // untouched.
    if (!inverse) return false;
    localPoint = inverse->Apply(ScreenToWorldPoint(camera, screenPoint).xy());
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const Transform& rect, Vec2 screenPoint,
                                                              const Camera* camera, Vec3& worldPoint) {
    if (!LocalToWorld(rect).Inverse()) return false;
    const Vec3 w = ScreenToWorldPoint(camera, screenPoint);
    // The depth comes from the rect, not from the camera's conversion.
    worldPoint = {w.x, w.y, rect.position().z};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const Transform& rect, Vec2 screenPoint, const Camera* camera) {
    Vec2 local;
    // Testing in local space keeps the answer right for rotated and scaled rects.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && LocalRectOf(rect).Contains(local);
}

}  // namespace eng
