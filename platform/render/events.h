#pragma once

#include <string>

namespace eng {

// Window and input events of the desktop back end, in our own terms. The mouse acts as a
// finger (pointer 0); touch screens give their finger ids. Coordinates are screen pixels of
// the drawable, origin top left (the UI converts to its bottom-left screen space).
struct InputEvent {
    enum class Kind { Quit, PointerDown, PointerMove, PointerUp, Text, Backspace, Enter, Escape, Resized };
    Kind kind = Kind::Quit;
    float x = 0, y = 0;
    int pointerId = 0;
    std::string text;  // Text: UTF-8 typed text
};

// Takes the next pending event; false when there is none (or no window exists).
bool PollInputEvent(InputEvent& out);

// Text entry for input fields: shows the platform's text input (IME) while on.
void SetTextInputActive(bool active);

}  // namespace eng
