#pragma once

#include "platform/ui/ui_behaviour.h"

namespace eng {

// Draws a copy of the graphic on the same object, offset by effectDistance (local units),
// in effectColor, under the graphic.
class Shadow : public UIBehaviour {
public:
    Shadow() : UIBehaviour(kShadow) {}

    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;  // the copy's alpha is multiplied by the graphic's

    // Offsets the copies are drawn at: one for a shadow, four for an outline.
    virtual int CopyOffsets(Vec2 out[4]) const {
        out[0] = effectDistance;
        return 1;
    }

    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
