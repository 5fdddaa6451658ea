#pragma once

#include <string>
#include <string_view>

namespace eng {

// URL escaping of form values as the game server expects it: ASCII letters, digits and
// ( ) * - . _ ~ stay, a space becomes '+', every other byte becomes '%' and two lower-case
// hexadecimal digits. Texts are UTF-8, escaped byte by byte.
std::string UrlEscape(std::string_view text);

// The reverse: '+' becomes a space, "%hh" (either case) its byte. A '%' not followed by two
// hexadecimal digits stays as it is.
std::string UrlUnescape(std::string_view text);

}  // namespace eng
