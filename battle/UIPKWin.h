#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// A victory panel (panel type 17) that no flow of the game opens: counts one win when
// created and closes through an interstitial.
class UIPKWin final : public UIBase {
public:
    UIPKWin() = default;

    eng::Ref<eng::Button> toback;
    eng::Ref<eng::Text> title;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    UIPKWin(const UIPKWin&) = delete;
    UIPKWin& operator=(const UIPKWin&) = delete;
};
