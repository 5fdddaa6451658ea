/*
 * Queues input as it is fed in and, once per Process call, replays it as handler calls on scene
 * objects. The feeding methods only append; Process drains the queue, updates the state that Input
 * polls and drives each pointer through press, drag, release and click. All of this lives in one
 * shared State. Targets come from a hit test on a freshly collected screen list followed by a
 * search up the parent chain. Handlers may change or destroy objects, so objects are held through
 * Ref and read again after handler calls.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/canvas_pass.h"
#include "platform/ui/input.h"

namespace eng {
namespace {

// One piece of input waiting for Process. `kind` decides which of the other fields carry meaning;
// the rest keep their defaults.
struct QueuedEvent {
    enum class Kind { Down, Move, Up, Scroll, Text, Key } kind = Kind::Move;
    Vec2 position;
    int pointerId = 0;
    InputButton button = InputButton::Left;
    float scroll = 0;
    std::string text;
    UiKey key = UiKey::Return;
};

struct PointerState {
    PointerEventData data;
};

// Everything the event system remembers between calls, reached through S() by both EventSystem and
// Input.
struct State {
    std::vector<QueuedEvent> queue;
    // Shared ownership lets the Handle functions keep a pointer's data alive while a handler calls
    // Reset and empties this map.
    std::map<int, std::shared_ptr<PointerState>> pointers;  // pointers that are down
    Ref<SceneObject> selected;
    Ref<SceneObject> lastClickObject;
    double lastClickTime = -1;
    int lastClickCount = 0;
    // Polling, as of the last Process.
    std::vector<Touch> touches;
    // Edges, not levels: they hold for one Process only, and a quick tap sets both in the same
    // frame.
    bool buttonDown = false, buttonUp = false;
    Vec2 mousePosition;
    std::vector<UiKey> keysDown;
};

State& S() {
    static State state;
    return state;
}

double Now() { return Engine::Exists() ? Engine::Get().Time().time : 0.0; }

// Tells whether a component would take the event now: it must be active, not being destroyed, of
// the handler type, and not declining the kind.
template <class H>
bool Accepts(Component& c, EventTriggerType kind) {
    if (!c.isActiveAndEnabled() || c.IsDestroying()) return false;
    auto* h = dynamic_cast<H*>(&c);
    return h && h->AcceptsEvent(kind);
}

// The nearest object from `start` up the chain with an enabled handler of the kind.
template <class H>
SceneObject* FindHandlerObject(SceneObject* start, EventTriggerType kind) {
    // An inactive or dying object is passed over, but the search goes on to its parents. The
    // result is null when the chain has no taker, and also when `start` is null.
    for (SceneObject* o = start; o; o = o->parent()) {
        if (!o->activeInHierarchy() || o->IsDestroying()) continue;
        for (const auto& c : o->components())
            if (Accepts<H>(*c, kind)) return o;
    }
    return nullptr;
}

// Calls every enabled handler of the kind on `object`; true when there was one.
template <class H, class F>
bool Execute(SceneObject* object, EventTriggerType kind, const char* what, F&& call) {
    if (!object) return false;
    // A handler may add, remove or destroy components, which would upset a direct loop over them.
    // Components added during the calls are not called for this event.
    std::vector<Ref<Component>> snapshot;
    for (const auto& c : object->components()) snapshot.emplace_back(c.get());
    bool any = false;
    for (const auto& ref : snapshot) {
        Component* c = ref.Get();
        // Asked again just before each call, since an earlier handler may have disabled or
        // destroyed this component.
        if (!c || !Accepts<H>(*c, kind)) continue;
        any = true;
        H* h = dynamic_cast<H*>(c);
        Engine::Guard(*c, what, [&] { call(*h); });
    }
    return any;
}

// Collects the screen list anew each time, so an event sees what handlers did for the one before
// it. A miss still reports the tested position.
RaycastResult Hit(Vec2 p) {
    std::vector<uipass::DrawItem> items;
    uipass::CollectScreen(items);
    auto hits = uipass::Raycast(items, p, true);
    if (hits.empty()) {
        RaycastResult none;
        none.screenPosition = p;
        return none;
    }
    return hits.front();
}

// The result points into the `touches` vector, so use it before anything is added to or removed
// from that vector.
Touch* FindTouch(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// Called after a move has updated the position and delta. It starts the drag when due, takes the
// press away from another object, then sends OnDrag, all possibly within the same move.
void HandleDrag(PointerState& ps) {
    PointerEventData& d = ps.data;
    SceneObject* drag = d.pointerDrag.Get();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        // The distance is measured from the press, not from the last move, so slow movement adds
        // up. With a threshold of 10, a press at (100, 100) starts a drag at (106, 108), as the
        // length of (6, 8) is 10.
        const bool start = !d.useDragThreshold ||
                           (d.position - d.pressPosition).Length() >= EventSystem::pixelDragThreshold;
        if (!start) return;
        Execute<IBeginDragHandler>(drag, EventTriggerType::BeginDrag, "OnBeginDrag",
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // Set after the call, so OnBeginDrag still sees `dragging` as false.
        d.dragging = true;
    }
    // A drag takes the pointer from a press target that does not drag: it is released and
    // loses its click.
    SceneObject* press = d.pointerPress.Get();
    // This is a button inside a scroll view, say: it gets its OnPointerUp here. Clearing
    // pointerPress keeps HandleUp from sending a second one. When press and drag are the same
    // object, the press and its click survive.
    if (press && press != drag) {
        Execute<IPointerUpHandler>(press, EventTriggerType::PointerUp, "OnPointerUp",
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    // Read again because the handlers above may have destroyed the drag target.
    if (SceneObject* target = d.pointerDrag.Get())
        Execute<IDragHandler>(target, EventTriggerType::Drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
}

// Finds three targets that may be different objects: the one for the press, the one for a click
// count and the one for a later drag.
void HandleDown(const QueuedEvent& e) {
    State& s = S();
    auto ps = std::make_shared<PointerState>();
    // Stored before any handler runs, so Input already reports the button as held inside
    // OnPointerDown.
    s.pointers[e.pointerId] = ps;
    PointerEventData& d = ps->data;
    d.pointerId = e.pointerId;
    d.button = e.button;
    d.position = d.pressPosition = e.position;
    d.eligibleForClick = true;
    d.pointerCurrentRaycast = d.pointerPressRaycast = Hit(e.position);
    SceneObject* over = d.pointerCurrentRaycast.gameObject.Get();

    // A press outside the selected object (an input field being edited) ends its selection.
    if (FindHandlerObject<ISelectHandler>(over, EventTriggerType::Select) != s.selected.Get())
        EventSystem::SetSelectedGameObject(nullptr);

    // The nearest down handler takes the press. Failing that, the nearest click handler is
    // remembered without a call, so that HandleUp can match the release against it.
    SceneObject* press = FindHandlerObject<IPointerDownHandler>(over, EventTriggerType::PointerDown);
    if (press)
        Execute<IPointerDownHandler>(press, EventTriggerType::PointerDown, "OnPointerDown",
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else
        press = FindHandlerObject<IPointerClickHandler>(over, EventTriggerType::PointerClick);

    const double now = Now();
    // Times are those of the downs. After a completed click that went down at 1.0, a down on the
    // same object at 1.2 counts as 2, while one at 1.5 starts again at 1.
    d.clickCount = (press && press == s.lastClickObject.Get() && now - s.lastClickTime < 0.3) ? s.lastClickCount + 1 : 1;
    d.clickTime = now;
    // Filled in after OnPointerDown has run, so that handler does not yet see these targets.
    d.pointerPress = press;
    d.rawPointerPress = over;
    d.pointerDrag = FindHandlerObject<IDragHandler>(over, EventTriggerType::Drag);
    // Gives the drag target a chance to clear useDragThreshold before the first move.
    if (SceneObject* drag = d.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(drag, EventTriggerType::InitializePotentialDrag,
                                                 "OnInitializePotentialDrag",
                                                 [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void HandleMove(const QueuedEvent& e) {
    State& s = S();
    auto it = s.pointers.find(e.pointerId);
    // Moves of a pointer that is not down are dropped here, so no handler hears of hovering.
    if (it == s.pointers.end()) return;
    auto ps = it->second;
    PointerEventData& d = ps->data;
    // Must come before the new position is stored, as it needs the old one.
    d.delta = e.position - d.position;
    d.position = e.position;
    d.pointerCurrentRaycast = Hit(e.position);
    HandleDrag(*ps);
}

void HandleUp(const QueuedEvent& e) {
    State& s = S();
    auto it = s.pointers.find(e.pointerId);
    if (it == s.pointers.end()) return;
    auto ps = it->second;
    PointerEventData& d = ps->data;
    // A release away from the last known position is first played as a move, so a drag can start
    // or reach its final point before it ends.
    if (!(e.position == d.position)) {
        QueuedEvent move = e;
        move.kind = QueuedEvent::Kind::Move;
        HandleMove(move);
    }
    d.delta = {0, 0};
    d.position = e.position;
    d.pointerCurrentRaycast = Hit(e.position);
    SceneObject* press = d.pointerPress.Get();
    if (press)
        Execute<IPointerUpHandler>(press, EventTriggerType::PointerUp, "OnPointerUp",
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // OnPointerUp may have destroyed the object; reading the reference again gives null then, and
    // no click follows.
    press = d.pointerPress.Get();
    SceneObject* over = d.pointerCurrentRaycast.gameObject.Get();
    // A click needs the release to lie over something whose nearest click handler is the pressed
    // object itself. Sliding off a button before letting go therefore cancels it.
    SceneObject* clickTarget = FindHandlerObject<IPointerClickHandler>(over, EventTriggerType::PointerClick);
    if (press && press == clickTarget && d.eligibleForClick) {
        // Recorded before the call, so the count holds even if the handler destroys the object or
        // resets the system.
        s.lastClickObject = press;
        s.lastClickTime = d.clickTime;
        s.lastClickCount = d.clickCount;
        Execute<IPointerClickHandler>(press, EventTriggerType::PointerClick, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    // OnEndDrag comes last, after the up and the click, and is sent only if the drag really began.
    if (d.dragging)
        if (SceneObject* drag = d.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, EventTriggerType::EndDrag, "OnEndDrag",
                                     [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    // Looked up afresh because a handler may have emptied the map, which makes the earlier
    // iterator useless. The comparison removes only this press's own entry.
    auto again = s.pointers.find(e.pointerId);
    if (again != s.pointers.end() && again->second == ps) s.pointers.erase(again);
}

// Needs no pressed pointer: the event data is made for this one call, with the wheel's amount in
// delta.y.
void HandleScroll(const QueuedEvent& e) {
    PointerEventData d;
    d.position = e.position;
    d.delta = {0, e.scroll};
    d.pointerCurrentRaycast = Hit(e.position);
    SceneObject* target = FindHandlerObject<IScrollHandler>(d.pointerCurrentRaycast.gameObject.Get(), EventTriggerType::Scroll);
    Execute<IScrollHandler>(target, EventTriggerType::Scroll, "OnScroll", [&](IScrollHandler& h) { h.OnScroll(d); });
}

// Goes to the selected object alone and never up the chain; without an active selection the input
// is dropped.
void HandleText(const QueuedEvent& e) {
    SceneObject* target = S().selected.Get();
    if (!target || !target->activeInHierarchy()) return;
    if (e.kind == QueuedEvent::Kind::Text)
        Execute<ITextInputHandler>(target, EventTriggerType::UpdateSelected, "OnTextInput",
                                   [&](ITextInputHandler& h) { h.OnTextInput(e.text); });
    else
        Execute<ITextInputHandler>(target, EventTriggerType::UpdateSelected, "OnKey",
                                   [&](ITextInputHandler& h) { h.OnKey(e.key); });
}

void Queue(QueuedEvent e) {
    // Must precede the push: a first install calls Reset, which would clear an event queued
    // earlier.
    uipass::EnsureInstalled();
    S().queue.push_back(std::move(e));
}

}  // namespace

// [Feeding]

void EventSystem::PointerDown(float x, float y, int pointerId, InputButton button) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Down;
    e.position = {x, y};
    e.pointerId = pointerId;
    e.button = button;
    Queue(std::move(e));
}

void EventSystem::PointerMove(float x, float y, int pointerId) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Move;
    e.position = {x, y};
    e.pointerId = pointerId;
    Queue(std::move(e));
}

void EventSystem::PointerUp(float x, float y, int pointerId) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Up;
    e.position = {x, y};
    e.pointerId = pointerId;
    Queue(std::move(e));
}

void EventSystem::Scroll(float x, float y, float deltaY) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Scroll;
    e.position = {x, y};
    e.scroll = deltaY;
    Queue(std::move(e));
}

void EventSystem::TextInput(std::string_view utf8) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Text;
    // The text is copied because the caller's view may be gone by the time Process runs.
    e.text = std::string(utf8);
    Queue(std::move(e));
}

void EventSystem::KeyDown(UiKey key) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Key;
    e.key = key;
    Queue(std::move(e));
}

// True only if the selected object itself takes text, which matches HandleText; a handler on a
// parent does not count.
bool EventSystem::WantsTextInput() {
    SceneObject* o = S().selected.Get();
    return o && FindHandlerObject<ITextInputHandler>(o, EventTriggerType::UpdateSelected) == o;
}

// [Processing]

void EventSystem::Process() {
    // Runs from the engine's input phase. The polled state is brought to a neutral frame first,
    // then events are replayed in the order they were queued.
    State& s = S();
    // Touches that ended last frame go; the rest stand still until moved.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    s.buttonDown = s.buttonUp = false;
    s.keysDown.clear();

    std::vector<QueuedEvent> events;
    // Taking the queue away lets handlers feed new events without disturbing the loop; those wait
    // for the next call.
    events.swap(s.queue);
    for (const QueuedEvent& e : events) {
        switch (e.kind) {
            case QueuedEvent::Kind::Down: {
                if (s.pointers.count(e.pointerId)) break;  // already down: a repeated down means nothing
                s.mousePosition = e.position;
                // Found when the same finger was lifted earlier in this frame: its entry is reused
                // and begins again.
                if (Touch* t = FindTouch(e.pointerId)) {
                    t->phase = TouchPhase::Began;
                    t->position = e.position;
                } else {
                    s.touches.push_back(Touch{e.pointerId, e.position, {0, 0}, TouchPhase::Began});
                }
                s.buttonDown = true;
                // The polled values above are set first, so handlers that ask Input see this event
                // already applied.
                HandleDown(e);
                break;
            }
            case QueuedEvent::Kind::Move:
                s.mousePosition = e.position;
                if (Touch* t = FindTouch(e.pointerId); t && t->phase != TouchPhase::Ended) {
                    // Several moves in one frame add up: steps of 3 and 4 leave 7 here, while
                    // OnDrag gets each step by itself.
                    t->deltaPosition = t->deltaPosition + (e.position - t->position);
                    t->position = e.position;
                    // A touch that began this frame keeps Began, or a poller would miss its start.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                HandleMove(e);
                break;
            case QueuedEvent::Kind::Up:
                s.mousePosition = e.position;
                if (Touch* t = FindTouch(e.pointerId)) {
                    t->position = e.position;
                    // The touch stays in the list until the next call, so a poller can see it end.
                    t->phase = TouchPhase::Ended;
                }
                // Asked before HandleUp, which removes the pointer. An up without a matching down
                // sets nothing.
                if (s.pointers.count(e.pointerId)) s.buttonUp = true;
                HandleUp(e);
                break;
            case QueuedEvent::Kind::Scroll:
                HandleScroll(e);
                break;
            case QueuedEvent::Kind::Key:
                s.keysDown.push_back(e.key);
                HandleText(e);
                break;
            case QueuedEvent::Kind::Text:
                HandleText(e);
                break;
        }
    }
}

// Forgets everything silently: no up, end-drag or deselect handler is called.
void EventSystem::Reset() {
    State& s = S();
    s.queue.clear();
    s.pointers.clear();
    s.selected.Reset();
    // With no remembered object, the next press counts as 1 whatever the old count was.
    s.lastClickObject.Reset();
    s.lastClickTime = -1;
    s.touches.clear();
    s.buttonDown = s.buttonUp = false;
    s.keysDown.clear();
    s.mousePosition = {0, 0};
}

// [Raycast]

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
    std::vector<uipass::DrawItem> items;
    uipass::CollectScreen(items);
    return uipass::Raycast(items, screenPoint, false);
}

RaycastResult EventSystem::Raycast(Vec2 screenPoint) { return Hit(screenPoint); }

// Looks at pointers that are down and at what lay under them when pressed, not at where they are
// now. A negative id asks about any of them; with nothing pressed the answer is false.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
    for (const auto& [id, ps] : S().pointers)
        if ((pointerId < 0 || id == pointerId) && ps->data.pointerPressRaycast.gameObject.Get()) return true;
    return false;
}

// [Selection]

SceneObject* EventSystem::currentSelectedGameObject() { return S().selected.Get(); }

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    State& s = S();
    SceneObject* old = s.selected.Get();
    // Selecting the same object again sends no events.
    if (old == object) return;
    // Changed before the handlers run, so they see the new selection and may replace it by calling
    // this method again.
    s.selected = object;
    BaseEventData data;
    if (old)
        Execute<IDeselectHandler>(old, EventTriggerType::Deselect, "OnDeselect",
                                  [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // If OnDeselect selected something else or destroyed the object, its OnSelect is left out.
    if (object && s.selected.Get() == object)
        Execute<ISelectHandler>(object, EventTriggerType::Select, "OnSelect",
                                [&](ISelectHandler& h) { h.OnSelect(data); });
}

// [Input polling] kept here: it reads the event system's per-frame state.

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// An index out of range gives a default Touch instead of failing.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(index)] : Touch{};
}

// Button 0 stands for any pointer that is down, a finger included, and other buttons always read
// as false.
bool Input::GetMouseButton(int button) { return button == 0 && !S().pointers.empty(); }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().buttonDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().buttonUp; }
Vec2 Input::mousePosition() { return S().mousePosition; }
bool Input::GetKeyDown(UiKey key) { return std::ranges::find(S().keysDown, key) != S().keysDown.end(); }

}  // namespace eng
