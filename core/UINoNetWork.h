#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The no-network dialog: a title, a line of text and a retry button that closes it once
// the network is back. Opened by the one-second ticker while the network is unreachable.
class UINoNetWork final : public UIBase {
public:
    UINoNetWork() = default;

    // Set in the template.
    eng::Ref<eng::Button> lianjie;     // retry
    eng::Ref<eng::Text> lianjieText;   // its label
    eng::Ref<eng::Text> title;
    eng::Ref<eng::Text> interfaceText;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

private:
    void ApplyTexts();
};
