#pragma once

#include <functional>
#include <vector>

#include "platform/ui/event_handlers.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_event.h"

namespace eng {

// Runs listeners for pointer events on its object: each entry names an event kind and holds
// listeners that receive the event data (a PointerEventData for pointer kinds:
// dynamic_cast<PointerEventData*>(&data)). It takes only the kinds it has entries for; the
// others go on up the parent chain (so a trigger with only a down entry inside a scroll view
// leaves drags to the scroll view).
//   EventTrigger::Entry entry;
//   entry.eventID = EventTriggerType::Drag;
//   entry.callback.AddListener([](BaseEventData& d) { ... });
//   trigger->triggers.push_back(std::move(entry));
class EventTrigger final : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler,
                           public IPointerClickHandler, public IInitializePotentialDragHandler,
                           public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                           public IScrollHandler {
public:
    using TriggerEvent = UIEvent<BaseEventData&>;
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };
    std::vector<Entry> triggers;

    // Adds an entry of `eventID` with one listener.
    void Add(EventTriggerType eventID, std::function<void(BaseEventData&)> listener);

    bool AcceptsEvent(EventTriggerType type) const override;
    void OnPointerDown(PointerEventData& eventData) override { Execute(EventTriggerType::PointerDown, eventData); }
    void OnPointerUp(PointerEventData& eventData) override { Execute(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(PointerEventData& eventData) override { Execute(EventTriggerType::PointerClick, eventData); }
    void OnInitializePotentialDrag(PointerEventData& eventData) override {
        Execute(EventTriggerType::InitializePotentialDrag, eventData);
    }
    void OnBeginDrag(PointerEventData& eventData) override { Execute(EventTriggerType::BeginDrag, eventData); }
    void OnDrag(PointerEventData& eventData) override { Execute(EventTriggerType::Drag, eventData); }
    void OnEndDrag(PointerEventData& eventData) override { Execute(EventTriggerType::EndDrag, eventData); }
    void OnScroll(PointerEventData& eventData) override { Execute(EventTriggerType::Scroll, eventData); }

private:
    void Execute(EventTriggerType type, BaseEventData& eventData);
};

}  // namespace eng
