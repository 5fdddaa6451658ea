#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The give-up dialog of the paint editor (panel type 27): "close" keeps the editor and its
// work; "sure" discards the work and returns to the DIY chooser.
class UIDiyTips final : public UIBase {
public:
    UIDiyTips() = default;

    eng::Ref<eng::Text> titletext;  // text 18
    eng::Ref<eng::Text> jieshao;    // the question, text 96
    eng::Ref<eng::Text> btnTextl;   // the confirm label, text 97
    eng::Ref<eng::Button> close, sure;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override {}
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    UIDiyTips(const UIDiyTips&) = delete;
    UIDiyTips& operator=(const UIDiyTips&) = delete;

private:
    void ApplyLabels();
};
