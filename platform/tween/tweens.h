#pragma once

#include <concepts>
#include <functional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/tween/fadeable.h"
#include "platform/tween/tween.h"

namespace eng {

class Transform;

enum class PathType { Linear, CatmullRom };

// The tween engine: makes tweens and runs them in the engine's tweens phase (engine.h) on
// virtual time. It installs itself on the current Engine with the first tween made and
// starts afresh when a new Engine replaces the old one.
//
// Timing
// - A tween made during a frame starts counting from that frame's time: it first advances
//   on the next frame's tweens phase, so a 0.3 s delay made at time T completes in the first
//   tweens phase at or after T + 0.3. A zero-length tween made before the tweens phase
//   completes in that same phase.
// - Times within 10 microseconds of a boundary count as reached (frame steps add up with
//   rounding).
// - A tween made inside a callback starts at the current frame time; only steps of a sequence
//   receive the rest of a frame from the step before them.
// - Start values are read when a tween starts (after its delay), from the target as it is.
//
// Targets: the one rule
// - Tweens of a transform are bound to its scene object; fades to their graphic; others to
//   what SetTarget named, if anything. A tween holds only weak handles to targets.
// - When a target is destroyed (Destroy called, or already freed) before the tween
//   completes, the tween is killed and its completion does NOT run. In a sequence the whole
//   sequence is killed, with none of its remaining steps or callbacks. A hidden target
//   keeps tweening.
//
// All calls are main thread only. Without an Engine no tween is made (empty handle, log line).
class Tweens final {
public:
    Tweens() = delete;

    // [Transforms] Local values are in the parent's space; Move is in world space.
    static Tween LocalMove(Transform& tf, Vec3 to, float duration);
    static Tween LocalMoveX(Transform& tf, float to, float duration);
    static Tween LocalMoveY(Transform& tf, float to, float duration);
    static Tween LocalMoveZ(Transform& tf, float to, float duration);
    static Tween Move(Transform& tf, Vec3 to, float duration);
    static Tween Scale(Transform& tf, Vec3 to, float duration);
    static Tween Scale(Transform& tf, float to, float duration);  // all three axes
    // Turns about z to `toDegrees` the full way, not wrapped: from 10 to 370 is one turn.
    static Tween LocalRotateZ(Transform& tf, float toDegrees, float duration);
    // Moves to `to` in `count` hops of `height` (local y) over `duration`; the ease applies to
    // the whole jump. Ends exactly at `to`; count 0 moves without hopping.
    static Tween LocalJump(Transform& tf, Vec3 to, float height, int count, float duration);
    // Moves from the current position through every waypoint at an even speed. A Catmull-Rom
    // path is a smooth curve through the points; `resolution` is the number of samples per
    // segment used to even out the speed. No waypoints: the tween only waits.
    static Tween Path(Transform& tf, std::vector<Vec3> waypoints, float duration,
                      PathType type = PathType::Linear, int resolution = 10);
    static Tween LocalPath(Transform& tf, std::vector<Vec3> waypoints, float duration,
                           PathType type = PathType::Linear, int resolution = 10);

    // [Fades] A graphic or a canvas group: a component that is also Fadeable.
    template <class T>
        requires std::derived_from<T, Object> && std::derived_from<T, Fadeable>
    static Tween Fade(T& graphic, float to, float duration) {
        return FadeObject(graphic, to, duration);
    }

    // [Values] Start and end are given; `onUpdate` gets the value of every step, exactly `to`
    // at the last. Int rounds to the nearest integer (halves away from zero).
    static Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
    static Tween Int(int from, int to, float duration, std::function<void(int)> onUpdate);
    // A float property read through `getter` when the tween starts, written through `setter`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);

    // [Timers] A tween that only waits `seconds`; add OnComplete. Bind it with SetTarget.
    static Tween Delay(float seconds);

    // [Sequences] See tween.h. NewParallel starts every part at time 0.
    static Sequence NewSequence();
    static Sequence NewParallel(const std::vector<TweenBase>& parts);

    // [Control]
    // - Kill stops every top-level tween bound to `target`, and every sequence that holds a
    //   step bound to it (the whole sequence); complete as in TweenBase::Kill. Returns how
    //   many top-level tweens it stopped. A transform stands for its scene object.
    static int Kill(const Object& target, bool complete = false);
    static int Kill(const Transform& tf, bool complete = false);
    static bool IsTweening(const Object& target);
    static bool IsTweening(const Transform& tf);
    static void KillAll();
    static int ActiveCount();  // top-level tweens not yet killed or completed

private:
    static Tween FadeObject(Object& graphic, float to, float duration);
};

}  // namespace eng
