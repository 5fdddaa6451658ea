/*
 * Adds one to pkWinCount in the shared playerData, then writes the title, reports the "VSwinner"
 * event and wires the back button, whose tap asks AdGate for an interstitial before the panel is
 * removed by its type.
 */
#include "battle/UIPKWin.h"

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"

void UIPKWin::Deserialize(const eng::TemplateFields& fields) {
    toback = fields.ComponentRef<eng::Button>("toback");
    title = fields.ComponentRef<eng::Text>("title");
}

void UIPKWin::Init() { playerData.pkWinCount += 1; }

void UIPKWin::InitStartAddEvent() {
    RefrshUI();
    BrenloSDK::BrenloApp::CustomEvent("VSwinner", "1");
    // The tap reaches the panel through this Ref and checks it; the ad's continuation captures
    // nothing, so it can run without the panel.
    eng::Ref<UIPKWin> ref(this);
    if (eng::Button* b = toback.Get())
        b->onClick.AddListener([ref] {
            UIPKWin* panel = ref.Get();
            if (!panel) return;
            PanelKit::PlayClick();
            AdGate::Interstitial(panel, "int_vswon_ready", "int_vswon_play", [] {
                RemovePanel(UIPanelType::UIPKWin);
                if (!playerData.iscp) PanelKit::SaveRecord();
            });
        });
}

void UIPKWin::RefrshUI() {
    PanelKit::SetText(title, kTextVictory);
}

void UIPKWin::InitActive() {}
void UIPKWin::UIDestroy() {}
