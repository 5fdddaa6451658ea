#pragma once

// The toolkit's own passes over canvas trees; not for game code.

#include <vector>

#include "platform/ui/event_data.h"
#include "platform/ui/ui_types.h"

namespace eng {

class Camera;
class Canvas;
class Graphic;
class Renderer;
class Shadow;

namespace uipass {

// One graphic to draw (and to hit), in draw order.
struct DrawItem {
    Graphic* graphic = nullptr;
    Affine2 toView;  // local -> view pixels, y up
    Rect rect;       // the graphic's local rect
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  // view pixels, y up
    bool drawSelf = true;  // false for a Mask graphic that is not shown
    Camera* camera = nullptr;  // the event camera (null for overlays)
    const Shadow* effects[4] = {nullptr, nullptr, nullptr, nullptr};
    int effectCount = 0;
};

// The camera that draws a root canvas now (null: the screen as an overlay).
Camera* DrawingCamera(Canvas& canvas);
// Sizes and places a root canvas for whatever draws it now.
void PlaceRootCanvas(Canvas& canvas);

// Everything shown on the screen, in draw order: screen cameras by depth with their
// canvases, then the overlay canvases. `screenCameras` receives the cameras in draw order.
void CollectScreen(std::vector<DrawItem>& out, std::vector<Camera*>* screenCameras = nullptr,
                   std::vector<std::size_t>* cameraStarts = nullptr);
// The canvases a camera draws into its target.
void CollectCamera(Camera& camera, std::vector<DrawItem>& out);

void DrawItems(Renderer& renderer, const std::vector<DrawItem>& items, std::size_t begin, std::size_t end,
               float viewHeight);

// Topmost-first hits of the screen list at a point.
std::vector<RaycastResult> Raycast(const std::vector<DrawItem>& items, Vec2 screenPoint, bool firstOnly);

// Layout of every root canvas (placement, fitters, groups), or of one subtree.
void LayoutAll();
void LayoutSubtree(SceneObject& object);

// BeginFrame, every screen camera by depth with its canvases, the overlays, Present.
void RenderScreen();

// Hooks on the current engine, once per engine.
void EnsureInstalled();

}  // namespace uipass
}  // namespace eng
