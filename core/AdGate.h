#pragma once

#include <functional>
#include <string>

namespace eng {
class Component;  // carries the fallback delay
}

// The two ways an advertisement stands between a tap and what it leads to. Main thread
// only; the SDK's answers may come on its own thread and only queue their work on
// GameManager::AdsCallBack, so continuations and grants always run on the main thread.
// - Neither keeps a raw pointer: what a continuation or grant touches later it reaches
//   through a Ref and checks.
namespace AdGate {

// How long an interstitial flow waits for the ad's close before it goes on anyway.
inline constexpr float kInterstitialFallbackSeconds = 0.3f;

// How one caller's interstitial differs from the common rule.
struct InterstitialRules {
    bool boughtOffSkips = true;     // PlayerData::iscp queues the continuation without an ad
    bool safe = false;              // ask and show through the SDK's "safe" interstitial calls
    bool fallbackWhenNone = false;  // no ad ready: still wait for the fallback delay
    std::function<void()> whenNone = {};  // no ad ready: runs first (an analytics event, a side step)
};

// The interstitial in front of `continuation`, which runs at most once:
// - interstitials bought off (unless the rules say otherwise): queued at once, so it runs
//   on a following frame;
// - an ad ready: shown; its close queues the continuation, and a delay of
//   kInterstitialFallbackSeconds on `host` runs it too; the first of the two acts;
// - none ready: `whenNone`, then the continuation at once, or on the delay with
//   fallbackWhenNone.
// A null `host` arms no delay; a delay dies with its host's object.
void Interstitial(eng::Component* host, const std::string& readyKey, const std::string& playKey,
                  std::function<void()> continuation, InterstitialRules rules = {});

// The category and palette tabs: while the shared cool-down UIManager::TimeCp runs, or on
// an organic install, `show` runs at once with no ad. Otherwise the "safe" interstitial
// "int_changeparts" (bought-off interstitials play no part here), with the fallback delay
// on `tab` armed whether or not an ad was ready; when `show` runs the cool-down restarts.
void TabInterstitial(eng::Component& tab, std::function<void()> show);

// A rewarded video in front of `grant`:
// - rewarded videos bought off (PlayerData::isjl): the grant is queued at once;
// - else `beforeAsking` runs; then, with a video ready, it is shown and its reward queues the
//   grant once (the revenue plays no part); a reward that never comes grants nothing.
// False when no video was ready (the caller decides whether to say so); the grant is not run.
bool Rewarded(const std::string& readyKey, const std::string& playKey, std::function<void()> grant,
              const std::function<void()>& beforeAsking = {});

}  // namespace AdGate
