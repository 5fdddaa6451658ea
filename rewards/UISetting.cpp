/*
 * Shows and changes the music flag and display language held in the player record.
 * InitStartAddEvent wires the buttons, shows the current language and clones one list entry per
 * language offered. A tap on an entry is handled by the entry itself, which then calls back
 * ScrollerView and SettingLanague here. The music switch is two buttons with one action, and
 * ShowMusicFace picks the visible one from the flag.
 */
#include "rewards/UISetting.h"

#include <string>

#include "core/GameManager.h"
#include "core/GetSDKinfo.h"
#include "core/PanelKit.h"
#include "core/Utility.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/UISettingItem.h"
#include "tables/TextIds.h"

namespace {

// Indexes 0 to 14, matching the name table in UISettingItem; a larger count would create entries
// that have no name.
constexpr int kLanguageCount = 15;
constexpr int kThai = 9;  // in the text table, but not offered


}  // namespace

void UISetting::Deserialize(const eng::TemplateFields& fields) {
    left = fields.ComponentRef<eng::Button>("left");
    right = fields.ComponentRef<eng::Button>("right");
    close = fields.ComponentRef<eng::Button>("close");
    select = fields.ComponentRef<eng::Button>("select");
    ScrollView = fields.ObjectRef("ScrollView");
    item = fields.ObjectRef("item");
    content = fields.ObjectRef("content");
    title = fields.ComponentRef<eng::Text>("title");
    sound = fields.ComponentRef<eng::Text>("sound");
    lanagueText = fields.ComponentRef<eng::Text>("lanagueText");
    textAdid = fields.ComponentRef<eng::Text>("textAdid");
    copy = fields.ComponentRef<eng::Button>("copy");
}

void UISetting::InitActive() {
    PanelKit::SetText(textAdid, GetSDKinfo::adid);
    SetTexts();
    ShowMusicFace();
}

void UISetting::InitStartAddEvent() {
    eng::Ref<UISetting> ref(this);
    // The listeners keep a Ref and test it on each click, so a click after the panel is gone does
    // nothing.
    auto wire = [ref](const eng::Ref<eng::Button>& button, void (UISetting::*action)()) {
        if (eng::Button* b = button.Get())
            b->onClick.AddListener([ref, action] {
                if (UISetting* p = ref.Get()) (p->*action)();
            });
    };
    wire(copy, &UISetting::COPY_Text);
    if (eng::Button* b = close.Get()) b->onClick.AddListener([] { RemovePanel(UIPanelType::UISetting); });
    wire(select, &UISetting::ScrollerView);
    wire(left, &UISetting::SwitchMusic);
    // Both faces run the same toggle, since ShowMusicFace shows just one of them at a time.
    wire(right, &UISetting::SwitchMusic);
    SettingLanague();
    BuildLanguageList();
}

void UISetting::RefrshUI() { SetTexts(); }

void UISetting::SetTexts() {
    PanelKit::SetText(title, kTextSetting);
    PanelKit::SetText(sound, kTextSettingMusic);
}

void UISetting::SettingLanague() {
    std::optional<int> name = UISettingItem::NameTextOf(playerData.currLanague);
    if (!name) {
        eng::LogWarning("UISetting: language " + std::to_string(playerData.currLanague) + " is unknown; English shown");
        name = UISettingItem::NameTextOf(static_cast<int>(LanguageType::EN));
    }
    // The dereference relies on the English index being in the name table, as the fallback is not
    // tested again.
    PanelKit::SetText(lanagueText, *name);
}

void UISetting::ScrollerView() {
    if (eng::SceneObject* list = ScrollView.Get()) list->SetActive(!list->activeSelf());
}

void UISetting::COPY_Text() {
    // Copies the text on display, so it yields what InitActive last put there.
    if (eng::Text* t = textAdid.Get()) eng::Device::SetClipboardText(t->text);
}

// Adds entries without removing old ones, so it should run once per panel; a second run would
// double the list.
void UISetting::BuildLanguageList() {
    eng::SceneObject* entry = item.Get();
    eng::SceneObject* parent = content.Get();
    if (!entry || !parent) {
        eng::LogWarning("UISetting: no language list in the template");
        return;
    }
    for (int language = 0; language < kLanguageCount; ++language) {
        if (language == kThai) continue;
        eng::SceneObject* copyOf = eng::Templates::Clone(*entry, parent);
        if (!copyOf) continue;
        const std::string name = std::to_string(language);
        // The index becomes the object's name because the entry reads its language back from there
        // on refresh and on a tap. With 9 skipped, the names are "0" to "8" and "10" to "14".
        copyOf->SetName(name);
        copyOf->SetActive(true);
        if (auto* info = copyOf->GetComponent<UISettingItem>()) info->SetInfo(name);
    }
}

void UISetting::ShowMusicFace() {
    // The switch shows the music as it is, whatever face the template starts with.
    const bool on = playerData.music;
    if (eng::Button* b = left.Get()) b->gameObject().SetActive(on);
    if (eng::Button* b = right.Get()) b->gameObject().SetActive(!on);
}

void UISetting::SwitchMusic() {
    // The click plays before the switch, so it is heard only when music goes off.
    PanelKit::PlayClick();
    if (GameManager* gm = GameManager::instance.Get())
        gm->StopAudio();
    else
        playerData.music = !playerData.music;
    // Reads the music flag, so it has to follow the switch; the save comes last to record the new
    // value.
    ShowMusicFace();
    PanelKit::SaveRecord();
}
