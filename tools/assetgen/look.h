#pragma once

#include <cstdint>
#include <string>

#include "tools/assetgen/raster.h"

namespace art {

// How one item is varied: its shape variant, colours and fabric pattern, all derived from
// the item id so the same id always draws the same picture. Pieces of one suit share the
// suit's colours; ids "<slot>.<k>" step through shapes and palette; "S." ids are the
// special (sparkly, gold-trimmed) pieces.
struct Look {
    int variant = 0;
    Color main, second, trim, hair, iris, skin;
    int pattern = 0;  // see FabricPaint
    bool special = false;
    std::uint32_t seed = 0;
};

Look LookFor(int slot, const std::string& id);

// Pastel garment palette, hair colours (light, so a tint still reads), eye colours, skins.
Color Pastel(int i);
Color HairColor(int i);
Color IrisColor(int i);
Color SkinColor(int i);
int PastelCount();

// The fabric of a look: solid, stripes, dots, gingham, ombre... in item coordinates.
Paint FabricPaint(const Look& look);
Paint Solid(Color c);
Paint VerticalGradient(Color top, Color bottom, float y0, float y1);
Paint RadialGradient(Color inner, Color outer, float cx, float cy, float r);

// The outline colour of a fill colour: a deeper tone of the same hue.
Color LineOf(Color c);

// Deterministic pseudo-random numbers for scattering sparkles and petals.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t Next();
    float Uniform(float lo, float hi);
    int Int(int lo, int hiInclusive);

private:
    std::uint32_t s_;
};

std::uint32_t HashText(const std::string& text);

}  // namespace art
