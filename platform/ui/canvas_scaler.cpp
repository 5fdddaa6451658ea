/*
 * Turns a view size into the number of view pixels per canvas unit. ScaleFor uses the fixed factor
 * in constant pixel mode and otherwise compares the view with the reference resolution;
 * Deserialize fills the fields both paths read from a template.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_fields.h"

namespace eng {

float CanvasScaler::ScaleWithScreenSize(Vec2 pixelSize, Vec2 reference, ScreenMatchMode mode, float match) {
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes; the
    // divisions and logarithms below need positive values.
    if (!(reference.x > 0) || !(reference.y > 0) || !(pixelSize.x > 0) || !(pixelSize.y > 0)) return 1;
    const float rx = pixelSize.x / reference.x, ry = pixelSize.y / reference.y;
    switch (mode) {
        // For a 1080x2400 view of a 1080x1920 reference the ratios are 1 and 1.25: Expand takes 1,
        // so the whole reference fits, and Shrink takes 1.25.
        case ScreenMatchMode::Expand: return std::min(rx, ry);
        case ScreenMatchMode::Shrink: return std::max(rx, ry);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Mixed in log space, so halfway between a 2x and a 0.5x ratio is 1x.
    const float m = std::clamp(match, 0.0f, 1.0f);
    return std::pow(2.0f, Lerp(std::log2(rx), std::log2(ry), m));
}

float CanvasScaler::ScaleFor(Vec2 pixelSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    return ScaleWithScreenSize(pixelSize, referenceResolution, screenMatchMode, matchWidthOrHeight);
}

void CanvasScaler::Deserialize(const TemplateFields& f) {
    static constexpr std::pair<const char*, ScaleMode> kModes[] = {
        {"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}};
    static constexpr std::pair<const char*, ScreenMatchMode> kMatch[] = {
        {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
        {"Expand", ScreenMatchMode::Expand},
        {"Shrink", ScreenMatchMode::Shrink}};
    uifields::Enum(f, "CanvasScaler", "uiScaleMode", kModes, uiScaleMode);
    uifields::Enum(f, "CanvasScaler", "screenMatchMode", kMatch, screenMatchMode);
    uifields::Vector2(f, "referenceResolution", referenceResolution);
    uifields::Float(f, "matchWidthOrHeight", matchWidthOrHeight);
    uifields::Float(f, "scaleFactor", scaleFactor);
}

}  // namespace eng
