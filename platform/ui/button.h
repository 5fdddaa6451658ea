#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace eng {

// A tap target: onClick runs when a left-button press is released over it (or over one of
// its children without a click handler of their own) while it is active and interactable.
//   obj->FindChild("BG/close")->GetComponent<eng::Button>()->onClick.AddListener([..] { .. });
class Button final : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace eng
