#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/raster.h"

namespace art {

// One sprite for an atlas: its trimmed pixels and where they sit in the untrimmed frame.
struct AtlasSprite {
    std::string name;
    Image img;
    int offX = 0, offY = 0;  // top-left of `img` inside the untrimmed frame
    int srcW = 0, srcH = 0;  // untrimmed size
    std::optional<std::array<int, 4>> borders;  // nine-slice l, b, r, t
    std::optional<Vec2> pivot;
};

// Cuts the drawn part of a canvas out as a sprite whose untrimmed size is the whole canvas.
AtlasSprite TrimmedSprite(const std::string& name, const Canvas& canvas);
// A sprite of the whole image, untrimmed.
AtlasSprite WholeSprite(const std::string& name, Image img);

struct PackedAtlas {
    Image page;
    std::string json;  // the sprite-packer "hash" format, frames in the order given
};

// Packs the sprites onto one page (shelves of similar height, 2 px gutters whose inner
// pixel repeats the sprite's edge so filtering does not bleed). `imageFile` is the PNG's
// file name as meta.image names it.
PackedAtlas PackAtlas(const std::string& imageFile, const std::vector<AtlasSprite>& sprites);

}  // namespace art
