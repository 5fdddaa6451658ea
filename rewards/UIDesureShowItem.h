#pragma once

#include <array>

#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

// One item of the wishing carousel. It sits on one of four ring slots and, when told, glides
// to the next slot one way or the other; while gliding it ignores further steps. The depth of
// the slot (z) also sets the item's scale, so the ring reads as front, sides and back.
class UIDesureShowItem final : public eng::Component {
public:
    // `targetPos` holds this while the item stands still.
    static constexpr eng::Vec3 kIdle{100, 100, 100};

    eng::Vec3 selfPos;            // the slot the item occupies
    eng::Vec3 targetPos = kIdle;  // the slot it glides to
    // The ring in step order: front, left, back, right.
    std::array<eng::Vec3, 4> arrVec{eng::Vec3{0, 0, 0}, eng::Vec3{-198, 0, -5}, eng::Vec3{0, 0, -10},
                                    eng::Vec3{198, 0, -5}};

    // One step along the ring: front, left, back, right, front. Ignored while moving, and by
    // an item whose slot is not on the ring.
    void Positivedirection();
    // One step the other way: front, right, back, left, front.
    void Negativedirection();
    void SetTargetPos(eng::Vec3 vec) { selfPos = vec; }

    bool IsMoving() const { return !(targetPos == kIdle); }
    // Scale of an item at depth z: 1 in front, smaller towards the back.
    static float ScaleAtDepth(float z);

    void FixedUpdate() override;  // runs each fixed step: glides toward the target slot

private:
    void StepBy(int offset);
};
