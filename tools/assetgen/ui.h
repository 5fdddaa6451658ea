#pragma once

#include <vector>

#include "tools/assetgen/atlas.h"
#include "tools/assetgen/raster.h"

// Widgets for the game's screens ("UI/Common"), the soft screen background
// ("UI/Background") and the player head icons.
namespace art::ui {

constexpr int kBackgroundW = 540, kBackgroundH = 960;
constexpr int kHeadSize = 128;
constexpr int kHeads = 10;

// Every sprite of the common UI atlas, nine-slice borders set on the stretchable ones.
std::vector<AtlasSprite> CommonSprites();
void DrawBackground(Canvas& c);
// Head icon n (0..9): a round avatar face.
void DrawHead(Canvas& c, int n);

}  // namespace art::ui
