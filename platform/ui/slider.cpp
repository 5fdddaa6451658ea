/*
 * Holds a number within a range and mirrors it into the anchors of a fill and a handle rect.
 * Pointer positions become a fraction in UpdateDrag and pass through SetNormalizedValue to Set,
 * where changes from code arrive too and are clamped, shown and announced. Reads clamp again, so
 * limits changed later count at once, and LateUpdate brings the rects in line with them.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_geometry.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/ui_fields.h"

namespace eng {
namespace {
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
float& Axis(Vec2& v, bool vertical) { return vertical ? v.y : v.x; }
}  // namespace

float Slider::Clamp(float v) const {
    // Sorting the limits meets std::clamp's requirement that lo is not above hi, so minValue may
    // be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Clamp(value_); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below.
    if (std::fabs(maxValue - minValue) < 1e-12f) return 0;
    // Also works for a reversed range: from 10 to 0, the value 8 gives -2 / -10 = 0.2.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(Lerp(minValue, maxValue, std::clamp(n, 0.0f, 1.0f))); }

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // Compared after clamping and rounding: with wholeNumbers, going from 3 to 3.4 is no change
    // and stays silent. The value is stored before listeners run, so they read the new one.
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical = Vertical(direction), reversed = Reversed(direction);
    if (SceneObject* fill = fillRect.Get()) {
        Transform& t = fill->transform();
        // Both anchors are reset first, so nothing is left of an earlier direction. At n = 0.3,
        // LeftToRight spans 0 to 0.3 and RightToLeft 0.7 to 1.
        t.anchorMin = {0, 0};
        t.anchorMax = {1, 1};
        if (reversed)
            Axis(t.anchorMin, vertical) = 1 - n;
        else
            Axis(t.anchorMax, vertical) = n;
    }
    if (SceneObject* handle = handleRect.Get()) {
        Transform& t = handle->transform();
        t.anchorMin = {0, 0};
        t.anchorMax = {1, 1};
        // Equal anchors pin the handle to one point along the axis, while it still stretches
        // across the other.
        Axis(t.anchorMin, vertical) = Axis(t.anchorMax, vertical) = reversed ? 1 - n : n;
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // Along the area the fill or the handle moves in.
    SceneObject* area = nullptr;
    if (SceneObject* h = handleRect.Get()) area = h->parent();
    if (!area)
        if (SceneObject* f = fillRect.Get()) area = f->parent();
    if (!area) area = &gameObject();
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area->transform(), eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    const Rect r = LocalRectOf(area->transform());
    const bool vertical = Vertical(direction);
    const float length = vertical ? r.h : r.w;
    if (length <= 0) return;
    // Local coordinates start at the pivot, so the rect's edge is subtracted: a centred rect 200
    // wide has r.x = -100, and x = 50 gives 0.75, or 0.25 when reversed. Points beyond the ends
    // are clamped by SetNormalizedValue.
    float t = ((vertical ? local.y - r.y : local.x - r.x)) / length;
    if (Reversed(direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    // A press already moves the value to the pointer, without any drag.
    if (eventData.button == InputButton::Left && IsUsable()) UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left && IsUsable()) UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

void Slider::Deserialize(const TemplateFields& f) {
    Selectable::Deserialize(f);
    static constexpr std::pair<const char*, SliderDirection> kDirections[] = {
        {"LeftToRight", SliderDirection::LeftToRight}, {"RightToLeft", SliderDirection::RightToLeft},
        {"BottomToTop", SliderDirection::BottomToTop}, {"TopToBottom", SliderDirection::TopToBottom}};
    if (SceneObject* o = f.ObjectRef("fillRect")) fillRect = o;
    if (SceneObject* o = f.ObjectRef("handleRect")) handleRect = o;
    uifields::Enum(f, "Slider", "direction", kDirections, direction);
    uifields::Float(f, "minValue", minValue);
    uifields::Float(f, "maxValue", maxValue);
    uifields::Bool(f, "wholeNumbers", wholeNumbers);
    float v = value_;
    uifields::Float(f, "value", v);
    // Comes last because Clamp needs the loaded limits and wholeNumbers. Writing value_ directly
    // raises no event.
    value_ = Clamp(v);
}

}  // namespace eng
