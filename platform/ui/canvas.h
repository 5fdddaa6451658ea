#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/ui/ui_behaviour.h"

namespace eng {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// The root of a UI tree. Each frame's layout pass sizes a root canvas to the view that draws
// it (the screen, or its camera's target) through its CanvasScaler, centres it there and
// scales it, so world units are view pixels; children lay out inside it.
// Draw order: cameras by depth, then overlay canvases; within one camera by sortingOrder
// (ties: creation order); inside a canvas parents before children, later siblings on top.
// A nested canvas with overrideSorting draws its subtree at its own sortingOrder.
class Canvas final : public UIBehaviour {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a ScreenSpaceCamera canvas; with none it draws as an overlay.
    Ref<Camera> worldCamera;
    // From templates: the name of the camera object, resolved when first needed.
    std::string worldCameraName;
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    float planeDistance = 100;     // kept for templates; the 2D draw has no depth

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The factor the scaler applied in the last layout (1 before the first).
    float scaleFactor() const { return scaleFactor_; }
    // The camera that draws this canvas (resolves worldCameraName); null for an overlay.
    // Pass it as the event camera to the RectTransformUtility conversions.
    Camera* RenderCamera();

    // Runs the layout pass now (canvas sizes, layout groups, fitters) instead of at the
    // frame's layout phase, for code that needs sizes right after building a tree.
    static void ForceUpdateCanvases();
    // Active and enabled root canvases, in creation order.
    static std::vector<Canvas*> RootCanvases();

    void Awake() override;
    void Deserialize(const TemplateFields& fields) override;

    // [Toolkit] Sizes, centres and scales this root canvas for a view of `viewSize` pixels
    // centred on `viewCentre` (world units).
    void PlaceInView(Vec2 viewSize, Vec2 viewCentre);

private:
    float scaleFactor_ = 1;
};

}  // namespace eng
