/*
 * Fills the three texts of the no-network dialog and lets its button close it. The texts are set
 * on refresh as well as on activation, so a language change reaches a dialog that is already open.
 * A tap tests the network at that moment: if it is reachable the panel is removed, otherwise the
 * dialog simply stays.
 */
#include "core/UINoNetWork.h"

#include "core/PanelKit.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"  // event_data.h resolves Ref<Camera> inline
#include "platform/ui/text.h"

namespace {

constexpr int kRetryText = 71;
constexpr int kTitleText = 69;
constexpr int kBodyText = 70;

}  // namespace

void UINoNetWork::Deserialize(const eng::TemplateFields& fields) {
    lianjie = fields.ComponentRef<eng::Button>("lianjie");
    lianjieText = fields.ComponentRef<eng::Text>("lianjieText");
    title = fields.ComponentRef<eng::Text>("title");
    interfaceText = fields.ComponentRef<eng::Text>("interfaceText");
}

void UINoNetWork::Init() {}

void UINoNetWork::InitStartAddEvent() {
    eng::Button* button = lianjie.Get();
    if (!button) {
        eng::LogWarning("UINoNetWork: no retry button in the template");
        return;
    }
    // Plays no click sound.
    button->onClick.AddListener([] {
        // Removal goes by panel type, so the listener captures nothing and holds no pointer to a
        // dialog that may be gone.
        if (Utility::IsConnectNetWork()) RemovePanel(UIPanelType::UINoNetWork);
    });
}

void UINoNetWork::RefrshUI() { ApplyTexts(); }

void UINoNetWork::InitActive() { ApplyTexts(); }

void UINoNetWork::UIDestroy() {}

void UINoNetWork::ApplyTexts() {
    PanelKit::SetText(lianjieText, kRetryText);
    PanelKit::SetText(title, kTitleText);
    PanelKit::SetText(interfaceText, kBodyText);
}
