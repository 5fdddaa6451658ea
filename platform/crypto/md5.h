#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace eng {

// MD5 digests as 32 lower-case hexadecimal digits. The game server signs requests and
// answers with them; nothing secret rests on MD5 here.
// - A text is hashed as its bytes (UTF-8 in this code base). Empty input has a digest too.
std::string Md5Hex(std::span<const std::uint8_t> bytes);
std::string Md5Hex(std::string_view text);

}  // namespace eng
