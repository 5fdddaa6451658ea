/*
 * Filters presses before they reach the click listeners. Pointer clicks and submits both go
 * through Press, which checks usability, then the one-shot flag, then the interval. A submit also
 * sets submitPressed_, which LateUpdate turns into the pressed tint until ShowSubmitPress or
 * OnDisable clears it.
 */
#include "core/BnlButton.h"

#include "platform/engine/engine.h"
#include "platform/engine/templates.h"

void BnlButton::Press() {
    if (!IsUsable()) return;
    if (onlyOnce) {
        if (!isFirst) return;
        isFirst = false;
    }
    const float now = static_cast<float>(eng::Time().realtimeSinceStartup);
    // The interval counts from the last firing; before the first there is nothing to wait for.
    if (fired_ && now - curTime < repeatInterval) return;
    // Stamped before the listeners run, so one that presses again meets the interval. A refused
    // press does not move the stamp: with an interval of 0.5 and a firing at 10.0, a press at 10.3
    // is dropped and one at 10.5 fires.
    curTime = now;
    fired_ = true;
    m_OnClick.Invoke();
}

void BnlButton::OnPointerClick(eng::PointerEventData& eventData) {
    if (eventData.button != eng::InputButton::Left) return;
    Press();
}

void BnlButton::OnSubmit(eng::BaseEventData& eventData) {
    Press();
    // Asked again because a listener may have hidden or disabled the button during Press.
    if (!IsUsable()) return;
    // An older routine left running would end the new submit's tint too early.
    if (submitRoutine_) StopCoroutine(submitRoutine_);
    submitPressed_ = true;
    submitRoutine_ = StartCoroutine(ShowSubmitPress(colors.fadeDuration));
}

eng::Routine BnlButton::ShowSubmitPress(float seconds) {
    // Counted on the unscaled clock, so the pressed tint ends even while game time is slowed.
    const double until = eng::Time().realtimeSinceStartup + seconds;
    co_await eng::WaitUntil([until] { return eng::Time().realtimeSinceStartup >= until; });
    submitPressed_ = false;
    submitRoutine_ = {};
}

void BnlButton::LateUpdate() {
    eng::Selectable::LateUpdate();
    if (!submitPressed_ || transition != eng::Transition::ColorTint || !IsInteractable()) return;
    if (eng::Graphic* g = targetGraphic.Get()) {
        const eng::Color c = colors.pressedColor;
        const float m = colors.colorMultiplier;
        g->stateTint = eng::Color{c.r * m, c.g * m, c.b * m, c.a * m};
    }
}

void BnlButton::OnDisable() {
    submitPressed_ = false;
    submitRoutine_ = {};
    eng::Selectable::OnDisable();
}

void BnlButton::Deserialize(const eng::TemplateFields& f) {
    eng::Selectable::Deserialize(f);
    // A field absent from the template keeps the member's present value.
    onlyOnce = f.Bool("onlyOnce", onlyOnce);
    repeatInterval = f.Float("repeatInterval", repeatInterval);
}
