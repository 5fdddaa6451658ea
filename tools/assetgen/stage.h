#pragma once

#include <array>
#include <optional>

#include "tools/assetgen/look.h"
#include "tools/assetgen/raster.h"

// Pictures for the main stage: backgrounds, full-stage effect overlays, stickers, speech
// bubbles and pets. Each drawer fills a canvas of the size named beside it.
namespace art::stage {

constexpr int kStageW = 540, kStageH = 960;  // backgrounds and effects
constexpr int kStickerSize = 200;             // stickers
constexpr int kBubbleW = 256, kBubbleH = 200;  // speech bubbles
constexpr int kPetSize = 256;                  // pets

void DrawBackground(Canvas& c, int k);  // k = 1..9
void DrawEffect(Canvas& c, int k);      // k = 1..8, transparent overlay
void DrawSticker(Canvas& c, int k);     // k = 1..7
// Returns nine-slice borders (l, b, r, t) when the bubble may be stretched.
std::optional<std::array<int, 4>> DrawBubble(Canvas& c, int k);  // k = 1..9
void DrawPet(Canvas& c, const Look& look, int kind);

}  // namespace art::stage
