#pragma once

#include <optional>

#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform_utility.h"

namespace testsupport {

// Where a finger touches the centre of a UI object; nothing when it is on no canvas.
inline std::optional<eng::Vec2> ScreenCentreOf(eng::SceneObject& object) {
    eng::Canvas* canvas = object.GetComponentInParent<eng::Canvas>();
    if (!canvas) return std::nullopt;
    eng::Vec2 corners[4];
    object.transform().GetWorldCorners(corners);
    const eng::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    return eng::RectTransformUtility::WorldToScreenPoint(canvas->RenderCamera(), eng::Vec3(centre));
}

}  // namespace testsupport
