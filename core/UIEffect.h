#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/UIEffectHooks.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/ease.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

class UIAnimator;

// What one effect step does to its target.
enum class UIAnimatorType {
    None = 0,
    FadeInFromLeft = 1,
    FadeOutToLeft = 2,
    FadeInFromRight = 3,
    FadeOutToRight = 4,
    FadeInFromTop = 5,
    FadeOutToTop = 6,
    FadeInFromBottom = 7,
    FadeOutToBottom = 8,
    MoveInFromLeft = 11,
    MoveOutToLeft = 12,
    MoveInFromRight = 13,
    MoveOutToRight = 14,
    MoveInFromTop = 15,
    MoveOutToTop = 16,
    MoveInFromBottom = 17,
    MoveOutToBottom = 18,
    Grow = 50,
    Shrink = 51,
    RotateLeft = 60,
    RotateRight = 61,
    FadeIn = 100,
    FadeOut = 101,
    Bounce = 102,
};

// What happens when a step completes, besides its event and the next step.
enum class UIAnimatorCallbackType { None = 0, HideTarget = 1, ShowTarget = 2, Callback = 3 };

// Raised when a step completes, with the animator that played it.
using OnUIEffectComplete = eng::UIEvent<UIAnimator*>;

// Names as spelled in the enums ("FadeInFromLeft"); templates name steps this way.
std::optional<UIAnimatorType> UIAnimatorTypeFromName(std::string_view name);
std::optional<UIAnimatorCallbackType> UIAnimatorCallbackTypeFromName(std::string_view name);

// One step of a UIAnimator, configured in the panel template. The `ori*` fields are the
// target's resting values, captured when the animator is first shown (and again only when
// the target changes); entering steps start away from them and return to them.
struct UIEffect {
    eng::Ref<eng::SceneObject> target;  // the element moved, faded, scaled or turned
    HookRef<IParticleSystem> ps;        // burst at the start of the step
    HookRef<IAnimation> ani;            // plays aniClipName; defaults to the animator's own
    std::string aniClipName;
    UIAnimatorType action = UIAnimatorType::None;
    eng::Ease ease = eng::kDefaultEase;
    float dur = 0;           // seconds the tweens take
    float completeTime = 0;  // seconds from the step's start to its completion; <= 0: at once
    UIAnimatorCallbackType onComplete = UIAnimatorCallbackType::None;
    OnUIEffectComplete eventComplete;

    eng::Ref<eng::Graphic> oriGraphic;
    eng::Ref<eng::CanvasGroup> oriGroup;
    eng::Ref<eng::SceneObject> oriTarget;  // the target the values below belong to
    eng::Vec3 oriLocalPos;
    eng::Vec3 oriLocalScale{1, 1, 1};
    eng::Color oriColor;      // a is the canvas group's alpha when the target has a group
    float oriRotation = 0;    // world angle about z, degrees (the UI turns only about z)

    float data1 = 0;  // Bounce: jump height
    float data2 = 0;  // Bounce: number of jumps (whole part)
};
