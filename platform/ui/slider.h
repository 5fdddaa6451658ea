#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace eng {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue shown by a fill rect (its anchors stretch to the
// value) and a handle (its anchors follow the value); pressing or dragging sets the value
// from the pointer along the fill's or handle's parent rect. onValueChanged runs on every
// change, from code too; SetValueWithoutNotify is silent.
class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<SceneObject> fillRect;
    Ref<SceneObject> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    float value() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    // Re-applies the value to the fill and handle rects (runs after each change and frame).
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    void LateUpdate() override;
    void Deserialize(const TemplateFields& fields) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& eventData);

    float value_ = 0;
};

}  // namespace eng
