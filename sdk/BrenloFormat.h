#pragma once

#include <charconv>
#include <string>

namespace BrenloSDK::detail {

// Numbers and flags in log lines look the way the SDK's other clients print them:
// shortest round-trip decimals with an upper-case exponent, flags as True / False.
inline std::string NumberText(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "NaN";
    std::string text(buf, end);
    for (char& c : text)
        if (c == 'e') c = 'E';
    if (text == "inf") return "Infinity";
    if (text == "-inf") return "-Infinity";
    if (text == "nan" || text == "-nan") return "NaN";
    return text;
}

inline const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace BrenloSDK::detail
