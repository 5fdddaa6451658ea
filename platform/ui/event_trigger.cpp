/*
 * Keeps a list of event kinds with their listeners and runs the matching ones in list order.
 * AcceptsEvent scans the same list, so the first entry of a kind is what makes the trigger take
 * that kind.
 */
#include "platform/ui/event_trigger.h"

#include <algorithm>

namespace eng {

// Entries are not merged: a second Add of the same kind appends another entry, which Execute runs
// after the first.
void EventTrigger::Add(EventTriggerType eventID, std::function<void(BaseEventData&)> listener) {
    Entry entry;
    entry.eventID = eventID;
    entry.callback.AddListener(std::move(listener));
    triggers.push_back(std::move(entry));
}

bool EventTrigger::AcceptsEvent(EventTriggerType type) const {
    return std::any_of(triggers.begin(), triggers.end(), [&](const Entry& e) { return e.eventID == type; });
}

void EventTrigger::Execute(EventTriggerType type, BaseEventData& eventData) {
    // By index: a listener may add entries (Invoke runs its own snapshot).
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(eventData);
}

}  // namespace eng
