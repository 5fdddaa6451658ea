#pragma once

#include <vector>

#include "platform/engine/math.h"
#include "platform/tween/tween.h"

namespace eng {
class Transform;
}

namespace BrenloFW {

// Points on lines and Bezier curves, and the curved move TweenKit plays. A plain object;
// TweenKit makes one per move.
class Besizer {
public:
    float _pointCount = 5;  // points Bezier2Path returns

    // `source` rotated by `angle` degrees about the direction `axis` (unchanged for a zero axis).
    eng::Vec3 Rotate(eng::Vec3 source, eng::Vec3 axis, float angle) const;
    eng::Vec3 GetBetweenPoint(eng::Vec3 start, eng::Vec3 end, float percent = 0.5f) const;
    eng::Vec3 GetBetweenPointByDis(eng::Vec3 start, eng::Vec3 end, float distance) const;
    eng::Vec3 Bezier2(eng::Vec3 startPos, eng::Vec3 controlPos, eng::Vec3 endPos, float t) const;
    eng::Vec3 Bezier3(eng::Vec3 startPos, eng::Vec3 controlPos1, eng::Vec3 controlPos2, eng::Vec3 endPos, float t) const;
    // _pointCount points at t = 1/n, 2/n ... 1; the start point itself is not among them.
    std::vector<eng::Vec3> Bezier2Path(eng::Vec3 startPos, eng::Vec3 controlPos, eng::Vec3 endPos) const;

    // A Catmull-Rom path tween of `tf` through a control point and endPos, bent by a random
    // angle of -60..-10 degrees (dir true) or 10..60 (dir false); not configured further.
    eng::Tween DoBezierMov(eng::Transform& tf, eng::Vec3 endPos, float duration, bool dir);
    eng::Tween DoBezierMov(eng::Transform& tf, eng::Vec3 endPos, float duration, bool dir, float ang);
};

}  // namespace BrenloFW
