/*
 * Reacts to its toggle being switched on by showing the list named after its object, sometimes
 * with an interstitial first. Init has to find the toggle before InitStartAddEvent can attach
 * OnToggle to it. OnToggle then calls SetString at once or leaves it to a continuation shared by
 * the ad and a delay. UIManager::TimeCp is also used by the main screen's tabs, so a restart there
 * holds back ads here too.
 */
#include "dressing/UILableBtn.h"

#include <functional>
#include <memory>

#include "core/GameManager.h"
#include "core/TweenKit.h"
#include "core/UIManager.h"
#include "platform/engine/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/toggle.h"
#include "sdk/BrenloApp.h"

namespace {
constexpr int kCoolDown = 120;
constexpr float kAdFallback = 0.3f;
}  // namespace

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
    if (!ison) return;
    PlayClick();
    // Either the ad's close or the fallback delay runs it; only the first one acts.
    auto ran = std::make_shared<bool>(false);
    eng::Ref<UILableBtn> ref(this);
    std::function<void()> continuation = [ran, ref] {
        if (*ran) return;
        *ran = true;
        if (UILableBtn* tab = ref.Get()) tab->SetString();
        // Outside the check above, so the cool-down restarts even if the tab has gone.
        UIManager::TimeCp = kCoolDown;
    };
    if (UIManager::TimeCp > 0 || GameManager::isbool) {
        SetString();
        return;
    }
    using BrenloSDK::BrenloApp;
    if (BrenloApp::InterstitialSafeIsReady("int_changeparts_ready"))
        BrenloApp::ShowInterstitialSafeAd("int_changeparts_play", BrenloSDK::OnIntersListener::Create([continuation] {
                                              GameManager::AdsCallBack.Enqueue(continuation);
                                          }));
    // Started whether or not an ad shows; with no ad ready, this alone runs the continuation.
    TweenKit::DoDelay(*this, kAdFallback).OnComplete(continuation);
}

void UILableBtn::SetString() {
    const std::string& name = gameObject().name();
    ReceiveToChildren(name);
    if (eng::SceneObject* bar = colorbg.Get()) bar->SetActive(name == "BeforHair" || name == "AfterHair");
}
