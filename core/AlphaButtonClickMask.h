#pragma once

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace eng {
class Camera;
}

// Lets the image on its object take a pointer only where its picture is not transparent
// (alpha above 0.1); elsewhere the pointer goes on to what lies below. Placed on template
// objects: { "type": "AlphaButtonClickMask" }.
class AlphaButtonClickMask final : public eng::Component, public eng::ICanvasRaycastFilter {
public:
    AlphaButtonClickMask() = default;

    eng::Ref<eng::Image> _image;  // the image on the same object, taken on the first frame

    // The toolkit's hit test: the sprite's pixel under `screenPoint`, sampled bilinearly.
    // False when there is no picture to read.
    bool IsRaycastLocationValid(eng::Vec2 screenPoint, eng::Camera* camera) override;

    void Start() override;  // runs on the first frame: takes the image and checks its pixels

    AlphaButtonClickMask(const AlphaButtonClickMask&) = delete;
    AlphaButtonClickMask& operator=(const AlphaButtonClickMask&) = delete;
};
