#pragma once

#include <vector>

#include "platform/engine/math.h"

namespace eng {

enum class UiKey;  // event_handlers.h

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom left
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Stationary;
};

// Polling of the pointers fed to EventSystem, as of this frame's input phase. Every pointer
// counts as a touch (the desktop mouse is finger 0); mouse button 0 is held while any
// pointer is down.
class Input final {
public:
    Input() = delete;
    static int touchCount();
    static Touch GetTouch(int index);  // index < touchCount(); a default Touch otherwise
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vec2 mousePosition();                 // the last pointer position
    static bool GetKeyDown(UiKey key);           // went down this frame
};

}  // namespace eng
