#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace eng {
class CanvasScaler;
}

// Fits the three canvas scalers of the first scene to the screen's shape on its first
// frame: screens at least 0.59 wide per unit of height match height, narrower ones width.
class SetCameraAndCanvas final : public eng::Component {
public:
    SetCameraAndCanvas() = default;

    // Set in the scene template.
    eng::Ref<eng::CanvasScaler> canvas;
    eng::Ref<eng::CanvasScaler> popCanvas;
    eng::Ref<eng::CanvasScaler> LoadCanvas;

    void Deserialize(const eng::TemplateFields& fields) override;
    void Start() override;  // runs on the first frame: sets the three matches

    SetCameraAndCanvas(const SetCameraAndCanvas&) = delete;
    SetCameraAndCanvas& operator=(const SetCameraAndCanvas&) = delete;
};
