#pragma once

#include <algorithm>
#include <cmath>

#include "platform/ui/shadow.h"

namespace eng {

// An outline around the graphic on the same object: four copies offset by effectDistance
// diagonally. On text the renderer's outlined glyphs are used, effectDistance's larger
// component giving the outline width in pixels.
class Outline final : public Shadow {
public:
    int CopyOffsets(Vec2 out[4]) const override {
        const float x = effectDistance.x, y = effectDistance.y;
        out[0] = {x, y}, out[1] = {x, -y}, out[2] = {-x, y}, out[3] = {-x, -y};
        return 4;
    }
    int OutlineWidth() const {
        const float w = std::fmax(std::fabs(effectDistance.x), std::fabs(effectDistance.y));
        return w <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(w)));
    }
};

}  // namespace eng
