#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace eng {

class ToggleGroup;

// An on/off switch. onValueChanged runs on every change of the value, from a tap or from
// code (SetIsOn); SetIsOnWithoutNotify changes it silently. In a group, switching one on
// switches the others off (their listeners run too).
// - A tap on a toggle that is on does nothing when its group does not allow switching off;
//   code may always switch it off.
// - `graphic` (the check mark) is shown while on; its own colour and enabled flag are left
//   to the game.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None, Fade };

    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;  // both switch at once

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Deserialize(const TemplateFields& fields) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowMark();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace eng
