#pragma once

#include <memory>

#include "platform/engine/resources.h"
#include "platform/ui/graphic.h"

namespace eng {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite in a rect, tinted by `color`; with no sprite a plain rect in `color`.
// - Trimmed sprites (packers cut transparent margins) draw at their untrimmed size: the rect
//   stands for the whole untrimmed frame and the trimmed part sits where it was cut from.
// - Sliced keeps the sprite's borders at their pixel size and stretches the middle.
// - Filled shows fillAmount of the picture, horizontally or vertically from fillOrigin
//   (0 left / bottom, 1 right / top); radial fills draw the whole picture.
// - Tiled draws as Simple.
class Image final : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  // Simple and Filled: fit the picture's aspect inside the rect
    bool fillCenter = true;       // Sliced: draw the middle
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;

    bool hasBorder() const;
    // The rect's size becomes the sprite's untrimmed size; anchorMax moves onto anchorMin.
    void SetNativeSize() override;
    Vec2 PreferredSize() override;

    void Draw(UIDrawContext& ctx, const Rect& localRect) override;
    void DecodeAhead() override;
    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
