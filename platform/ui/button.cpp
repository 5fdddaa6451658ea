/*
 * Invokes onClick for a left-button click while the button is usable, and ignores other clicks.
 */
#include "platform/ui/button.h"

namespace eng {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsUsable()) return;
    onClick.Invoke();
}

}  // namespace eng
