#pragma once

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
class Toggle;
}  // namespace eng

// The closet (panel type 2): the theme suits as cards on two tabs, not yet obtained and
// owned. The list is built at creation and at each tab switch, from PlayerData::suitList;
// showing the closet again keeps the list it had. Closing destroys it.
class UIWardrobe final : public UIBase {
public:
    UIWardrobe() = default;

    eng::Ref<eng::Toggle> noOwn;  // "btnToggle/NotOwner"
    eng::Ref<eng::Toggle> own;    // "btnToggle/Owner"
    eng::Ref<eng::Button> close;  // "bg/close"
    eng::Ref<eng::SceneObject> itemBoard;    // card prototype, bound in the template
    eng::Ref<eng::SceneObject> itemContent;  // the list that holds the cards
    eng::Ref<eng::Text> ownText, noOwnText;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    // [Lists] Each replaces every card: ConteneInit with the suits of state 0..2,
    // ConteneInit2 with the complete ones (state 3 or more). Suits absent from suitList
    // and suits without a picture are left out.
    void ConteneInit();
    void ConteneInit2();
    void TriggleEventConteneInit() { ConteneInit2(); }
    void CloseEvent();

    UIWardrobe(const UIWardrobe&) = delete;
    UIWardrobe& operator=(const UIWardrobe&) = delete;

private:
    void FillList(bool owned);
    void ApplyLabels();
};
