/*
 * Wires the two buttons of the give-up dialog to panel changes and fills its three labels, at
 * start and again on each RefrshUI. The listeners capture nothing and work through the static
 * panel functions alone.
 */
#include "dressing/UIDiyTips.h"

#include "core/PanelKit.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tables/TextIds.h"

void UIDiyTips::Deserialize(const eng::TemplateFields& fields) {
    titletext = fields.ComponentRef<eng::Text>("titletext");
    jieshao = fields.ComponentRef<eng::Text>("jieshao");
    btnTextl = fields.ComponentRef<eng::Text>("btnTextl");
    close = fields.ComponentRef<eng::Button>("close");
    sure = fields.ComponentRef<eng::Button>("sure");
}

void UIDiyTips::InitStartAddEvent() {
    ApplyLabels();
    if (eng::Button* b = close.Get()) b->onClick.AddListener([] { RemovePanel(UIPanelType::UIDiyTips); });
    if (eng::Button* b = sure.Get())
        b->onClick.AddListener([] {
            // The chooser is loaded before the editor and this dialog go, so there is no moment
            // between with none of them loaded.
            LoadPanel(UIPanelType::UIDIY, UICanvas());
            RemovePanel(UIPanelType::UIDIYDye);
            RemovePanel(UIPanelType::UIDiyTips);
        });
}

void UIDiyTips::RefrshUI() { ApplyLabels(); }

void UIDiyTips::ApplyLabels() {
    PanelKit::SetText(titletext, kTextNotice);
    PanelKit::SetText(jieshao, kTextGiveUpDesign);
    PanelKit::SetText(btnTextl, kTextConfirm);
}
