#pragma once

#include <string>
#include <string_view>

#include "core/UIBase.h"
#include "platform/engine/routine.h"

// The sign-in panel lives in a module built on top of core; the launch check hands it
// today's day number through this.
class ISignInTimeindex {
public:
    virtual ~ISignInTimeindex() = default;
    virtual void SetTimeindex(int day) = 0;
};

// The session manager on the host object "GameManager": player record, lock map, first
// panels, launch check and the one-second ticker. A panel without a template, never in
// PanelList. Main thread only.
//
// Panels of later modules are driven through the interfaces of core/PanelCalls.h, so core
// needs none of their classes: SetInit on the lucky draw and the wishing panel, HD on the
// main screen. A type whose panel is not packed yet is not opened (LoadPanel logs it).
class UIManager : public UIBase {
public:
    UIManager();

    // Seconds of the one-second ticker without a tab interstitial, from start-up and after each one.
    static constexpr int kTabCoolDown = 120;
    // Interstitial cool-down in seconds; the ticker counts it down on non-organic installs.
    static inline int TimeCp = kTabCoolDown;
    int uiMainTime = 0;  // ticks since the last red-dot check
    int GcTime = 0;      // ticks since the last memory collection

    // Init, InitActive, RefrshUI and UIDestroy do nothing; InitStartAddEvent is the
    // start-up of the session (record, lock map, first panels, launch check).
    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    // [Lock map] on UIBase::playerData.
    // - BianliAds: sign-in rewards owned once all seven are claimed, every table item with a
    //   lock code entered when absent (present entries keep their state), complete suits 3.
    // - UnLockAdd: enters `strid` with the state of code `typeId` (2..7) when absent.
    // - IsActive: 1 when `id` counts as not owned for the suit test (absent counts as not
    //   owned), else 0; "0", "0.0.0" and "1.16.3" are placeholders and count as owned.
    void BianliAds();
    void UnLockAdd(double typeId, const std::string& strid);
    int IsActive(const std::string& id) const;

    // The language of a new record from the system locale tag; sends "AutoLanguage".
    void LanageEVENT();
    // The LanguageType a locale tag gives: exact tags of the table, else CN for "zh..."
    // and EN for anything else.
    static int LanguageForTag(std::string_view tag);

    // The launch check (lucky draw, wishing, closet, sign-in), then the ticker.
    eng::Routine GetTimeBeijing();
    // Whether a sign-in claim on UTC day `today` may grant a day: only when the last claim
    // lies on an earlier day. The launch check offers the panel only then, so a clock set
    // back before the last claim does not offer a claim that would close without a reward.
    static bool SignInClaimable(const PlayerData& data, int today);

    // One tick of the one-second ticker, run by InvokeRepeating under this name.
    void TimeCountDown();

    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

private:
    // The timers of one tick, in the order TimeCountDown runs them.
    void TickTabCooldown(bool organic);
    void TickFreeSpin();
    void RefreshLuckyDraw();
    void TickRatePrompt(bool organic);
    void TickBattleAttempts();
    void TickWishing();
    void RefreshWishing();
    void TickMainRedDot();
    void CheckNetwork();
    void TickGc();
};
