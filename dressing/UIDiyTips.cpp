#include "dressing/UIDiyTips.h"

#include "core/Utility.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tables/TextIds.h"

namespace {

void SetText(const eng::Ref<eng::Text>& text, int id) {
    if (eng::Text* t = text.Get()) t->text = Utility::GetLanguage(id, UIBase::playerData.currLanague);
}

}  // namespace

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
            LoadPanel(UIPanelType::UIDIY, UICanvas());
            RemovePanel(UIPanelType::UIDIYDye);
            RemovePanel(UIPanelType::UIDiyTips);
        });
}

void UIDiyTips::RefrshUI() { ApplyLabels(); }

void UIDiyTips::ApplyLabels() {
    SetText(titletext, kTextNotice);
    SetText(jieshao, kTextGiveUpDesign);
    SetText(btnTextl, kTextConfirm);
}
