#pragma once

#include "platform/engine/scene_object.h"

namespace eng {

// Base of the toolkit's components. The kind bits let a pass over a tree find graphics,
// groups, masks and layout parts with one cast per component instead of one per kind.
class UIBehaviour : public Component {
public:
    enum Kind : unsigned {
        kGraphic = 1u << 0,
        kCanvas = 1u << 1,
        kCanvasGroup = 1u << 2,
        kClipper = 1u << 3,  // Mask, RectMask2D
        kLayoutGroup = 1u << 4,
        kFitter = 1u << 5,
        kLayoutElement = 1u << 6,
        kShadow = 1u << 7,  // Shadow, Outline
    };
    unsigned uiKind() const { return kind_; }

protected:
    explicit UIBehaviour(unsigned kind = 0) : kind_(kind) {}

private:
    unsigned kind_;
};

}  // namespace eng
