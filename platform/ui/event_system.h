#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/event_data.h"
#include "platform/ui/event_handlers.h"

namespace eng {

// Turns the app's pointer, wheel and text input into UI events.
//
// Feeding (the app's SDL event pump, the script runner, tests):
// - Positions are screen pixels with the origin at the BOTTOM left (flip SDL's y). A mouse
//   is pointer 0; touches use their finger ids. Events queue up and are handled in order in
//   the next frame's input phase (engine.h), so a frame sees them after the previous frame
//   was drawn.
// - Text input goes to the selected input field; WantsTextInput tells the app when to turn
//   the platform's text input (on-screen keyboard, IME) on.
//
// Handling, per pointer:
// - Down: the raycast picks the topmost graphic under the point whose hit test agrees; the
//   nearest IPointerDownHandler up its parent chain gets OnPointerDown (else the nearest
//   click handler becomes the press target); the nearest drag handler becomes the drag
//   target and gets OnInitializePotentialDrag.
// - Move: once the pointer is pixelDragThreshold from the press (at once when a handler
//   cleared useDragThreshold), the drag target gets OnBeginDrag, then OnDrag per move; a
//   press target other than the drag target gets OnPointerUp and loses the click.
// - Up: the press target gets OnPointerUp; it also gets OnPointerClick when it is still the
//   nearest click handler over the release point; the drag target gets OnEndDrag.
class EventSystem final {
public:
    EventSystem() = delete;

    // [Feeding]
    static void PointerDown(float x, float y, int pointerId = 0, InputButton button = InputButton::Left);
    static void PointerMove(float x, float y, int pointerId = 0);
    static void PointerUp(float x, float y, int pointerId = 0);
    // Mouse wheel over a point; deltaY > 0 scrolls content down (shows what is above).
    static void Scroll(float x, float y, float deltaY);
    static void TextInput(std::string_view utf8);
    static void KeyDown(UiKey key);
    // True while an input field is selected.
    static bool WantsTextInput();

    // [Processing] The input phase calls Process; tests may call it directly.
    static void Process();
    // Drops queued input, pointer state and the selection (a new scene, tests).
    static void Reset();

    // [Raycast] Screen point, origin bottom left. Hits in top-to-bottom order; only graphics
    // with raycastTarget under groups that block raycasts, inside their masks, whose hit
    // tests agree.
    static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    static RaycastResult Raycast(Vec2 screenPoint);
    // Whether a pointer (any, for -1) that is down was over a UI graphic when it went down.
    static bool IsPointerOverGameObject(int pointerId = -1);

    // [Selection]
    static SceneObject* currentSelectedGameObject();
    static void SetSelectedGameObject(SceneObject* object);

    // Distance in screen pixels a pointer must move before a drag starts.
    static inline float pixelDragThreshold = 10;
};

}  // namespace eng
