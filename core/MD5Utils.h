#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// MD5 digests as 32 lower-case hexadecimal digits.
class MD5Utils {
public:
    MD5Utils() = delete;

    // Of a text's UTF-8 bytes; an empty text logs "文件内容为空" and gives "".
    static std::string GetMD5(std::string_view content);
    static std::string GetMD5(const char* content);  // null counts as empty
    static std::string GetMD5(const std::vector<std::uint8_t>& data);
    // Of the rest of a stream; "" (and one log line) when it cannot be read.
    static std::string GetMD5(std::istream& stream);
    // True when the digests differ, ignoring letter case.
    static bool HaveModify(std::string_view curMD5, std::string_view preMD5);
};
