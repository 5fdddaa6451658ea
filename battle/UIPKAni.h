#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

// Blinks one object of a battle template (the hurry indicator's arrows): hidden on the
// first frame, then shown and hidden in turn every 0.3 s. Once switched off it stays still.
class UIPKAni final : public eng::Component {
public:
    UIPKAni();

    eng::Ref<eng::SceneObject> other;

    void Deserialize(const eng::TemplateFields& fields) override;
    void Start() override;      // runs once before its first active frame: hide, then blink
    void OnDisable() override;  // runs when switched off: the blinking ends for good

    UIPKAni(const UIPKAni&) = delete;
    UIPKAni& operator=(const UIPKAni&) = delete;

private:
    void Flip();
    bool stopped_ = false;
};
