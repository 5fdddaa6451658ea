#pragma once

// Internal to platform/render: the pixel rules both back ends keep in step (colour bytes,
// premultiplied canvases and their read-back, quad shapes, render target limits).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/engine/math.h"
#include "platform/engine/resources.h"

namespace eng::pixels {

// 0..1 to a byte, rounded to nearest.
std::uint8_t ToByte(float v);

// A clear colour as the premultiplied bytes a canvas holds.
std::array<std::uint8_t, 4> PremultipliedBytes(Color c);

// Premultiplied RGBA bytes (as canvases hold them) to straight alpha, in place.
void Unpremultiply(std::uint8_t* p, std::size_t pixelCount);

inline bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Corners top-left, top-right, bottom-right, bottom-left of an upright rectangle.
bool AxisAligned(const Vec2 corners[4]);

// A render target the back end can make: a size, at most maxSize on each side. Logs why not.
bool TargetSizeFits(const Texture& target, int maxSize);

}  // namespace eng::pixels
