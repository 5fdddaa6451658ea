#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_behaviour.h"

namespace eng {

enum class Transition { None, ColorTint };

// Tints of a selectable's target graphic per state (multiplied with its colour).
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // kept for templates; tints switch at once
};

// Base of the widgets a pointer operates: interactable flag, pressed state and the colour
// tint of the target graphic (applied each frame after the updates).
class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by state; defaults to the graphic on the same object.
    Ref<Graphic> targetGraphic;

    // interactable, and every CanvasGroup up the chain lets its subtree interact.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Deserialize(const TemplateFields& fields) override;

protected:
    Selectable() = default;
    // Usable now: active, enabled and interactable.
    bool IsUsable() const { return isActiveAndEnabled() && IsInteractable(); }

private:
    bool pressed_ = false;
};

}  // namespace eng
