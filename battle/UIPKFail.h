#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// A defeat panel (panel type 18) that no flow of the game opens: back closes it, Challenge
// closes it and opens the lobby, both through an interstitial.
class UIPKFail final : public UIBase {
public:
    UIPKFail() = default;

    eng::Ref<eng::Button> toBack, toGo;
    eng::Ref<eng::Text> title, tiaozhan;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    UIPKFail(const UIPKFail&) = delete;
    UIPKFail& operator=(const UIPKFail&) = delete;
};
