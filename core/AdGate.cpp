/*
 * Puts an interstitial or a rewarded video between a tap and its effect. Where an ad is shown, the
 * caller's function is wrapped in a closure whose copies share one done flag, so whichever trigger
 * comes first runs it and the rest do nothing. TabInterstitial builds on Interstitial and adds the
 * cool-down that the tabs share.
 */
#include "core/AdGate.h"

#include <memory>
#include <utility>

#include "core/GameManager.h"
#include "core/TweenKit.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "platform/engine/action_queue.h"
#include "platform/tween/tween.h"
#include "sdk/BrenloApp.h"

namespace AdGate {

using BrenloSDK::BrenloApp;

void Interstitial(eng::Component* host, const std::string& readyKey, const std::string& playKey,
                  std::function<void()> continuation, InterstitialRules rules) {
    // Set and read on the main thread only: the ad's close reaches it through the queue.
    auto done = std::make_shared<bool>(false);
    auto once = [done, continuation = std::move(continuation)] {
        if (*done) return;
        *done = true;
        if (continuation) continuation();
    };
    if (rules.boughtOffSkips && UIBase::playerData.iscp) {
        GameManager::AdsCallBack.Enqueue(once);
        return;
    }
    const bool ready =
        rules.safe ? BrenloApp::InterstitialSafeIsReady(readyKey) : BrenloApp::InterstitialIsReady(readyKey);
    if (ready) {
        auto closed = BrenloSDK::OnIntersListener::Create(eng::OnMainThread(once));
        if (rules.safe)
            BrenloApp::ShowInterstitialSafeAd(playKey, std::move(closed));
        else
            BrenloApp::ShowInterstitialAd(playKey, std::move(closed));
    } else {
        if (rules.whenNone) rules.whenNone();
        if (!rules.fallbackWhenNone) {
            once();
            return;
        }
    }
    // Reached with an ad shown or with fallbackWhenNone. If the ad's close runs first, the tick at
    // 0.3 s finds done set and does nothing. With no ad ready, this delay alone runs the
    // continuation, so a caller that sets fallbackWhenNone must pass a host.
    if (host) TweenKit::DoDelay(*host, kInterstitialFallbackSeconds).OnComplete(once);
}

void TabInterstitial(eng::Component& tab, std::function<void()> show) {
    if (UIManager::TimeCp > 0 || GameManager::isbool) {
        if (show) show();
        return;
    }
    Interstitial(
        &tab, "int_changeparts_ready", "int_changeparts_play",
        [show = std::move(show)] {
            if (show) show();
            // Set when show runs, not at the tap, so the time spent waiting for the ad does not
            // use up the cool-down.
            UIManager::TimeCp = UIManager::kTabCoolDown;
        },
        {.boughtOffSkips = false, .safe = true, .fallbackWhenNone = true});
}

bool Rewarded(const std::string& readyKey, const std::string& playKey, std::function<void()> grant,
              const std::function<void()>& beforeAsking) {
    if (UIBase::playerData.isjl) {
        GameManager::AdsCallBack.Enqueue(std::move(grant));
        return true;
    }
    if (beforeAsking) beforeAsking();
    if (!BrenloApp::RewardAdIsReady(readyKey)) return false;
    // One video grants once, even from an SDK that reports the reward twice.
    auto done = std::make_shared<bool>(false);
    auto once = [done, grant = std::move(grant)] {
        if (*done) return;
        *done = true;
        if (grant) grant();
    };
    BrenloApp::ShowRewardVideoAd(playKey,
                                 BrenloSDK::OnRewardListener::Create(eng::OnMainThread([once](double) { once(); })));
    // True means the video was requested, not that the grant has run; that waits for the reward.
    return true;
}

}  // namespace AdGate
