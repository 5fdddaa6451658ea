#pragma once

#include <optional>
#include <string>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The jump prompt (panel type 19): shown when a locked item of another feature is tapped;
// "go" opens that feature (1 lucky draw, 2 wishing, 3 sign-in, 4 closet, 5 outfit battle)
// and closes the prompt. Its widgets are bound in the template.
class UIPromptJump final : public UIBase {
public:
    UIPromptJump() = default;

    eng::Ref<eng::Button> close;
    eng::Ref<eng::Button> go;
    eng::Ref<eng::Text> introduce;  // the message
    eng::Ref<eng::Text> title;      // text 18
    int countUI = 0;                // kind of target, 1 to 5

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override {}
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    // Replaces the message and the kind (also on a prompt that is already open).
    void SetInit(const std::string& st, int index);

    // The panel of a kind; none for values outside 1..5.
    static std::optional<UIPanelType> TargetOf(int kind);

private:
    void SetTitle();
    void Go();
};
