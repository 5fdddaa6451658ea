#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/ui/ui_behaviour.h"

namespace eng {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A 2D camera for the UI. Its view covers its target (the screen, or `targetTexture`) at one
// world unit per target pixel, centred on the camera object's position. Canvases in
// ScreenSpaceCamera mode name the camera that draws them (Canvas::worldCamera).
// - Enabled cameras without a target draw to the screen every frame in depth order; enabled
//   cameras with a target redraw it every frame; a disabled camera draws only on Render().
// - Found by object name like any scene object: engine().Find("Camera2")->GetComponent<Camera>().
class Camera final : public UIBehaviour {
public:
    Camera();
    ~Camera() override;

    float depth = 0;  // lower draws first
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0, 0, 0, 0};       // a target is cleared to it; the screen gets it opaque
    std::shared_ptr<Texture> targetTexture;  // null: the screen

    // [View] Size of the target in pixels (the screen's when there is no target).
    int pixelWidth() const;
    int pixelHeight() const;

    // [Conversions] Screen points are target pixels, origin bottom left; z passes through.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;  // viewport 0..1 across the target
    Vec3 WorldToViewportPoint(Vec3 world) const;

    // [Render] Draws every canvas whose camera this is into `targetTexture` now, cleared to
    // `backgroundColor` (a transparent clear stays transparent where nothing is drawn), and
    // reads the pixels back into targetTexture->pixels (rows top-down). The canvases are laid
    // out for the target's size first. False with a log line when there is no target, no
    // renderer or the target is larger than the renderer allows.
    bool Render();

    // [Lookup]
    // The enabled camera named "Main Camera", else the enabled screen camera of lowest depth.
    static Camera* main();
    // Active and enabled cameras, by depth (then creation order).
    static std::vector<Camera*> allCameras();
    // The camera on the object of that name, enabled or not; null when none.
    static Camera* FindByName(std::string_view objectName);

    void Awake() override;
    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
