#pragma once

#include <memory>

#include "dressing/UIMain.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"

namespace eng {
class Camera;
class Image;
struct Sprite;
}  // namespace eng

// The picture of a stage sticker, on a direct child of the sticker's root: takes presses
// only where the picture is opaque, selects the sticker, drags it, and deletes it when it
// is let go over the main screen's delete button.
class UICommonMove final : public UIMain,
                           public eng::ICanvasRaycastFilter,
                           public eng::IPointerDownHandler,
                           public eng::IDragHandler,
                           public eng::IPointerUpHandler {
public:
    UICommonMove() = default;

    eng::Ref<eng::Image> _image;             // the picture, taken on the first frame
    std::shared_ptr<eng::Sprite> _sprite;    // its sprite at the last hit test
    std::shared_ptr<eng::Sprite> deleveShanchu, delevelv;  // delete button: normal, ready to delete
    eng::Vec3 rightPos, leftPos;             // delete button at rest, and slid out
    float alpahThreshold = 0.2f;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}

    // The pixel hit test. A picture whose pixels cannot be read loses this component (and
    // with it every press): the point misses.
    bool IsRaycastLocationValid(eng::Vec2 screenPoint, eng::Camera* eventCamera) override;

    void OnPointerDown(eng::PointerEventData& eventData) override;
    void OnDrag(eng::PointerEventData& eventData) override;
    void OnPointerUp(eng::PointerEventData& eventData) override;

private:
    // The pointer's world point on the stage; false when it cannot be placed.
    bool PointerWorld(const eng::PointerEventData& eventData, eng::Vec3& world) const;
    // Within 50 across and 200 up or down of the delete button, in the screen's own units.
    static bool OverDelete(eng::Vec3 world);
    static void SlideDelete(float x);
};
