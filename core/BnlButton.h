#pragma once

#include "platform/engine/routine.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

// A button that can refuse repeated taps: at most one firing per repeatInterval seconds,
// and with onlyOnce at most one in its life. Placed on template objects:
//   { "type": "BnlButton", "onlyOnce": false, "repeatInterval": 0.5 }
class BnlButton final : public eng::Selectable, public eng::IPointerClickHandler {
public:
    BnlButton() = default;

    bool onlyOnce = false;
    float repeatInterval = 0;  // least seconds between two firings
    eng::UIEvent<> m_OnClick;
    float curTime = 0;         // when it last fired, seconds since start-up
    bool isFirst = true;       // not fired yet (onlyOnce)

    eng::UIEvent<>& onClick() { return m_OnClick; }

    // [Firing]
    // - Press does nothing while the button is hidden, disabled or not interactable.
    // - OnPointerClick presses for the primary button only.
    // - OnSubmit presses, then shows the pressed tint for the colours' fade duration.
    void Press();
    void OnPointerClick(eng::PointerEventData& eventData) override;
    void OnSubmit(eng::BaseEventData& eventData);

    void LateUpdate() override;  // runs each frame: the state tint, pressed while a submit shows
    void OnDisable() override;
    void Deserialize(const eng::TemplateFields& fields) override;

    BnlButton(const BnlButton&) = delete;
    BnlButton& operator=(const BnlButton&) = delete;

private:
    eng::Routine ShowSubmitPress(float seconds);

    bool fired_ = false;         // curTime holds a real firing
    bool submitPressed_ = false;
    eng::RoutineHandle submitRoutine_;
};
