/*
 * Turns a left-button press and the interactable state into a tint. The pointer handlers only
 * record pressed_; LateUpdate picks the colour from the current state and writes it to the
 * graphic's stateTint. IsInteractable walks up the parents on each call, so a changed CanvasGroup
 * needs no notification.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_fields.h"

namespace eng {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    if (!HasOwner()) return true;
    for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        if (!group->interactable) return false;
        // Checked after the group's own flag, so a group that ignores its parents can still block
        // its subtree.
        if (group->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left && IsUsable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Not tied to IsUsable, so a press also ends when the widget became unusable in between.
    if (eventData.button == InputButton::Left) pressed_ = false;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    pressed_ = false;
    // White is the neutral factor; without it the graphic could keep its pressed or disabled tint.
    if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint) g->stateTint = Color::White();
}

void Selectable::LateUpdate() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // Disabled wins over pressed, so a widget switched off while held shows disabledColor.
    const Color c = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
    const float m = colors.colorMultiplier;
    // The multiplier scales alpha as well: 0.5 turns an alpha of 0.5 into 0.25.
    g->stateTint = Color{c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::Deserialize(const TemplateFields& f) {
    static constexpr std::pair<const char*, Transition> kTransitions[] = {{"None", Transition::None},
                                                                          {"ColorTint", Transition::ColorTint}};
    uifields::Bool(f, "interactable", interactable);
    uifields::Enum(f, "Selectable", "transition", kTransitions, transition);
    uifields::Colour(f, "normalColor", colors.normalColor);
    uifields::Colour(f, "pressedColor", colors.pressedColor);
    uifields::Colour(f, "disabledColor", colors.disabledColor);
    uifields::Float(f, "colorMultiplier", colors.colorMultiplier);
    uifields::Float(f, "fadeDuration", colors.fadeDuration);
    if (SceneObject* o = f.ObjectRef("targetGraphic")) targetGraphic = o->GetComponent<Graphic>();
}

}  // namespace eng
