/*
 * Hashes text, bytes or a stream with MD5 and compares digests; the C-string overload goes through
 * the string_view one and so shares its empty check.
 */
#include "core/MD5Utils.h"

#include <cctype>
#include <iterator>

#include "platform/crypto/md5.h"
#include "platform/engine/log.h"

std::string MD5Utils::GetMD5(std::string_view content) {
    if (content.empty()) {
        eng::LogError("文件内容为空");
        return {};
    }
    return eng::Md5Hex(content);
}

std::string MD5Utils::GetMD5(const char* content) { return GetMD5(content ? std::string_view(content) : std::string_view()); }

// Has no empty check, so an empty vector is hashed too.
std::string MD5Utils::GetMD5(const std::vector<std::uint8_t>& data) { return eng::Md5Hex(std::span(data)); }

std::string MD5Utils::GetMD5(std::istream& stream) {
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        eng::LogWarning("MD5Utils: the stream could not be read");
        return {};
    }
    return eng::Md5Hex(std::span(bytes));
}

bool MD5Utils::HaveModify(std::string_view curMD5, std::string_view preMD5) {
    // Digests of unequal length count as modified.
    if (curMD5.size() != preMD5.size()) return true;
    for (std::size_t i = 0; i < curMD5.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(curMD5[i])) != std::tolower(static_cast<unsigned char>(preMD5[i])))
            return true;
    return false;
}
