#pragma once

#include "platform/ui/ui_behaviour.h"

namespace eng {

// Clips the subtree below to this object's rect (its axis-aligned bounds on screen); the
// graphic on the object itself is drawn only when showMaskGraphic is set. Pointers outside
// the rect do not reach the clipped graphics.
class Mask final : public UIBehaviour {
public:
    Mask() : UIBehaviour(kClipper) {}
    bool showMaskGraphic = true;
    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
