#pragma once

#include <optional>
#include <string>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// One entry of the settings' language list. Its object is named after the language index
// ("0".."14"); tapping it makes that the display language. Made by copying the list's
// entry template.
class UISettingItem final : public UIBase {
public:
    UISettingItem() = default;

    eng::Ref<eng::Text> nameText;  // child "Text"
    eng::Ref<eng::Button> select;  // the button on child "Text"

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    // Shows the name of the language whose index is `name`; a name that is no language index
    // is logged and leaves the text alone.
    void SetInfo(const std::string& name);

    // The text id of a language's own name; none outside 0..14.
    static std::optional<int> NameTextOf(int language);
    // The language index an entry name stands for; none when it is not one.
    static std::optional<int> LanguageOf(const std::string& name);

private:
    void Choose();
};
