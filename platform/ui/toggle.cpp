/*
 * Implements an on/off switch that can belong to a group. Taps and the public setters meet in Set,
 * which stores the value, lets the group switch the others off, updates the mark and then calls
 * listeners. Membership follows the enabled state: enabling registers with the group, while
 * disabling or destroying unregisters but keeps the group reference, so a re-enabled toggle
 * rejoins.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_fields.h"

namespace eng {

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    // Stored before the group is told: the others are switched off through this same method, and
    // with their value already false they don't call the group again. Their listeners therefore
    // run before this toggle's own.
    isOn_ = value;
    ToggleGroup* g = group_.Get();
    if (isOn_ && g && g->isActiveAndEnabled() && isActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
    ShowMark();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowMark() {
    if (Graphic* g = graphic.Get()) g->stateTint.a = isOn_ ? 1.0f : 0.0f;
}

ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
    group_ = newGroup;
    // A disabled toggle only remembers the group; OnEnable registers it later.
    if (!newGroup || !isActiveAndEnabled()) return;
    newGroup->RegisterToggle(*this);
    if (isOn_ && newGroup->isActiveAndEnabled()) newGroup->NotifyToggleOn(*this);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsUsable()) return;
    const ToggleGroup* g = group_.Get();
    if (isOn_ && g && g->isActiveAndEnabled() && !g->allowSwitchOff) return;
    Set(!isOn_, true);
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowMark();
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group_.Get()) g->RegisterToggle(*this);
    ShowMark();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    ShowMark();  // after the tint, in case the mark is also the tinted graphic
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::Deserialize(const TemplateFields& f) {
    Selectable::Deserialize(f);
    // Written straight to the field, so loading runs no listeners and tells no group.
    uifields::Bool(f, "isOn", isOn_);
    static constexpr std::pair<const char*, ToggleTransition> kTransitions[] = {
        {"None", ToggleTransition::None}, {"Fade", ToggleTransition::Fade}};
    uifields::Enum(f, "Toggle", "toggleTransition", kTransitions, toggleTransition);
    if (SceneObject* o = f.ObjectRef("graphic")) graphic = o->GetComponent<Graphic>();
    if (SceneObject* o = f.ObjectRef("group")) group_ = o->GetComponent<ToggleGroup>();
}

}  // namespace eng
