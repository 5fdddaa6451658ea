#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tween.h"

// Small helpers over the tween engine.
class TweenKit {
public:
    TweenKit() = delete;

    // A tween that only waits: a zero-length local move of `tf` along z to where it is, after
    // a start delay of `duration` s. Attach OnComplete. Bound to the transform's object: when
    // that object is destroyed first, the delay is killed and its completion never runs.
    static eng::Tween DoDelay(eng::Transform& tf, float duration);
    static eng::Tween DoDelay(eng::Component& owner, float duration);

    // [Curved moves] `tf` moves to the world point `endPos` in `duration` s along a curve bent
    // to one side: `dir` picks the side (a random side without it), `ang` the bend in degrees
    // (a random angle of that side without it). The path tween is returned unconfigured, for
    // the caller's ease and completion.
    static eng::Tween DoBezierMove(eng::Transform& tf, eng::Vec3 endPos, float duration);
    static eng::Tween DoBezierMove(eng::Transform& tf, eng::Vec3 endPos, float duration, bool dir);
    static eng::Tween DoBezierMove(eng::Transform& tf, eng::Vec3 endPos, float duration, bool dir, float ang);

    static eng::Vec3 Copy(eng::Vec3 self) { return self; }

    // Clock texts of a second count; the sign is dropped.
    static std::string ToSecond(std::int64_t self);  // 7 -> "07", -75 -> "15"
    static std::string ToMinute(std::int64_t self);  // 125 -> "2:05"
    static std::string ToHour(std::int64_t self);    // 3661 -> "01:01:01"

    // A point on the circle around `center` at a whole-degree angle drawn from
    // [startRange, endRange); z stays center.z.
    static eng::Vec3 RandomCircle(eng::Vec3 center, float radius, int startRange, int endRange);

    // Destroys every child of `parent`: `delay` -1 at once, 0 at the end of the frame, any
    // other value after that many seconds.
    static void RemoveAllChild(eng::SceneObject& parent, float delay = 0);
};
