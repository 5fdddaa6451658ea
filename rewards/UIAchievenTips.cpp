/*
 * Fills the small suits help pop-up when it starts and again on every refresh, and removes the
 * panel when its close button is tapped.
 */
#include "rewards/UIAchievenTips.h"

#include "core/PanelKit.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/RewardKit.h"
#include "tables/TextIds.h"

void UIAchievenTips::Deserialize(const eng::TemplateFields& fields) {
    title = fields.ComponentRef<eng::Text>("title");
    infoText = fields.ComponentRef<eng::Text>("infoText");
    close = fields.ComponentRef<eng::Button>("close");
}

void UIAchievenTips::InitStartAddEvent() {
    SetTexts();
    // The listener captures nothing, since the panel is removed by its type, so it does not depend
    // on this object.
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([] {
            PanelKit::PlayClick();
            RemovePanel(UIPanelType::UIAchievenTips);
        });
}

void UIAchievenTips::RefrshUI() { SetTexts(); }

void UIAchievenTips::SetTexts() {
    PanelKit::SetText(title, kTextSuitsHelp);
    PanelKit::SetText(infoText, PanelKit::Text(kTextSuitsHelpOwned) + "\n" + PanelKit::Text(kTextSuitsHelpWhere));
}
