#pragma once

#include <optional>
#include <string_view>

namespace eng {

// Ease curves: each maps the time fraction t in [0, 1] to a progress fraction, 0 at t 0 and
// 1 at t 1. Back and Elastic overshoot (values outside 0..1 between the ends).
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t outside [0, 1] is clamped first.
float EaseValue(Ease ease, float t);

// Names as spelled in the enum ("OutBack"); matching ignores case. Templates name eases this way.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace eng
