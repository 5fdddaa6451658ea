#pragma once

#include <vector>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The rate prompt (panel type 20): one to five stars and Submit. Only five stars from a
// non-organic install go on to the store's in-app review; the prompt closes either way.
// Widgets are bound in the template; each star button's child image is its lit star.
class UIRate final : public UIBase {
public:
    UIRate() = default;

    eng::Ref<eng::Button> close;
    std::vector<eng::Ref<eng::Button>> oneBtn;  // the five stars, left to right
    eng::Ref<eng::Text> textRate;
    eng::Ref<eng::Text> pj;
    eng::Ref<eng::Button> pjBtn;  // Submit
    int PjIndex = 0;              // chosen star, 0 to 4; no tap counts as one star

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override {}
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    // Lights stars 0 to `index` and keeps the choice.
    void OnRata(int index);

private:
    void SetTexts();
    void Submit();
};
