/*
 * Finds the region in a locale tag by walking its subtags from left to right, and applies that
 * search to the tag the device reports.
 */
#include "platform/android/android_system.h"

#include <cctype>

#include "platform/device/device.h"

namespace eng::android {

std::string CountryFromLocaleTag(std::string_view tag) {
    auto dash = tag.find('-');
    // The first subtag is never tested, so "fr" ends here with "". In "zh-Hant-TW" the four
    // letters of "Hant" fit neither test, then "TW" does.
    while (dash != std::string_view::npos) {
        tag.remove_prefix(dash + 1);
        dash = tag.find('-');
        std::string_view subtag = tag.substr(0, dash);
        bool letters = subtag.size() == 2 && std::isalpha((unsigned char)subtag[0]) && std::isalpha((unsigned char)subtag[1]);
        bool digits = subtag.size() == 3 && std::isdigit((unsigned char)subtag[0]) &&
                      std::isdigit((unsigned char)subtag[1]) && std::isdigit((unsigned char)subtag[2]);
        if (letters || digits) {
            std::string region(subtag);
            for (char& c : region) c = char(std::toupper((unsigned char)c));
            return region;
        }
    }
    return {};
}

std::string ActivityLocaleCountry() { return CountryFromLocaleTag(Device::SystemLocaleTag()); }

}  // namespace eng::android
