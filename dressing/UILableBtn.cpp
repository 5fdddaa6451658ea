/*
 * Turns a category tab being switched on into a filled list: the click sound, the interstitial
 * gate, then SetString, which sends the tab's object name to its children.
 */
#include "dressing/UILableBtn.h"

#include "core/AdGate.h"
#include "platform/engine/log.h"
#include "platform/ui/toggle.h"

void UILableBtn::Init() {
    selfToggle = gameObject().GetComponent<eng::Toggle>();
    if (!selfToggle) eng::LogWarning("UILableBtn: " + gameObject().Path() + " has no toggle");
}

void UILableBtn::InitStartAddEvent() {
    eng::Ref<UILableBtn> ref(this);
    if (eng::Toggle* toggle = selfToggle.Get())
        toggle->onValueChanged.AddListener([ref](bool ison) {
            if (UILableBtn* tab = ref.Get()) tab->OnToggle(ison);
        });
}

void UILableBtn::OnToggle(bool ison) {
    // The tab being left reports false; ignoring it keeps one switch from filling the list twice.
    if (!ison) return;
    PlayClick();
    eng::Ref<UILableBtn> ref(this);
    AdGate::TabInterstitial(*this, [ref] {
        if (UILableBtn* tab = ref.Get()) tab->SetString();
    });
}

void UILableBtn::SetString() {
    const std::string& name = gameObject().name();
    ReceiveToChildren(name);
    if (eng::SceneObject* bar = colorbg.Get()) bar->SetActive(name == "BeforHair" || name == "AfterHair");
}
