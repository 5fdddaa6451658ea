/*
 * Turns a list entry's object name into a language, both to label the entry and to apply it when
 * tapped. LanguageOf parses and checks the name, and NameTextOf supplies the text id. Init has to
 * find the child before InitStartAddEvent can wire its button. Choose updates the player record,
 * the settings panel, the other panels and the saved record, in that order.
 */
#include "rewards/UISettingItem.h"

#include <array>

#include "core/PanelKit.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/UISetting.h"

namespace {

// Name text of each language, by LanguageType value.
constexpr std::array<int, 15> kNameText = {75, 77, 76, 78, 82, 84, 88, 79, 83, 80, 87, 86, 81, 85, 89};

}  // namespace

std::optional<int> UISettingItem::NameTextOf(int language) {
    if (language < 0 || language >= static_cast<int>(kNameText.size())) return std::nullopt;
    return kNameText[static_cast<std::size_t>(language)];
}

// "14" gives 14, while "15" and text that is no number give none. A value returned here is in the
// name table, so SetInfo can dereference NameTextOf unchecked.
std::optional<int> UISettingItem::LanguageOf(const std::string& name) {
    const std::optional<int> value = PanelKit::ParseInt(name);
    if (!value || !NameTextOf(*value)) return std::nullopt;
    return value;
}

void UISettingItem::Init() {
    eng::SceneObject* label = gameObject().FindChild("Text");
    if (!label) {
        eng::LogWarning("UISettingItem: entry " + gameObject().name() + " has no child Text");
        return;
    }
    nameText = label->GetComponent<eng::Text>();
    select = label->GetComponent<eng::Button>();
}

void UISettingItem::InitStartAddEvent() {
    eng::Ref<UISettingItem> ref(this);
    if (eng::Button* b = select.Get())
        b->onClick.AddListener([ref] {
            if (UISettingItem* item = ref.Get()) item->Choose();
        });
}

void UISettingItem::RefrshUI() { SetInfo(gameObject().name()); }

void UISettingItem::SetInfo(const std::string& name) {
    const std::optional<int> language = LanguageOf(name);
    if (!language) {
        eng::LogWarning("UISettingItem: \"" + name + "\" is no language");
        return;
    }
    PanelKit::SetText(nameText, *NameTextOf(*language));
}

void UISettingItem::Choose() {
    const std::optional<int> language = LanguageOf(gameObject().name());
    if (!language) {
        eng::LogWarning("UISettingItem: entry " + gameObject().name() + " names no language");
        return;
    }
    // Set first, because SettingLanague reads it to show the new name.
    playerData.currLanague = *language;
    if (auto* settings = GetPanel<UISetting>(UIPanelType::UISetting)) {
        // ScrollerView toggles, and the list is open when an entry is tapped, so this closes it.
        settings->ScrollerView();
        settings->SettingLanague();
    }
    SendAllMsg();
    // The choice is written at once: a closed app should come back in the language chosen.
    PanelKit::SaveRecord();
}
