#pragma once

#include <memory>

#include "platform/engine/resources.h"
#include "platform/ui/graphic.h"

namespace eng {

// A whole texture (or the uvRect part of it) in a rect: photos, DIY layers, captures.
// uvRect is in 0..1 of the texture with its origin at the BOTTOM left, as the game's
// engine counts it. With no texture, a plain rect in `color`.
class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    // The rect's size becomes the texture's pixel size times the uvRect's size; anchorMax
    // moves onto anchorMin.
    void SetNativeSize() override;
    Vec2 PreferredSize() override;

    void Draw(UIDrawContext& ctx, const Rect& localRect) override;
    void DecodeAhead() override;
    // "texture": a resource path ("Atlas_Brush/1/0"); "uvRect": [x, y, w, h].
    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
