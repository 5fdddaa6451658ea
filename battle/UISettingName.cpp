/*
 * Lets the player pick a head icon and type a nickname, then moves on towards matching. A picked
 * icon is applied and saved at once, while the name is sent only on submit, through Submit,
 * SubitEvent and the server's reply; the close button goes straight to Leave, where these paths
 * end. AddCallBack sets _stBack, which tells Leave whether the attempt was already paid, so it
 * must be set before the player leaves.
 */
#include "battle/UISettingName.h"

#include <memory>

#include "battle/PKKit.h"
#include "battle/UIPK.h"
#include "core/AdGate.h"
#include "core/GameManager.h"
#include "core/PanelKit.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "server/Network.h"
#include "tables/TextIds.h"

namespace {

// Cuts blanks, tabs and line ends off both ends and keeps inner ones: in "  Ann B " first is 2 and
// the last kept index 6, so 5 characters from 2 give "Ann B". Text of blanks alone returns early,
// since substr from npos would throw.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void UISettingName::Deserialize(const eng::TemplateFields& fields) {
    contentItem = fields.ObjectRef("contentItem");
    subitText = fields.ComponentRef<eng::Text>("subitText");
    avatarTips = fields.ComponentRef<eng::Text>("avatarTips");
    nameTips = fields.ComponentRef<eng::Text>("nameTips");
}

void UISettingName::Init() {
    eng::SceneObject& root = gameObject();
    content = root.FindChild("bg/scrollview");
    eng::SceneObject* s = root.FindChild("bg/subit");
    eng::SceneObject* c = root.FindChild("bg/close");
    eng::SceneObject* i = root.FindChild("bg/InputField");
    subit = s ? s->GetComponent<eng::Button>() : nullptr;
    close = c ? c->GetComponent<eng::Button>() : nullptr;
    input = i ? i->GetComponent<eng::InputField>() : nullptr;
    if (!content || !subit || !close || !input) eng::LogWarning("UISettingName: a widget under \"bg\" is missing");
}

void UISettingName::InitActive() {
    PanelKit::SetText(subitText, kTextSubmit);
    PanelKit::SetText(avatarTips, kTextChooseAvatar);
    PanelKit::SetText(nameTips, kTextYourName);
}

// Without this, a later visit from the head icon could inherit "true" and reach matching without
// spending an attempt.
void UISettingName::OnDisable() { _stBack.clear(); }

void UISettingName::InitStartAddEvent() {
    selectId = playerData.playerHeadid;
    eng::Ref<UISettingName> self(this);
    eng::SceneObject* grid = content.Get();
    eng::SceneObject* cell = contentItem.Get();
    const std::shared_ptr<eng::SpriteAtlas>& heads = GameManager::playerHeadId;
    if (grid && cell && heads) {
        for (int k = 0; k < heads->spriteCount(); ++k) {
            eng::SceneObject* item = eng::Templates::Clone(*cell, grid);
            if (!item) break;
            // The index serves as sprite name, object name and tap argument, and MarkSelected
            // compares the object name with selectId, so renaming the cells would break the
            // highlight.
            const std::string name = std::to_string(k);
            if (auto* image = item->GetComponent<eng::Image>()) image->sprite = heads->GetSprite(name);
            item->SetName(name);
            item->SetActive(true);
            if (auto* b = item->GetComponent<eng::Button>())
                b->onClick.AddListener([self, name] {
                    if (UISettingName* profile = self.Get()) profile->HeadEventTrigger(name);
                });
        }
        MarkSelected();
    } else {
        eng::LogWarning("UISettingName: no avatar grid, cell or head atlas");
    }
    if (eng::InputField* field = input.Get()) field->SetText(BrenloFW::Network::instance.userdata.nickname);
    if (eng::Button* b = subit.Get())
        b->onClick.AddListener([self] {
            if (UISettingName* profile = self.Get()) profile->Submit();
        });
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([self] {
            if (UISettingName* profile = self.Get()) profile->Leave();
        });
}

