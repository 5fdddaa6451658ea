/*
 * Wraps engine and tween calls in short helpers for waits, curved moves, clock texts, random
 * circle points and child removal. The helpers keep no state of their own; the curved moves narrow
 * down to Besizer, and the clock texts share Magnitude and TwoDigits. Work that happens later is
 * left to the tween engine, with object handles resolved again when it completes.
 */
#include "core/TweenKit.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "core/Utility.h"
#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"
#include "server/Besizer.h"

namespace {

std::uint64_t Magnitude(std::int64_t v) {
    // Written so that the most negative count does not overflow.
    return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Two digits is a minimum, not a limit: 7 gives "07", 123 gives "123".
std::string TwoDigits(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02llu", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

eng::Tween TweenKit::DoDelay(eng::Transform& tf, float duration) {
    // The target z is read now, before the wait.
    return eng::Tweens::LocalMoveZ(tf, tf.localZ, 0).SetDelay(duration);
}

eng::Tween TweenKit::DoDelay(eng::Component& owner, float duration) { return DoDelay(owner.transform(), duration); }

eng::Tween TweenKit::DoBezierMove(eng::Transform& tf, eng::Vec3 endPos, float duration) {
    // The threshold halves the draw's range, so either side is about equally likely.
    return DoBezierMove(tf, endPos, duration, Utility::Random(0.0f, 10000.0f) > 5000.0f);
}

eng::Tween TweenKit::DoBezierMove(eng::Transform& tf, eng::Vec3 endPos, float duration, bool dir) {
    return BrenloFW::Besizer().DoBezierMov(tf, endPos, duration, dir);
}

eng::Tween TweenKit::DoBezierMove(eng::Transform& tf, eng::Vec3 endPos, float duration, bool dir, float ang) {
    return BrenloFW::Besizer().DoBezierMov(tf, endPos, duration, dir, ang);
}

std::string TweenKit::ToSecond(std::int64_t self) { return TwoDigits(Magnitude(self) % 60); }

// Minutes are not wrapped at the hour: 3661 gives "61:01".
std::string TweenKit::ToMinute(std::int64_t self) {
    const std::uint64_t s = Magnitude(self);
    return std::to_string(s / 60) + ":" + TwoDigits(s % 60);
}

std::string TweenKit::ToHour(std::int64_t self) {
    const std::uint64_t s = Magnitude(self);
    return TwoDigits(s / 3600) + ":" + TwoDigits(s % 3600 / 60) + ":" + TwoDigits(s % 60);
}

eng::Vec3 TweenKit::RandomCircle(eng::Vec3 center, float radius, int startRange, int endRange) {
    const int degrees = Utility::Random(startRange, endRange);
    const double rad = degrees * std::numbers::pi / 180.0;
    return {center.x + static_cast<float>(std::cos(rad)) * radius, center.y + static_cast<float>(std::sin(rad)) * radius,
            center.z};
}

void TweenKit::RemoveAllChild(eng::SceneObject& parent, float delay) {
    // Handles are collected first, because destroying a child at once can change the list being
    // walked.
    std::vector<eng::Ref<eng::SceneObject>> children;
    for (const auto& child : parent.children()) children.emplace_back(child.get());
    for (const auto& ref : children) {
        eng::SceneObject* child = ref.Get();
        if (!child) continue;
        if (delay == -1) {
            eng::engine().DestroyImmediate(child);
        } else if (delay == 0) {
            eng::engine().Destroy(child);
        } else {
            // The child may be gone or already dying when the delay ends, hence the second check.
            eng::Tweens::Delay(delay).SetTarget(child).OnComplete([ref] {
                if (eng::SceneObject* c = ref.Get(); c && !c->IsDestroying()) eng::engine().Destroy(c);
            });
        }
    }
}
