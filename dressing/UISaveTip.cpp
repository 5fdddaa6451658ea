#include "dressing/UISaveTip.h"

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "dressing/UIAttire.h"
#include "dressing/UIMain.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"

namespace {

const char* const kAdReady = "int_savedoll_ready";
const char* const kAdPlay = "int_savedoll_play";

}  // namespace

void UISaveTip::Init() {
    eng::SceneObject& root = gameObject();
    cancel_btn = PanelKit::FindWidget<eng::Button>(root, "bg/cancel", "UISaveTip");
    sure_btn = PanelKit::FindWidget<eng::Button>(root, "bg/sure", "UISaveTip");
    tips = PanelKit::FindWidget<eng::Text>(root, "bg/tips", "UISaveTip");
}

void UISaveTip::InitStartAddEvent() {
    eng::Ref<UISaveTip> self(this);
    if (eng::Button* b = cancel_btn.Get())
        b->onClick.AddListener([self] {
            if (UISaveTip* dialog = self.Get()) dialog->CancelEvent();
        });
    if (eng::Button* b = sure_btn.Get())
        b->onClick.AddListener([self] {
            if (UISaveTip* dialog = self.Get()) dialog->SureEvent();
        });
}

void UISaveTip::SetInfo(const std::string& str, int index) {
    if (eng::Text* text = tips.Get()) text->text = str;
    eventItem = index;
    answered_ = false;
}

void UISaveTip::SureEvent() {
    if (answered_) return;
    answered_ = true;
    PanelKit::PlayClick();
    eng::Ref<UISaveTip> self(this);
    AdGate::Interstitial(this, kAdReady, kAdPlay, [self] {
        if (UISaveTip* dialog = self.Get()) dialog->EventAds();
    });
}

void UISaveTip::EventAds() {
    eng::Log("+++" + std::to_string(eventItem));
    switch (eventItem) {
        case 1:
            if (UIMain* main = GetPanel<UIMain>(UIPanelType::UIMain)) main->Clean();
            break;
        case 2:
        case 4: {
            BrenloSDK::BrenloApp::CustomEvent("save", "1");
            UIAttire* screen = GetPanel<UIAttire>(UIPanelType::UIAttire);
            // Only a doll that is on its way to the record counts as finished; the photo
            // routine writes the count with the record.
            if (!screen)
                eng::LogWarning("UISaveTip: no dress-up screen to save from");
            else if (screen->SavePhone())
                ++playerData.finishZB;
            break;
        }
        case 3:
            if (UIAttire* screen = GetPanel<UIAttire>(UIPanelType::UIAttire)) screen->ClanePhoen();
            break;
        default:
            eng::LogWarning("UISaveTip: no action of kind " + std::to_string(eventItem));
            break;
    }
    RemovePanel(UIPanelType::UISaveTip);
}

void UISaveTip::CancelEvent() {
    if (answered_) return;
    answered_ = true;
    PanelKit::PlayClick();
    RemovePanel(UIPanelType::UISaveTip);
    if (eventItem != 4) return;

    // Leaving without saving. The fallback delay rides on the dress-up screen: this dialog
    // is gone by the end of the frame and a delay bound to it would never complete. With no
    // ad ready the promotional rotation runs on the way out, then the screen closes at once.
    AdGate::Interstitial(GetPanel<UIAttire>(UIPanelType::UIAttire), kAdReady, kAdPlay,
                         [] { RemovePanel(UIPanelType::UIAttire); },
                         {.whenNone = [] {
                              if (UIAttire* s = GetPanel<UIAttire>(UIPanelType::UIAttire)) s->ClanePhoen();
                          }});
}
