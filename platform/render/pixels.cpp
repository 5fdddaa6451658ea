/*
 * Colour conversions between float, premultiplied and straight bytes, plus the shape and size
 * checks made before drawing. The functions hold no state beyond a reciprocal table built on first
 * use.
 */
#include "platform/render/pixels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace eng::pixels {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::array<std::uint8_t, 4> PremultipliedBytes(Color c) {
    // Alpha is clamped before it multiplies, so colour bytes cannot exceed the alpha byte: red 1
    // at alpha 0.5 gives 128 and 128.
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {ToByte(c.r * a), ToByte(c.g * a), ToByte(c.b * a), ToByte(a)};
}

void Unpremultiply(std::uint8_t* p, std::size_t pixelCount) {
    static const std::array<std::uint32_t, 256> kInverse = [] {
        std::array<std::uint32_t, 256> t{};
        // 255 / a in 16.16 fixed point, sparing a division per channel. Entry 0 stays 0 and is
        // never read.
        for (int a = 1; a < 256; ++a) t[static_cast<std::size_t>(a)] = static_cast<std::uint32_t>((255u << 16) / a);
        return t;
    }();
    for (std::size_t i = 0; i < pixelCount; ++i, p += 4) {
        const std::uint32_t a = p[3];
        if (a == 255) continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        const std::uint32_t inv = kInverse[a];
        // With a = 128 the factor is 130560, so a byte of 64 becomes 128. The largest product
        // still fits 32 bits; the cap handles colour bytes above their alpha.
        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (p[k] * inv + 0x8000) >> 16));
    }
}

bool AxisAligned(const Vec2 c[4]) {
    // Mirrored rectangles pass too; quarter turns do not.
    return Near(c[0].y, c[1].y) && Near(c[2].y, c[3].y) && Near(c[0].x, c[3].x) && Near(c[1].x, c[2].x);
}

bool TargetSizeFits(const Texture& target, int maxSize) {
    if (target.width <= 0 || target.height <= 0) {
        LogError("Renderer: render target has no size (" + std::to_string(target.width) + "x" +
                 std::to_string(target.height) + ")");
        return false;
    }
    if (target.width > maxSize || target.height > maxSize) {
        LogError("Renderer: render target " + std::to_string(target.width) + "x" + std::to_string(target.height) +
                 " exceeds the maximum size " + std::to_string(maxSize));
        return false;
    }
    return true;
}

}  // namespace eng::pixels
