#pragma once

#include <vector>

#include "core/UIBase.h"
#include "core/UIManager.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The daily sign-in (panel type 7): one day of a seven-day reward track per UTC day. A
// claim grants the day's items, saves, closes the panel and shows the items in the reward
// pop-up. The day cells and texts are bound in the template; the buttons are found by path.
class UISignIn final : public UIBase, public ISignInTimeindex {
public:
    UISignIn() = default;

    int Timeindex = 0;  // today's UTC day number; taken from the clock at creation
    eng::Ref<eng::Button> close;      // "bg/closeBtn"
    eng::Ref<eng::Button> signinBtn;  // "bg/signInbtn"
    // The seven day cells in day order. Each carries a toggle (on = claimed) with the
    // children "Toggle" (on = not yet claimed), "Image" (the claimed mark) and "icons/1".."3"
    // (the day's rewards, filled from the table).
    std::vector<eng::Ref<eng::SceneObject>> toggList;
    eng::Ref<eng::Text> title;       // text 13
    eng::Ref<eng::Text> singinText;  // text 13

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    void GetInit(int time) { Timeindex = time; }
    void SetTimeindex(int day) override { GetInit(day); }

    // Grants day `index` (1 to 7): marks its cell, unlocks its rewards, saves, closes the
    // panel and opens the reward pop-up. Other values do nothing.
    void ToggleIson(int index);

    UISignIn(const UISignIn&) = delete;
    UISignIn& operator=(const UISignIn&) = delete;

private:
    void SetTexts();
    void ShowDays();
    void ShowRewards(eng::SceneObject& cell, int day);
    void Claim();
};
