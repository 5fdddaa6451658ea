#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The settings panel (panel type 23): music switch, display language (applied at once to
// every shown panel) and the advertising id with a copy button. Widgets are bound in the
// template; `left` is the switch's "music on" face and `right` its "music off" face.
class UISetting final : public UIBase {
public:
    UISetting() = default;

    eng::Ref<eng::Button> left;           // shown while music is on; a tap turns it off
    eng::Ref<eng::Button> right;          // shown while music is off; a tap turns it on
    eng::Ref<eng::Button> close;
    eng::Ref<eng::Button> select;         // opens and closes the language list
    eng::Ref<eng::SceneObject> ScrollView;  // the language list
    eng::Ref<eng::SceneObject> item;      // template of one language entry, kept hidden
    eng::Ref<eng::SceneObject> content;   // parent of the entries
    eng::Ref<eng::Text> title;
    eng::Ref<eng::Text> sound;
    eng::Ref<eng::Text> lanagueText;      // the current language's name
    eng::Ref<eng::Text> textAdid;         // the advertising id
    eng::Ref<eng::Button> copy;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override {}
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    void SettingLanague();
    void ScrollerView();
    void COPY_Text();

private:
    void SetTexts();
    void ShowMusicFace();
    void SwitchMusic();
    void BuildLanguageList();
};
