#pragma once

#include <vector>

#include "platform/engine/ref.h"
#include "platform/ui/ui_behaviour.h"

namespace eng {

class Toggle;

// At most one of its toggles is on. Toggles join while they are enabled. Without
// allowSwitchOff the group switches its first toggle on at its first frame when none is.
class ToggleGroup final : public UIBehaviour {
public:
    bool allowSwitchOff = false;

    // Switches every other toggle of the group off; they notify when `notify` is set.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;  // the toggles that are on
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    void EnsureValidState();

    void Start() override;
    void Deserialize(const TemplateFields& fields) override;

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace eng
