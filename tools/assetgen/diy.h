#pragma once

#include <cstdint>

#include "tools/assetgen/raster.h"

// The DIY designer's materials and dress templates.
// Template layers (all kTemplateW x kTemplateH): 0 is the base under the paint, the dress
// shape filled in white with its outline and soft fold shading; "line" (kLineLayer) is the
// outline and folds alone over a transparent inside, drawn over the paint; 1 is the dress
// shape in plain white (the colour layer, tinted by the game); 2.. are the dress shape
// filled with pattern 1, 2, ... Outside the shape every layer is fully transparent with
// black colour, and no pixel inside is pure black, so the editor's "reveal" test (alpha 0
// and a colour that is not black) finds exactly the dress.
namespace art::diy {

constexpr int kTemplateW = 600, kTemplateH = 1000;
constexpr int kTemplates = 4;
constexpr int kPatterns = 10;   // rows of the pattern table
constexpr int kColors = 15;     // rows of the colour table
constexpr int kStickers = 15;   // rows of the sticker table
constexpr int kSwatch = 96;     // colour and pattern buttons
constexpr int kStickerSize = 128;
constexpr int kLineLayer = -1;  // DrawTemplateLayer's number for the "line" layer

// The colour of pure-colour material n (1-based), as the editor tints with it.
std::uint32_t MaterialColor(int n);

// The dress silhouette of template t (1..4).
Path Silhouette(int t);
void DrawTemplateLayer(Canvas& c, int t, int layer);
void DrawColorSwatch(Canvas& c, int n);
void DrawPatternSwatch(Canvas& c, int n);
void DrawSticker(Canvas& c, int n);

}  // namespace art::diy
