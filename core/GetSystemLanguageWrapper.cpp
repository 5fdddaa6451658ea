/*
 * Turns the process locale tag into a language name by looking up the part before the first hyphen
 * in a fixed table.
 */
#include "core/GetSystemLanguageWrapper.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/device/device.h"

std::string GetSystemLanguageWrapper::GetSystemLanguage_STCN() { return eng::Device::SystemLocaleTag(); }

std::string GetSystemLanguageWrapper::GetSystemLanguage() {
    // Both "id" and "in" stand for Indonesian, since "in" is the older code for it.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kNames = {{
        {"zh", "Chinese"}, {"en", "English"}, {"vi", "Vietnamese"}, {"ru", "Russian"}, {"es", "Spanish"},
        {"ko", "Korean"}, {"id", "Indonesian"}, {"in", "Indonesian"}, {"de", "German"}, {"th", "Thai"},
        {"ja", "Japanese"}, {"fr", "French"}, {"it", "Italian"}, {"pt", "Portuguese"}, {"tr", "Turkish"},
    }};
    const std::string tag = eng::Device::SystemLocaleTag();
    // "zh-Hans-CN" gives "zh"; without a hyphen find returns npos and the whole tag stays.
    const std::string_view language = std::string_view(tag).substr(0, tag.find('-'));
    for (const auto& [code, name] : kNames)
        if (code == language) return std::string(name);
    return "Unknown";
}
