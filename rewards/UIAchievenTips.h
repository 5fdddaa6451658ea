#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The small help pop-up of the achievements (panel type 22): how suits are obtained.
// Its widgets are bound in the template.
class UIAchievenTips final : public UIBase {
public:
    UIAchievenTips() = default;

    eng::Ref<eng::Text> title;     // text 64
    eng::Ref<eng::Text> infoText;  // text 65, a line break, text 66
    eng::Ref<eng::Button> close;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override {}
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    UIAchievenTips(const UIAchievenTips&) = delete;
    UIAchievenTips& operator=(const UIAchievenTips&) = delete;

private:
    void SetTexts();
};
