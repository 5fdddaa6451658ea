/*
 * Shows the defeat texts, reports the defeat once as an event, and sends both buttons through an
 * interstitial to Leave, which closes the panel and, for Challenge only, opens the lobby.
 */
#include "battle/UIPKFail.h"

#include <utility>

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"

namespace {

// Back stops after the removal. The lobby branch also saves the player record, except when its
// iscp flag is set.
void Leave(bool toLobby) {
    UIBase::RemovePanel(UIPanelType::UIPKFail);
    if (!toLobby) return;
    UIBase::LoadPanel(UIPanelType::UIPK);
    if (!UIBase::playerData.iscp) PanelKit::SaveRecord();
}

}  // namespace

void UIPKFail::Deserialize(const eng::TemplateFields& fields) {
    toBack = fields.ComponentRef<eng::Button>("toBack");
    toGo = fields.ComponentRef<eng::Button>("toGo");
    title = fields.ComponentRef<eng::Text>("title");
    tiaozhan = fields.ComponentRef<eng::Text>("tiaozhan");
}

void UIPKFail::Init() {}

void UIPKFail::InitStartAddEvent() {
    RefrshUI();
    BrenloSDK::BrenloApp::CustomEvent("VSfailed", "1");
    eng::Ref<UIPKFail> ref(this);
    // Each button is paired with its toLobby value, so one handler serves both. The final callback
    // captures only that flag and does not need the panel to outlive the ad.
    for (auto [button, toLobby] : {std::pair{toBack, false}, std::pair{toGo, true}}) {
        eng::Button* b = button.Get();
        if (!b) continue;
        b->onClick.AddListener([ref, toLobby] {
            UIPKFail* panel = ref.Get();
            if (!panel) return;
            PanelKit::PlayClick();
            AdGate::Interstitial(panel, "int_vsfailed_ready", "int_vsfaile_play", [toLobby] { Leave(toLobby); });
        });
    }
}

void UIPKFail::RefrshUI() {
    PanelKit::SetText(title, kTextFailed);
    PanelKit::SetText(tiaozhan, kTextChallenge);
}

void UIPKFail::InitActive() {}
void UIPKFail::UIDestroy() {}
