/*
 * Computes points on lines and Bezier curves and starts a curved move tween. The move takes the
 * halfway point between the object's position and its goal, turns it by an angle to get a control
 * point, and hands control point and goal to the path tween. Only the random generator carries
 * state from one call to the next.
 */
#include "server/Besizer.h"

#include <cmath>
#include <random>

#include "platform/engine/scene_object.h"
#include "platform/tween/tweens.h"

namespace BrenloFW {
namespace {

float Length(eng::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Dot(eng::Vec3 a, eng::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
eng::Vec3 Cross(eng::Vec3 a, eng::Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Unit vector, or zero when the points are at most 1e-5 apart. That avoids a division by zero and
// makes the between-point functions return the start.
eng::Vec3 Direction(eng::Vec3 from, eng::Vec3 to) {
    eng::Vec3 d = to - from;
    float len = Length(d);
    return len > 1e-5f ? d * (1.0f / len) : eng::Vec3{};
}

std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

}  // namespace

eng::Vec3 Besizer::Rotate(eng::Vec3 source, eng::Vec3 axis, float angle) const {
    float len = Length(axis);
    if (len < 1e-6f) return source;
    // The rotation formula holds only for a unit axis.
    eng::Vec3 k = axis * (1.0f / len);
    float rad = angle * 3.14159265358979f / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
    // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos).
    return source * c + Cross(k, source) * s + k * (Dot(k, source) * (1 - c));
}

// `percent` is a fraction and is not clamped: from x = 0 to x = 8, 0.25 gives x = 2 and 1.5 gives
// x = 12.
eng::Vec3 Besizer::GetBetweenPoint(eng::Vec3 start, eng::Vec3 end, float percent) const {
    return start + Direction(start, end) * (Length(end - start) * percent);
}

eng::Vec3 Besizer::GetBetweenPointByDis(eng::Vec3 start, eng::Vec3 end, float distance) const {
    return start + Direction(start, end) * distance;
}

eng::Vec3 Besizer::Bezier2(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, float t) const {
    float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t);
}

eng::Vec3 Besizer::Bezier3(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t) const {
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * t * u * u) + p2 * (3 * t * t * u) + p3 * (t * t * t);
}

std::vector<eng::Vec3> Besizer::Bezier2Path(eng::Vec3 startPos, eng::Vec3 controlPos, eng::Vec3 endPos) const {
    const int n = static_cast<int>(_pointCount);
    // The cast drops a fraction, and a count below 1 gives an empty path.
    std::vector<eng::Vec3> points(n > 0 ? n : 0);
    // With _pointCount 5, i = 1 gives t = 0.2 and i = 5 gives t = 1, which is endPos.
    for (int i = 1; i <= n; ++i) points[i - 1] = Bezier2(startPos, controlPos, endPos, static_cast<float>(i) / _pointCount);
    return points;
}

eng::Tween Besizer::DoBezierMov(eng::Transform& tf, eng::Vec3 endPos, float duration, bool dir) {
    // Both angles are drawn on every call, whichever is used.
    float a = std::uniform_real_distribution<float>(-60.0f, -10.0f)(Rng());
    float b = std::uniform_real_distribution<float>(10.0f, 60.0f)(Rng());
    return DoBezierMov(tf, endPos, duration, dir, dir ? a : b);
}

eng::Tween Besizer::DoBezierMov(eng::Transform& tf, eng::Vec3 endPos, float duration, bool, float ang) {
    eng::Vec3 from = tf.position();
    eng::Vec3 mid = GetBetweenPoint(from, endPos, 0.5f);
    eng::Vec3 control = Rotate(mid, from, ang);
    return eng::Tweens::Path(tf, {control, endPos}, duration, eng::PathType::CatmullRom, 10);
}

}  // namespace BrenloFW
