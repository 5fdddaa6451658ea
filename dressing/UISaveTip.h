#pragma once

#include <string>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The confirm dialog (panel type 1) in front of every save, clearing and departure of the
// dress-up screen and the main screen's clearing. The caller opens it and gives the message
// and the kind through SetInfo:
//   1 clear the main screen's stage    2 save the doll
//   3 clear the doll                   4 leave the dress-up screen (confirm saves first)
// Confirming may first show an interstitial; the action then runs once, after the ad closes
// or after 0.3 s, whichever comes first. Closing destroys the dialog.
class UISaveTip final : public UIBase {
public:
    UISaveTip() = default;

    eng::Ref<eng::Button> cancel_btn;  // "bg/cancel"
    eng::Ref<eng::Button> sure_btn;    // "bg/sure"
    eng::Ref<eng::Text> tips;          // "bg/tips"
    int eventItem = 0;                 // the kind

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}

    // Shows `str` and takes `index` as the kind; a dialog opened again is asked afresh.
    void SetInfo(const std::string& str, int index);
    // Carries out the confirmed action of the kind and closes the dialog.
    void EventAds();

    UISaveTip(const UISaveTip&) = delete;
    UISaveTip& operator=(const UISaveTip&) = delete;

private:
    void SureEvent();
    void CancelEvent();
    // The first answer counts: a second tap while an ad or its fallback delay is pending
    // would otherwise save (and count) the doll twice.
    bool answered_ = false;
};
