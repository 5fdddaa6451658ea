#pragma once

#include <string>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class InputField;
class Text;
}  // namespace eng

// The profile pop-up (panel type 29): a grid of head icons and the nickname. The lobby opens
// it on the first Challenge of an install and when the player taps their head icon; every
// way out leads on to matching. The head-icon visit spends the battle's attempt on the way
// out, and without an attempt left it goes back to the lobby. No click sounds.
class UISettingName final : public UIBase {
public:
    UISettingName() = default;

    eng::Ref<eng::SceneObject> content;        // "bg/scrollview", the avatar grid
    eng::Ref<eng::SceneObject> contentItem;    // template: the avatar cell
    eng::Ref<eng::Button> subit;               // "bg/subit"
    eng::Ref<eng::Button> close;               // "bg/close"
    eng::Ref<eng::InputField> input;           // "bg/InputField"
    eng::Ref<eng::Text> subitText;             // template: label of subit
    eng::Ref<eng::Text> avatarTips, nameTips;  // template: "Choose Avatar:" and "Your Name:"
    int selectId = 0;
    std::string _stBack;  // "true" while opened by a Challenge; emptied when hidden

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;  // avatar grid, nickname, buttons
    void RefrshUI() override {}
    void InitActive() override;
    void UIDestroy() override {}
    void OnDisable() override;

    // Chooses head `st` (a cell name, "0".."9") for the record and the session.
    void HeadEventTrigger(const std::string& st);
    // Sends the nickname when the session is logged in, then leaves.
    void SubitEvent();
    void AddCallBack(const std::string& index);

    UISettingName(const UISettingName&) = delete;
    UISettingName& operator=(const UISettingName&) = delete;

private:
    void Submit();
    void Leave();
    void MarkSelected();
    bool submitting_ = false;
};
