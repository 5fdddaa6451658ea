#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The matching panel (panel type 30): a seconds counter for a random 1 to 5 s, then the
// theme panel. Cancel (either button, no sound) only closes it; the attempt stays spent.
class UIMatchopponent final : public UIBase {
public:
    UIMatchopponent();

    eng::Ref<eng::Text> tips;     // "Matching"
    eng::Ref<eng::Text> btnText;  // "cancel"
    eng::Ref<eng::Button> close;
    eng::Ref<eng::Button> clean;
    eng::Ref<eng::Text> time;  // seconds waited, counted up from the template's number
    float index = 0;           // seconds since the counter last moved

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override {}
    void InitStartAddEvent() override;  // wires cancel, schedules StartPk
    void RefrshUI() override {}
    void InitActive() override;
    void UIDestroy() override {}
    void Update() override;  // the seconds counter

    // Leaves for the theme panel and hides the lobby.
    void StartPk();

    UIMatchopponent(const UIMatchopponent&) = delete;
    UIMatchopponent& operator=(const UIMatchopponent&) = delete;
};
