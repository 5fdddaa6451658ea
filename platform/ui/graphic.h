#pragma once

#include <functional>

#include "platform/tween/fadeable.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_types.h"

namespace eng {

class Camera;
class Canvas;
struct UIDrawContext;  // ui_draw.h

// A component the raycast asks before a graphic takes a pointer: filters on the graphic's
// own object and on its ancestors (up to the canvas) are asked; any false lets the raycast
// go on to the graphic below. The game's pixel hit tests implement it.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // `screenPoint` in screen pixels, origin bottom left; `eventCamera` null for overlays.
    virtual bool IsRaycastLocationValid(Vec2 screenPoint, Camera* eventCamera) = 0;
};

// Something the canvas draws in its rect: image, raw image, text. Also what the raycast
// hits: a graphic with raycastTarget set whose rect holds the pointer.
class Graphic : public UIBehaviour, public Fadeable {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Hit-test hook, asked with the screen point after the rect test; false passes the
    // pointer on to the graphic below.
    std::function<bool(Vec2 screenPoint)> hitTest;
    // The toolkit's own multiplier on top of `color`: a button's pressed or disabled tint, a
    // toggle's shown or hidden mark. Game code sets `color`.
    Color stateTint = Color::White();

    // The nearest canvas up the parent chain (null outside a canvas).
    Canvas* canvas() const;
    // The own rect in local space (pivot at the origin).
    Rect GetPixelAdjustedRect() const;

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }

    // Sets the rect's size to the picture's own size; nothing for graphics without one.
    virtual void SetNativeSize() {}
    // Size the layout asks for when a layout group or fitter controls this object.
    virtual Vec2 PreferredSize() { return {0, 0}; }

    // [Drawing] Called by the canvas pass with the own local rect.
    virtual void Draw(UIDrawContext& ctx, const Rect& localRect) = 0;
    // Local bounds of what Draw may cover (text can overflow its rect); used for culling.
    virtual Rect DrawBounds(const Rect& localRect) { return localRect; }
    // Called by the canvas pass while the graphic lies just off the view: pictures start
    // decoding before they slide or scroll in (Resources::DecodeAhead).
    virtual void DecodeAhead() {}

    void Deserialize(const TemplateFields& fields) override;

protected:
    Graphic() : UIBehaviour(kGraphic) {}
};

}  // namespace eng
