/*
 * Moves a carousel item around its ring. A step picks the neighbouring slot as target, and
 * FixedUpdate then closes the gap a share at a time, scaling by depth, until the item snaps in and
 * can step again.
 */
#include "rewards/UIDesureShowItem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace {

constexpr float kGlideRate = 10;   // share of the remaining way covered per second
constexpr float kSnapDistance = 1;

float Distance(eng::Vec3 a, eng::Vec3 b) {
    const eng::Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

void UIDesureShowItem::Positivedirection() { StepBy(1); }
// Three steps forward equal one back on a ring of four: from index 0 (front) to 3 (right).
void UIDesureShowItem::Negativedirection() { StepBy(static_cast<int>(arrVec.size()) - 1); }

void UIDesureShowItem::StepBy(int offset) {
    if (IsMoving()) return;
    const auto at = std::find(arrVec.begin(), arrVec.end(), selfPos);
    if (at == arrVec.end()) return;
    const auto index = static_cast<std::size_t>(at - arrVec.begin());
    targetPos = arrVec[(index + static_cast<std::size_t>(offset)) % arrVec.size()];
}

// Depth -5 gives 0.8 and -10 gives 0.6.
float UIDesureShowItem::ScaleAtDepth(float z) { return 1.0f + std::clamp(z, -10.0f, 0.0f) * 0.04f; }

void UIDesureShowItem::FixedUpdate() {
    if (!IsMoving()) return;
    eng::Transform& t = transform();
    const eng::Vec3 now = t.localPosition();
    const float share = std::clamp(eng::Time().fixedDeltaTime * kGlideRate, 0.0f, 1.0f);
    eng::Vec3 next = now + (targetPos - now) * share;
    // Covering a share of the remaining way would not quite arrive; the snap also stores the exact
    // slot value that StepBy searches for.
    if (Distance(next, targetPos) < kSnapDistance) {
        next = targetPos;
        selfPos = targetPos;
        targetPos = kIdle;
    }
    t.SetLocalPosition(next);
    const float s = ScaleAtDepth(next.z);
    t.localScale = {s, s, 1};
}
