#pragma once

#include "platform/ui/ui_behaviour.h"

namespace eng {

// Clips the subtree below to this object's rect, with no graphic needed (the usual scroll
// view viewport). Pointers outside the rect do not reach the clipped graphics.
class RectMask2D final : public UIBehaviour {
public:
    RectMask2D() : UIBehaviour(kClipper) {}
};

}  // namespace eng
