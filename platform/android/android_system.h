#pragma once

#include <string>
#include <string_view>

// What the game asks the Android system for outside the SDK.

namespace eng::android {

// The country of the player activity's locale ("US"), as Locale.getCountry gives it; ""
// when the locale names none. Desktop: the region of the device's system locale tag.
std::string ActivityLocaleCountry();
// The region subtag of a BCP-47 tag: "en-US" -> "US", "zh-Hant-TW" -> "TW", "es-419" ->
// "419", "fr" and "sr-Latn" -> "".
std::string CountryFromLocaleTag(std::string_view tag);

}  // namespace eng::android
