#pragma once

#include "dressing/UIAttire.h"
#include "platform/engine/ref.h"

namespace eng {
class Toggle;
}

// One category tab of the dress-up screen. Its object name is a ModelType member ("Body",
// "BeforHair"...) and names the list it shows; the hair tabs also show the colour bar.
// Switching a tab on may first show an interstitial: only on non-organic installs, only
// once the cool-down UIManager::TimeCp has run out; the list then follows the ad's close or
// 0.3 s, whichever comes first, and the cool-down starts again.
class UILableBtn final : public UIAttire {
public:
    UILableBtn() = default;

    eng::Ref<eng::Toggle> selfToggle;

    void Deserialize(const eng::TemplateFields& fields) override {}

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}

    // Shows the tab's list and sets the colour bar.
    void SetString();

private:
    void OnToggle(bool ison);
};
