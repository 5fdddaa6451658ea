/*
 * Checks how the region is cut from a locale tag, first on literal tags, then through the locale
 * that Device reports.
 */
#include "platform/android/android_system.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"

namespace eng::android {
namespace {

TEST(AndroidSystem, CountryIsTheRegionOfTheLocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"en-US", "US"}, {"pt-br", "BR"}, {"zh-Hant-TW", "TW"}, {"es-419", "419"},
        {"fr", ""},      {"sr-Latn", ""}, {"", ""},
    };
    for (auto& [tag, country] : cases) EXPECT_EQ(CountryFromLocaleTag(tag), country) << tag;

    Device::SetLocaleOverride("de-DE");
    EXPECT_EQ(ActivityLocaleCountry(), "DE");
    // The override is static state, so it is cleared before other tests run.
    Device::SetLocaleOverride(std::nullopt);
}

}  // namespace
}  // namespace eng::android
