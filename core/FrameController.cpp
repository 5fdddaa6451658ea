/*
 * Keeps the list of shown flip-books and steps each one on the fixed tick. Animators add and
 * remove themselves through This, which points to the controller that woke last. The interval test
 * is separate: it uses the frame's delta time and its own table.
 */
#include "core/FrameController.h"

#include <algorithm>

#include "core/FrameAnimator.h"
#include "platform/engine/engine.h"

void FrameController::Awake() { This = this; }

// A newer controller may have taken This over already, and must not be cleared by the old one.
void FrameController::OnDestroy() {
    if (This.Get() == this) This.Reset();
}

void FrameController::AddFrameAni(FrameAnimator* ani) {
    if (!ani) return;
    const eng::Ref<FrameAnimator> ref = ani;
    // A second entry would step the animator twice per tick.
    if (std::find(listAni.begin(), listAni.end(), ref) == listAni.end()) listAni.push_back(ref);
}

void FrameController::RemoveFrameAni(FrameAnimator* ani) {
    const eng::Ref<FrameAnimator> ref = ani;
    listAni.erase(std::remove(listAni.begin(), listAni.end(), ref), listAni.end());
}

// With dtime 1, a stored 0.9 and a frame of 0.2, it answers true and keeps 0.1. Callers using the
// same dtime share one sum, so each call adds the frame's time again.
bool FrameController::IsDeltaTime(float dtime) {
    const float dt = eng::Time().deltaTime;
    auto it = dicDeltaTime.find(dtime);
    if (it == dicDeltaTime.end()) {
        dicDeltaTime[dtime] = dt;
        return false;
    }
    const float sum = it->second + dt;
    if (sum >= dtime) {
        it->second = sum - dtime;
        return true;
    }
    it->second = sum;
    return false;
}

void FrameController::FixedUpdate() {
    // A copy: an animator's callbacks may show or hide others.
    const auto snapshot = listAni;
    const float dt = eng::Time().fixedDeltaTime;
    for (const auto& ref : snapshot) {
        FrameAnimator* ani = ref.Get();
        // Hidden during this walk: it left the list and waits for its next show.
        if (!ani || ani->IsDestroying() || !ani->isActiveAndEnabled()) continue;
        ani->FrameStep(dt);
    }
    // Drops references whose animator no longer exists.
    listAni.erase(std::remove_if(listAni.begin(), listAni.end(), [](const auto& r) { return !r; }), listAni.end());
}
