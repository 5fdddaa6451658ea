/*
 * Decides whether a pointer hits an image by reading the alpha of the picture under it. The screen
 * point becomes a local point in the image's rectangle, then a position in the untrimmed frame, in
 * the trimmed sprite and finally in the whole texture, where SampleAlpha blends the four nearest
 * pixels. Start only caches the image and logs problems; the hit test checks again for itself and
 * answers false when something is missing.
 */
#include "core/AlphaButtonClickMask.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/ui/rect_transform_utility.h"

namespace {

constexpr float kAlphaThreshold = 0.1f;

// Alpha at (u, v) of the whole texture, v from the top, blended from the four nearest
// pixel centres; edges repeat the outermost pixels.
float SampleAlpha(const eng::Texture& tex, float u, float v) {
    // Pixel centres lie at half positions, hence the shift: with width 4, u 0.5 gives x 1.5, an
    // even blend of pixels 1 and 2. At u 0, x is -0.5 and both neighbours clamp to pixel 0.
    const float x = u * static_cast<float>(tex.width) - 0.5f;
    const float y = v * static_cast<float>(tex.height) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    auto alpha = [&tex](int px, int py) {
        px = std::clamp(px, 0, tex.width - 1);
        py = std::clamp(py, 0, tex.height - 1);
        return tex.pixels[(static_cast<std::size_t>(py) * tex.width + px) * 4 + 3] / 255.0f;
    };
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float top = eng::Lerp(alpha(x0, y0), alpha(x0 + 1, y0), tx);
    const float bottom = eng::Lerp(alpha(x0, y0 + 1), alpha(x0 + 1, y0 + 1), tx);
    return eng::Lerp(top, bottom, ty);
}

}  // namespace

void AlphaButtonClickMask::Start() {
    _image = gameObject().GetComponent<eng::Image>();
    const eng::Image* image = _image.Get();
    const eng::Texture* tex = image && image->sprite ? image->sprite->texture.get() : nullptr;
    if (tex && !tex->Valid())
        eng::LogError("AlphaButtonClickMask: the pixels of texture \"" + tex->path + "\" cannot be read");
    if (!tex || !tex->Valid()) eng::LogError("This script need an Image with a readbale Texture2D to work.");
}

bool AlphaButtonClickMask::IsRaycastLocationValid(eng::Vec2 screenPoint, eng::Camera* camera) {
    // Looks the image up itself while Start has not cached it yet.
    const eng::Image* image = _image ? _image.Get() : gameObject().GetComponent<eng::Image>();
    if (!image || !image->sprite || !image->sprite->texture || !image->sprite->texture->Valid()) return false;
    const eng::Sprite& sprite = *image->sprite;
    const eng::Texture& tex = *sprite.texture;
    eng::Vec2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(image->transform(), screenPoint, camera, local))
        return false;
    const eng::Rect rect = image->GetPixelAdjustedRect();
    if (rect.w <= 0 || rect.h <= 0) return false;
    const float fx = (local.x - rect.x) / rect.w;
    const float fy = (local.y - rect.y) / rect.h;
    // The rect stands for the untrimmed frame; packers cut transparent margins off.
    const float fullW = sprite.sourceSize.x > 0 ? sprite.sourceSize.x : static_cast<float>(sprite.w);
    const float fullH = sprite.sourceSize.y > 0 ? sprite.sourceSize.y : static_cast<float>(sprite.h);
    // With a frame 100 wide whose sprite is 60 wide and trimmed by 20 on the left, fx 0.5 lands on
    // sprite position 30, while fx 0.1 gives -10, inside the cut margin, and is rejected below.
    const float px = fx * fullW - sprite.trimOffset.x;
    // Local y grows upwards while v counts from the top, hence 1 - fy.
    const float py = (1 - fy) * fullH - sprite.trimOffset.y;
    if (px < 0 || py < 0 || px > static_cast<float>(sprite.w) || py > static_cast<float>(sprite.h)) return false;
    const float u = (static_cast<float>(sprite.x) + px) / static_cast<float>(tex.width);
    const float v = (static_cast<float>(sprite.y) + py) / static_cast<float>(tex.height);
    return SampleAlpha(tex, u, v) > kAlphaThreshold;
}
