#include "rewards/UIAchievenTips.h"

#include "core/PanelKit.h"
#include "core/Utility.h"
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
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([] {
            PanelKit::PlayClick();
            RemovePanel(UIPanelType::UIAchievenTips);
        });
}

void UIAchievenTips::RefrshUI() { SetTexts(); }

void UIAchievenTips::SetTexts() {
    const int language = playerData.currLanague;
    if (eng::Text* t = title.Get()) t->text = Utility::GetLanguage(kTextSuitsHelp, language);
    if (eng::Text* t = infoText.Get())
        t->text = Utility::GetLanguage(kTextSuitsHelpOwned, language) + "\n" + Utility::GetLanguage(kTextSuitsHelpWhere, language);
}
