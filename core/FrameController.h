#pragma once

#include <map>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

class FrameAnimator;

// Drives every shown FrameAnimator from the fixed-step tick, in the order they were shown.
// One sits in the scene; it must exist before the first flip-book is shown.
class FrameController final : public eng::Component {
public:
    FrameController() = default;

    static inline eng::Ref<FrameController> This;  // the controller made last; null once it is gone

    std::vector<eng::Ref<FrameAnimator>> listAni;  // the shown animators, in registration order
    std::map<float, float> dicDeltaTime;           // IsDeltaTime: time gathered per interval

    // [Registration] Adding one already listed does nothing; removing one not listed neither.
    void AddFrameAni(FrameAnimator* ani);
    void RemoveFrameAni(FrameAnimator* ani);

    // An interval test per `dtime`: the first call stores this frame's delta time and answers
    // false; later calls add it and answer true once the sum reaches `dtime`, keeping the rest.
    bool IsDeltaTime(float dtime);

    void Awake() override;        // runs when created: publishes This
    void FixedUpdate() override;  // runs each fixed step: ticks the listed animators
    void OnDestroy() override;

    FrameController(const FrameController&) = delete;
    FrameController& operator=(const FrameController&) = delete;
};
