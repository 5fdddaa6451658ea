/*
 * Tracks the live canvases, tells root canvases from nested ones, finds the camera that draws a
 * canvas and fits a root canvas to its view. The constructor and destructor maintain the registry,
 * and RootCanvases filters it at each call. The passes in canvas_pass call RenderCamera and then
 * PlaceInView, so values set by hand on a root canvas's transform are overwritten.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/ui/camera.h"
#include "platform/ui/canvas_pass.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_fields.h"

namespace eng {
namespace {
// Every live canvas in creation order (draw order ties go by it).
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

Canvas::Canvas() : UIBehaviour(kCanvas) { Registry().push_back(this); }

Canvas::~Canvas() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Canvas::Awake() { uipass::EnsureInstalled(); }

bool Canvas::isRootCanvas() const {
    if (!HasOwner()) return false;
    // An ancestor's canvas counts here whether or not it is enabled.
    for (const SceneObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    if (!HasOwner()) return root;
    // The walk goes on to the top of the tree, so the outermost canvas wins.
    for (const SceneObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

Camera* Canvas::RenderCamera() {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    if (Camera* c = worldCamera.Get()) return c;
    // The name is kept while no camera matches, so the next call tries again and the canvas draws
    // as an overlay until then. Once found, the name is cleared and the handle alone counts.
    if (!worldCameraName.empty()) {
        if (Camera* c = Camera::FindByName(worldCameraName)) {
            worldCamera = c;
            worldCameraName.clear();
            return c;
        }
    }
    return nullptr;
}

void Canvas::ForceUpdateCanvases() { uipass::LayoutAll(); }

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->HasOwner() && !c->IsDestroying() && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    return out;
}

void Canvas::PlaceInView(Vec2 viewSize, Vec2 viewCentre) {
    float s = 1;
    if (auto* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        s = scaler->ScaleFor(viewSize);
    // Written as a negation so that NaN becomes 1 too, like zero and negative factors; s is a
    // divisor below.
    if (!(s > 0)) s = 1;
    scaleFactor_ = s;
    Transform& t = transform();
    t.anchorMin = t.anchorMax = t.pivot = Vec2{0.5f, 0.5f};
    // Size times scale gives the view back: a 1920x1080 view at s = 1.5 makes the canvas 1280x720
    // units.
    t.sizeDelta = viewSize * (1.0f / s);
    t.localScale = Vec3{s, s, 1};
    t.localEulerZ = 0;
    // Under a parent the position is set in world space, so the parent's own offset does not shift
    // the canvas off the view.
    if (!gameObject().parent())
        t.anchoredPosition = viewCentre;
    else
        t.SetPosition(Vec3{viewCentre.x, viewCentre.y, t.localZ});
}

void Canvas::Deserialize(const TemplateFields& f) {
    static constexpr std::pair<const char*, RenderMode> kModes[] = {
        {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay}, {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}};
    uifields::Enum(f, "Canvas", "renderMode", kModes, renderMode);
    uifields::String(f, "camera", worldCameraName);
    uifields::Int(f, "sortingOrder", sortingOrder);
    uifields::Bool(f, "overrideSorting", overrideSorting);
    uifields::Float(f, "planeDistance", planeDistance);
}

}  // namespace eng
