/*
 * Draws one canvas through a borrowed camera into a temporary texture and hands the pixels to
 * Files as a PNG. Graphics outside the kept subtrees are switched off for the draw, and the
 * borrowed state is put back before the draw's result is checked.
 */
#include "platform/ui/canvas_capture.h"

#include <memory>

#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/files/files.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace eng {

namespace {

// With an empty `keep` nothing matches, so the caller hides every enabled graphic it finds.
bool Kept(const SceneObject& o, const std::vector<const SceneObject*>& keep) {
    for (const SceneObject* k : keep)
        if (o.IsChildOf(k)) return true;
    return false;
}

}  // namespace

ShotResult CaptureCanvasPng(const CanvasShot& shot, const std::string& folder, const std::string& file) {
    Canvas* canvas = shot.canvas ? shot.canvas->GetComponent<Canvas>() : nullptr;
    if (!canvas || !shot.camera) return {ShotFault::NothingDrawn, {}};
    Camera& camera = *shot.camera;

    auto target = std::make_shared<Texture>(shot.width, shot.height);
    const Ref<Camera> drawnBy = canvas->worldCamera;
    const std::string drawnByName = canvas->worldCameraName;
    const std::shared_ptr<Texture> cameraTarget = camera.targetTexture;
    canvas->worldCamera = &camera;
    camera.targetTexture = target;

    // Lists just the graphics switched off here, so ones already disabled stay that way; the
    // handles let the later loop skip a graphic destroyed meanwhile.
    std::vector<Ref<Graphic>> hidden;
    for (Graphic* g : shot.canvas->GetComponentsInChildren<Graphic>(false)) {
        if (!g->enabled() || Kept(g->gameObject(), shot.keep)) continue;
        g->SetEnabled(false);
        hidden.emplace_back(g);
    }
    if (shot.arrange) shot.arrange();

    const bool drawn = camera.Render();

    if (shot.restore) shot.restore();
    for (const Ref<Graphic>& g : hidden)
        if (Graphic* graphic = g.Get()) graphic->SetEnabled(true);
    canvas->worldCamera = drawnBy;
    canvas->worldCameraName = drawnByName;
    camera.targetTexture = cameraTarget;
    // Render laid the canvas out for the shot's size; this lays it out again for its usual view.
    Canvas::ForceUpdateCanvases();

    if (!drawn) return {ShotFault::NothingDrawn, {}};
    if (!Files::MakeFolders(folder)) return {ShotFault::NoFolder, {}};
    return {std::nullopt, Files::WriteAtomicLater(file, Resources::PngEncoderOf(*target))};
}

}  // namespace eng
