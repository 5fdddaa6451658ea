#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Standard base64 (alphabet A-Z a-z 0-9 + /, '=' padding, no line breaks), as the cloud
// save carries its blob.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view text);

// Whitespace is skipped; padding is required. nullopt (with a log line) for any other
// character, a wrong length or misplaced padding.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace eng
