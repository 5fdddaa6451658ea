#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace eng {

// What the game asks of the device: clock, locale, data folder, network, identity,
// clipboard and URLs. On the desktop these come from the OS (or flags); tests inject them.
// - Main thread only, except the clock reads, which any thread may make.
class Device {
public:
    // [Clock] Wall clock in milliseconds since the Unix epoch (UTC), and the local
    // time-zone offset. Tests replace either; a provider of nullptr restores the OS clock.
    static std::int64_t NowUnixMillis();
    static int TimeZoneOffsetSeconds();  // local time minus UTC
    static void SetClock(std::function<std::int64_t()> provider);
    static void SetTimeZoneOffset(std::optional<int> seconds);
    // Whole UTC days since the epoch, from NowUnixMillis.
    static long UtcDayNumber();

    // [Locale] The system language as a BCP-47 tag ("de-DE", "zh-TW"), from LC_ALL,
    // LC_MESSAGES or LANG in that order; "" for "C", "POSIX" or nothing set.
    static std::string SystemLocaleTag();
    static std::string LocaleTagFromPosix(const std::string& posix);  // "de_DE.UTF-8" -> "de-DE"
    static void SetLocaleOverride(std::optional<std::string> tag);

    // [Data folder] Where the save file, photos and designs live. Set at start-up from
    // --data or the platform's per-user folder; created when missing. Ends without '/'.
    static const std::string& PersistentDataPath();
    static bool SetPersistentDataPath(const std::string& folder);
    static std::string DefaultDataPath();

    // [Network] True when a non-loopback interface is up and running, unless forced.
    static bool IsReachable();
    static void ForceReachability(std::optional<bool> reachable);

    // [Identity]
    static std::string DeviceModel();
    static std::string OperatingSystem();
    // A random id made once and kept in the data folder ("device_id").
    static std::string UniqueDeviceId();
    // The installed app's identifier and version; "" when the platform cannot read them.
    // OverrideAppInfo stands in for the platform (tests); nullopt gives its own answer back.
    static std::string AppIdentifier();
    static std::string AppVersion();
    static void OverrideAppInfo(std::optional<std::string> identifier, std::optional<std::string> version);

    // [Desktop services] Both log and do nothing when no desktop is available or when
    // running headless (tests must never start a browser).
    static void SetHeadless(bool headless);
    static void SetClipboardText(const std::string& text);
    static std::string GetClipboardText();
    static void OpenURL(const std::string& url);
    static const std::string& LastOpenedURL();  // for tests
};

}  // namespace eng
