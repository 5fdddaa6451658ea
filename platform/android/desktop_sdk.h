#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/java_bridge.h"
#include "platform/json/json.h"

namespace eng::android {

// One entry of the stand-in's call log: a static call the game made, or a callback the
// stand-in delivered to a proxy.
struct SdkCall {
    std::string method;             // "Event", "ShowRewardVideoAd"; for callbacks "onReward"
    std::vector<std::string> args;  // each argument as JavaValue::Describe gives it
    bool callback = false;
    // "Event(CUSTOM, part1.2, 1)"; callbacks "<- OnRewardRevListener.onReward(0.01)".
    std::string Text() const;
};

// The desktop stand-in of the closed native SDK, registered as the Java class
// "com.brenlo.sdk.BrenloOrvix". Its behaviour comes from "sdk_standin.json" in the data
// folder (keys in platform/android/README.md); without that file it behaves like a healthy
// SDK: init after a short delay, guest login succeeds, every ad is ready and completes,
// payments succeed.
// - Calls may come from any thread and return at once; every callback runs on the
//   stand-in's worker thread, after its delay, as the real SDK's may.
// - Delays are real time, or manual time after UseManualClock(true); tests set delays to 0
//   or advance the manual clock, then WaitIdle().
// - The guest user id is made once and kept in "sdk_standin_uid.txt" in the data folder.
class DesktopSdk final : public JavaClassImpl {
public:
    static constexpr const char* kClassName = "com.brenlo.sdk.BrenloOrvix";
    static constexpr const char* kSettingsFile = "sdk_standin.json";
    static constexpr const char* kUserIdFile = "sdk_standin_uid.txt";

    DesktopSdk();
    ~DesktopSdk() override;  // stops the worker; callbacks not yet delivered are dropped
    DesktopSdk(const DesktopSdk&) = delete;
    DesktopSdk& operator=(const DesktopSdk&) = delete;

    // [Start-up] Hand the data folder first; Start reads the settings file from it and
    // starts the worker. Calls made before Start are answered once it runs.
    void SetDataFolder(std::string folder);
    void Start();
    // A started stand-in registered under kClassName.
    static std::shared_ptr<DesktopSdk> Install(std::string dataFolder);
    void Uninstall();  // removes the registration if it is still this stand-in

    // Replaces the settings with the keys of `settings` (the file's format); keys left out
    // take their built-in values. Restarts the init delay and the guest-login failure
    // count. False when some value was unusable (logged; that key keeps its built-in value).
    bool Configure(const Json& settings);

    // [Test clock]
    // - UseManualClock(true) freezes time; AdvanceClock moves it and lets due callbacks run.
    // - WaitIdle blocks until every callback that is due has run, including those that the
    //   callbacks themselves caused. Never call it from a callback.
    void UseManualClock(bool manual);
    void AdvanceClock(std::chrono::milliseconds by);
    void WaitIdle();

    // [Call log] Snapshots; safe from any thread. "callLogFile" also appends each entry's
    // Text() to a file in the data folder.
    std::vector<SdkCall> Calls() const;
    std::vector<SdkCall> CallsTo(std::string_view method) const;  // static calls only
    void ClearCalls();

    // The guest user id: read from the data folder, or made and saved there on first use
    // (kept in memory only when no data folder is set).
    std::string GuestUserId();

    std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& args) override;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;  // shared with the worker thread
};

}  // namespace eng::android
