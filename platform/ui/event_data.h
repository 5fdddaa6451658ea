#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/camera.h"

namespace eng {


enum class InputButton { Left, Right, Middle };

// What the raycast found under a pointer.
struct RaycastResult {
    Ref<SceneObject> gameObject;  // the graphic's object; null when nothing was hit
    Vec3 worldPosition;           // the point in world space; zero when nothing was hit
    Vec2 screenPosition;
    Ref<Camera> camera;           // the event camera of the hit canvas (null for overlays)
    bool isValid() const { return gameObject.Get() != nullptr; }
};

// Base of the data handed to event handlers and trigger entries.
struct BaseEventData {
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
};

// One pointer's event. Positions are screen pixels, origin bottom left.
struct PointerEventData : BaseEventData {
    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vec2 position;       // now
    Vec2 delta;          // since the previous event of this pointer
    Vec2 pressPosition;  // where it went down
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;  // a handler of the potential drag may clear it
    int clickCount = 0;
    double clickTime = 0;

    Ref<SceneObject> pointerPress;     // the object that took the down (or will take the click)
    Ref<SceneObject> rawPointerPress;  // the graphic's object under the down
    Ref<SceneObject> pointerDrag;      // the object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    Camera* pressEventCamera() const { return pointerPressRaycast.camera.Get(); }
    Camera* enterEventCamera() const { return pointerCurrentRaycast.camera.Get(); }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace eng
