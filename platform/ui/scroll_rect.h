#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_event.h"

namespace eng {

// A scroll view: dragging anywhere inside moves `content` within `viewport` (its own object
// when unset); put a RectMask2D or Mask on the viewport to clip the content to it.
// - After a release the content keeps moving with inertia (velocity decays by
//   decelerationRate per second). Clamped keeps the content's edges at the viewport's;
//   Elastic lets it overshoot while dragged and springs back; Unrestricted does neither.
// - normalizedPosition is (0, 0) at the bottom left and (1, 1) at the top right of the
//   scroll range; onValueChanged runs when the content moved during a frame.
class ScrollRect final : public UIBehaviour, public IInitializePotentialDragHandler, public IBeginDragHandler,
                         public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;

    Ref<SceneObject> content;
    Ref<SceneObject> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;  // canvas units per wheel step is 30 x this
    UIEvent<Vec2> onValueChanged;
    Vec2 velocity;  // canvas units per second

    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    void StopMovement() { velocity = {0, 0}; }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void LateUpdate() override;
    void OnDisable() override;
    void Deserialize(const TemplateFields& fields) override;

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    SceneObject* View() const;
    // The viewport's rect and the content's bounds in the viewport's local space, the content
    // bounds grown to the view's size where it is smaller (placed by its pivot).
    bool ComputeBounds(Bounds& view, Bounds& contentBounds) const;
    // How far the content must move to be back in range after moving by `delta`.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 position);
    Vec2 ContentPosition() const;
    bool LocalCursor(const PointerEventData& eventData, Vec2& out) const;

    bool dragging_ = false;
    Vec2 pointerStartLocal_;
    Vec2 contentStartPosition_;
    Vec2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace eng