void UISettingName::HeadEventTrigger(const std::string& st) {
    std::optional<int> id = PanelKit::ParseInt(st);
    // Checked before anything changes, so a name that is no number or has no sprite leaves the
    // choice, the record and the session as they were.
    if (!id || !PKKit::HeadSprite(st, "UISettingName")) return;
    selectId = *id;
    playerData.playerHeadid = selectId;
    BrenloFW::Network::instance.userdata.icon = selectId;
    MarkSelected();
    // Kept at once: the pop-up leads into a battle that may be left without another save.
    PanelKit::SaveRecord();
}

void UISettingName::AddCallBack(const std::string& index) {
    _stBack = index;
    eng::Log("UISettingName: opened with \"" + index + "\"");
}

void UISettingName::Submit() {
    // One submit per pop-up: the ad and its fallback delay must not send the name twice.
    if (submitting_) return;
    submitting_ = true;
    eng::Prefs& prefs = eng::Prefs::Shared();
    // The stored "subit" mark lets the first submit go ahead without an ad; later ones find it set
    // and wait for the ad's close or the fallback delay.
    if (prefs.GetString("subit").empty()) {
        prefs.SetString("subit", "1");
        SubitEvent();
        return;
    }
    eng::Ref<UISettingName> self(this);
    AdGate::Interstitial(
        this, "subitSettName", "subitSettNamePlay",
        [self] {
            if (UISettingName* profile = self.Get()) profile->SubitEvent();
        },
        {.fallbackWhenNone = true});
}

void UISettingName::SubitEvent() {
    BrenloFW::Network& net = BrenloFW::Network::instance;
    // Trimmed first, so a name made of blanks counts as empty below and is not sent.
    const std::string nickname = input ? Trimmed(input->text()) : std::string();
    // No session, or nothing typed: the server-side name stays as it is.
    if (net.userdata.nickname.empty()) {
        Leave();
        return;
    }
    if (nickname.empty()) {
        eng::Log("UISettingName: empty nickname not sent");
        Leave();
        return;
    }
    eng::Ref<UISettingName> self(this);
    // The pop-up leaves on the reply whether or not the name was accepted; the Ref covers a reply
    // that comes after the panel is gone.
    net.SetNickname(nickname, [self](bool ok, const eng::Json& reply) {
        if (!ok) eng::Log("UISettingName: nickname not set: " + reply.dump());
        if (UISettingName* profile = self.Get()) profile->Leave();
    });
}

// With "true" in _stBack, SpendAttempt is not called and matching loads. Otherwise an attempt is
// spent and saved first; with none left, or no lobby registered, the pop-up just closes.
void UISettingName::Leave() {
    UIPK* lobby = GetPanel<UIPK>(UIPanelType::UIPK);
    // Every way out leads on to matching. A Challenge already spent the battle's attempt; a
    // visit from the head icon spends it now, so no battle is ever free.
    bool toMatching = _stBack == "true";
    if (!toMatching && lobby && lobby->SpendAttempt()) {
        toMatching = true;
        PanelKit::SaveRecord();
    }
    if (!toMatching) eng::Log("UISettingName: no attempt left; back to the lobby");
    if (toMatching) LoadPanel(UIPanelType::UIMatchopponent);
    RemovePanel(UIPanelType::UISettingName);
    if (lobby) lobby->SetselfImageHeadsprite();
}

// Goes through all the cells, not just the tapped one, so the old mark is cleared: with selectId
// 3, only the cell named "3" has its "select" child active.
void UISettingName::MarkSelected() {
    eng::SceneObject* grid = content.Get();
    if (!grid) return;
    const std::string chosen = std::to_string(selectId);
    for (const auto& child : grid->children())
        if (eng::SceneObject* mark = child->FindChild("select")) mark->SetActive(child->name() == chosen);
}
