/*
 * Checks the device facade with inputs the tests control: locale variables, an injected clock, a
 * forced network state and a data folder under the temp directory. Clock, zone offset and
 * reachability are static overrides, so the tests that set them finish by passing nullptr or
 * nullopt, which hands them back to the system.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(DeviceLocale, PosixNamesBecomeLanguageTags) {
    struct Case { const char* posix; const char* tag; };
    // The encoding and modifier are dropped and the underscore becomes a hyphen, so
    // pt_BR.UTF-8@latin gives pt-BR. C and POSIX name no language and give an empty tag.
    const Case cases[] = {
        {"de_DE.UTF-8", "de-DE"}, {"zh_TW", "zh-TW"}, {"zh_CN.GB18030", "zh-CN"},
        {"pt_BR.UTF-8@latin", "pt-BR"}, {"en", "en"}, {"C", ""}, {"C.UTF-8", ""},
        {"POSIX", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::Device::LocaleTagFromPosix(c.posix), c.tag) << c.posix;
}

TEST(DeviceLocale, LcAllWinsOverLang) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    // An empty LC_MESSAGES counts as not set, so LANG decides until LC_ALL is given.
    setenv("LC_MESSAGES", "", 1);
    unsetenv("LC_ALL");
    EXPECT_EQ(eng::Device::SystemLocaleTag(), "fr-FR");
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(eng::Device::SystemLocaleTag(), "ja-JP");
    unsetenv("LC_ALL");
}

TEST(DeviceClock, InjectedClockGivesUtcDays) {
    // A day has 86400000 ms, so 5 ms past the start of day 20000 is still that day and 1 ms before
    // it is day 19999. The product needs 64 bits.
    eng::Device::SetClock([] { return std::int64_t(86400000) * 20000 + 5; });
    EXPECT_EQ(eng::Device::UtcDayNumber(), 20000);
    eng::Device::SetClock([] { return std::int64_t(86400000) * 20000 - 1; });
    EXPECT_EQ(eng::Device::UtcDayNumber(), 19999);
    eng::Device::SetTimeZoneOffset(3600 * 8);
    EXPECT_EQ(eng::Device::TimeZoneOffsetSeconds(), 3600 * 8);
    eng::Device::SetTimeZoneOffset(std::nullopt);
    eng::Device::SetClock(nullptr);
    EXPECT_GT(eng::Device::NowUnixMillis(), std::int64_t(1600000000000));
}

TEST(DeviceData, DeviceIdIsKeptInTheDataFolder) {
    auto dir = std::filesystem::temp_directory_path() / ("pd_device_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The trailing slash is dropped from the path that is read back.
    ASSERT_TRUE(eng::Device::SetPersistentDataPath(dir.string() + "/"));
    EXPECT_EQ(eng::Device::PersistentDataPath(), dir.string());
    std::string id = eng::Device::UniqueDeviceId();
    EXPECT_EQ(id.size(), 32u);
    ASSERT_TRUE(eng::Device::SetPersistentDataPath(dir.string()));
    EXPECT_EQ(eng::Device::UniqueDeviceId(), id);
    // A FIFO of that name is no id and cannot hold the caller: this run makes its own.
    std::filesystem::remove(dir / "device_id");
    // Opening a FIFO for plain reading blocks until a writer appears, so code that did that would
    // hang in the UniqueDeviceId call below.
    ASSERT_EQ(::mkfifo((dir / "device_id").c_str(), 0644), 0);
    ASSERT_TRUE(eng::Device::SetPersistentDataPath(dir.string()));
    EXPECT_EQ(eng::Device::UniqueDeviceId().size(), 32u);
    std::filesystem::remove_all(dir);
}

TEST(DeviceNetwork, ForcedReachabilityWins) {
    // Both states are forced, so the result cannot depend on the network of the machine running
    // the test.
    eng::Device::ForceReachability(false);
    EXPECT_FALSE(eng::Device::IsReachable());
    eng::Device::ForceReachability(true);
    EXPECT_TRUE(eng::Device::IsReachable());
    eng::Device::ForceReachability(std::nullopt);
}

}  // namespace
