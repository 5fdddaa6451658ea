#include "dressing/UIPromptJump.h"

#include "core/PanelKit.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tables/TextIds.h"

void UIPromptJump::Deserialize(const eng::TemplateFields& fields) {
    close = fields.ComponentRef<eng::Button>("close");
    go = fields.ComponentRef<eng::Button>("go");
    introduce = fields.ComponentRef<eng::Text>("introduce");
    title = fields.ComponentRef<eng::Text>("title");
}

void UIPromptJump::InitStartAddEvent() {
    eng::Ref<UIPromptJump> ref(this);
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([] {
            PanelKit::PlayClick();
            RemovePanel(UIPanelType::UIPromptJump);
        });
    if (eng::Button* b = go.Get())
        b->onClick.AddListener([ref] {
            if (UIPromptJump* prompt = ref.Get()) prompt->Go();
        });
}

void UIPromptJump::RefrshUI() { SetTitle(); }
void UIPromptJump::InitActive() { SetTitle(); }

void UIPromptJump::SetTitle() {
    PanelKit::SetText(title, kTextNotice);
}

void UIPromptJump::SetInit(const std::string& st, int index) {
    PanelKit::SetText(introduce, st);
    countUI = index;
}

std::optional<UIPanelType> UIPromptJump::TargetOf(int kind) {
    switch (kind) {
        case 1: return UIPanelType::UILuckdraw;
        case 2: return UIPanelType::UIDesire;
        case 3: return UIPanelType::UISignIn;
        case 4: return UIPanelType::UIWardrobe;
        case 5: return UIPanelType::UIPK;
        default: return std::nullopt;
    }
}

void UIPromptJump::Go() {
    PanelKit::PlayClick();
    eng::Log("跳转到目标界面");
    if (std::optional<UIPanelType> target = TargetOf(countUI)) LoadPanel(*target, UICanvas());
    RemovePanel(UIPanelType::UIPromptJump);
}
