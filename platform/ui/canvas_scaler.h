#pragma once

#include "platform/ui/ui_behaviour.h"

namespace eng {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// How a root canvas maps its units to view pixels. The game is drawn for a 1080x1920
// portrait reference; on another screen the canvas scales by the width's ratio
// (matchWidthOrHeight 0), the height's (1) or a log-space mix of the two in between.
class CanvasScaler final : public UIBehaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 width, 1 height
    float scaleFactor = 1;         // ConstantPixelSize only

    // View pixels per canvas unit for a view of `pixelSize`.
    float ScaleFor(Vec2 pixelSize) const;
    static float ScaleWithScreenSize(Vec2 pixelSize, Vec2 reference, ScreenMatchMode mode, float match);

    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
