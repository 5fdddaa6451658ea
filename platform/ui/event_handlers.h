#pragma once

#include <string_view>

#include "platform/ui/event_data.h"

namespace eng {

// Kinds of pointer and selection events, also the kinds of EventTrigger entries.
enum class EventTriggerType {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll,
    UpdateSelected, Select, Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag,
    Submit, Cancel,
};

// Components receive events by deriving from these interfaces next to Component. The event
// system looks for a handler on the object under the pointer and then up the parent chain
// (the first object that has one takes the event); every enabled handler of the kind on
// that object is called.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
    // A handler may decline a kind it implements (an EventTrigger without such an entry),
    // letting the event go on up the chain.
    virtual bool AcceptsEvent(EventTriggerType) const { return true; }
};

class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    // eventData.delta holds the wheel's scroll (y positive away from the user).
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};

// Keys the text input cares about.
enum class UiKey { Backspace, Return, Escape, Delete, Tab };

// The selected object receives typed text and editing keys (an input field).
class ITextInputHandler : public virtual IEventSystemHandler {
public:
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnKey(UiKey key) = 0;
};

}  // namespace eng
