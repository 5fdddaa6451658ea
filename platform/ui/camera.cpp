/*
 * Keeps a registry of live cameras, converts between target pixels, viewport and world points, and
 * draws a camera's canvases into its texture. The constructor and destructor maintain the
 * registry, and the lookups filter it afresh at each call. The conversions share one rule: the
 * camera's position is the middle of the view, and a world unit is a target pixel. Render lays its
 * canvases out first, then collects and draws them through canvas_pass.
 */
#include "platform/ui/camera.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_pass.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_fields.h"

namespace eng {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Camera::Awake() { uipass::EnsureInstalled(); }

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height : Screen::height(); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    // A camera without an owner counts as standing at the origin. With an 800x600 target and the
    // camera at (100, 50), screen (0, 0) gives world (-300, -250).
    const Vec3 p = HasOwner() ? transform().position() : Vec3{};
    return {screen.x - pixelWidth() * 0.5f + p.x, screen.y - pixelHeight() * 0.5f + p.y, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 p = HasOwner() ? transform().position() : Vec3{};
    return {world.x - p.x + pixelWidth() * 0.5f, world.y - p.y + pixelHeight() * 0.5f, world.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    return ScreenToWorldPoint({viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z});
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 s = WorldToScreenPoint(world);
    // A target of zero size divides by 1 here, not by 0.
    const float w = static_cast<float>(std::max(1, pixelWidth())), h = static_cast<float>(std::max(1, pixelHeight()));
    return {s.x / w, s.y / h, s.z};
}

bool Camera::Render() {
    const std::string name = HasOwner() ? gameObject().name() : std::string("(detached)");
    if (!targetTexture) {
        LogWarning("Camera: " + name + " has no target texture to render into");
        return false;
    }
    if (!Renderer::Available()) {
        LogWarning("Camera: no renderer to render " + name);
        return false;
    }
    Renderer& r = Renderer::Get();
    const Color clear = clearFlags == CameraClearFlags::SolidColor ? backgroundColor : Color::Clear();
    // Lay the canvases out for the target first: a canvas takes the size of what draws it.
    for (Canvas* canvas : Canvas::RootCanvases())
        if (uipass::DrawingCamera(*canvas) == this) {
            // Placing comes before layout because the children are laid out inside the size set
            // here.
            uipass::PlaceRootCanvas(*canvas);
            uipass::LayoutSubtree(canvas->gameObject());
        }
    // When the target cannot be begun, nothing is collected or drawn and EndTarget is not called.
    if (!r.BeginTarget(*targetTexture, clear)) return false;
    std::vector<uipass::DrawItem> items;
    uipass::CollectCamera(*this, items);
    uipass::DrawItems(r, items, 0, items.size(), static_cast<float>(targetTexture->height));
    r.EndTarget();
    return true;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : allCameras()) {
        // The name wins at once, even for a camera with a target texture; the fallback takes only
        // cameras that draw to the screen.
        if (c->gameObject().name() == "Main Camera") return c;
        if (!best && !c->targetTexture) best = c;
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->HasOwner() && !c->IsDestroying() && c->isActiveAndEnabled()) out.push_back(c);
    // The sort must be stable: it keeps registry order, which is creation order, among equal
    // depths.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::FindByName(std::string_view objectName) {
    // When several objects share the name, the camera created first is returned.
    for (Camera* c : Registry())
        if (c->HasOwner() && !c->IsDestroying() && c->gameObject().name() == objectName) return c;
    return nullptr;
}

void Camera::Deserialize(const TemplateFields& f) {
    static constexpr std::pair<const char*, CameraClearFlags> kFlags[] = {
        {"SolidColor", CameraClearFlags::SolidColor}, {"Depth", CameraClearFlags::Depth},
        {"Nothing", CameraClearFlags::Nothing}};
    uifields::Float(f, "depth", depth);
    uifields::Enum(f, "Camera", "clearFlags", kFlags, clearFlags);
    uifields::Colour(f, "backgroundColor", backgroundColor);
}

}  // namespace eng
