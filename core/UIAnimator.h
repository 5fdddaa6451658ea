#pragma once

#include <functional>
#include <vector>

#include "core/UIEffect.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tween.h"

// Plays an ordered list of UI effects each time its object is shown: every step starts its
// particles, tweens and clip, and completes `completeTime` seconds later, which runs its
// completion actions and starts the next step. Steps overlap when a completion comes before
// the tweens end; the sequence never waits for them. Configured in panel templates:
//   { "type": "UIAnimator", "autoPlay": true, "destoryTime": 0, "showHideTarget": {"ref": "BG"},
//     "actionList": [ { "action": "FadeInFromLeft", "ease": "OutBack", "dur": 0.5,
//                       "completeTime": 0.2, "onComplete": "ShowTarget", "aniClipName": "",
//                       "data1": 0, "data2": 0 }, ... ],
//     "target": [ {"ref": "BG/title"}, ... ], "ps": [ null, ... ], "ani": [ null, ... ],
//     "pslist": [ {"ref": "fx"}, ... ] }
// "target", "ps" and "ani" hold one reference (or null) per step, in step order.
class UIAnimator final : public eng::Component {
public:
    UIAnimator() = default;

    bool autoPlay = false;                       // play from the first step on every show
    eng::Ref<eng::SceneObject> showHideTarget;   // switched by ShowTarget / HideTarget
    float destoryTime = 0;                       // > 0: destroy the object that long after a play starts
    std::vector<UIEffect> actionList;
    int playindex = 0;                           // the step playing now
    std::function<void(eng::Transform*)> mCallback;
    std::vector<HookRef<IParticleSystem>> pslist;  // the particle systems below this object
    bool isInit = false;                         // resting values were captured
    eng::Vec3 lbwPos, rbwPos, ltwPos, rtwPos;    // screen corners in world space
    const UIEffect* curEffect = nullptr;         // the step waiting for its completion

    // [Playing]
    // - StartEffect keeps `callback` for the Callback completions, plays from the first step
    //   and, when destoryTime > 0, destroys the object destoryTime seconds later. A play in
    //   progress is dropped first: its pending completion stops and its tweens jump to their
    //   ends.
    // - Callback runs mCallback with a null transform, when set.
    // - DelayAni waits `time` seconds, then runs `cb`; it stops when the object is hidden.
    void StartEffect(std::function<void(eng::Transform*)> callback);
    void Callback();
    eng::Routine DelayAni(float time, std::function<void()> cb);

    void Awake() override;      // runs when created: steps without a clip player use the own one
    void OnEnable() override;   // runs on each show: captures, places entering targets, plays
    void Deserialize(const eng::TemplateFields& fields) override;

    UIAnimator(const UIAnimator&) = delete;
    UIAnimator& operator=(const UIAnimator&) = delete;

private:
    enum class Side { Left, Right, Top, Bottom };
    void TakeScreenCorners();
    void Capture(UIEffect& e);
    void PlaceAtStart(UIEffect& e);
    void PlayStep(int index);
    void PlayParticles(UIEffect& e);
    void PlayMotion(UIEffect& e);
    void CompleteStep();
    void StopPlay();
    // Just outside the screen edge on `side`, in the target's parent space, level with the
    // target's resting place.
    eng::Vec3 OffScreen(const UIEffect& e, Side side) const;
    void FadeNow(const UIEffect& e, float alpha);
    void FadeTo(const UIEffect& e, float alpha);
    void Keep(const eng::Tween& tween);

    eng::RoutineHandle pending_;        // the running step's completion
    std::vector<eng::Tween> tweens_;    // this play's tweens, stopped when a new play starts
    int play_ = 0;                      // counts plays, so a completion can tell it was overtaken
};
