#pragma once

#include "dressing/UIAttire.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

// One swatch of the hair colour bar: a tap tints the doll's active layer with the swatch
// image's colour (alpha included). The swatch whose sprite is named "自定义" stands for a
// custom colour and only logs. Plays no sound.
class UIColor final : public UIAttire {
public:
    UIColor() = default;

    eng::Ref<eng::Button> selfBtn;

    void Deserialize(const eng::TemplateFields& fields) override {}

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}

    void OnTap();
};
