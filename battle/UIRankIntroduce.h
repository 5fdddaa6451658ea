#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The rules pop-up of the PK board (panel type 28): three numbered rules under a "Notice"
// heading. Opening and closing it play no click sound.
class UIRankIntroduce final : public UIBase {
public:
    UIRankIntroduce() = default;

    eng::Ref<eng::Text> Introduce;  // "RawImage/Introduce"
    eng::Ref<eng::Button> close;    // "RawImage/close"
    eng::Ref<eng::Text> tips;       // template: the heading

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override {}
    void InitActive() override;
    void UIDestroy() override {}

    UIRankIntroduce(const UIRankIntroduce&) = delete;
    UIRankIntroduce& operator=(const UIRankIntroduce&) = delete;
};
