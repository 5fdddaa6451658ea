/*
 * Hashes bytes with OpenSSL's one-shot digest call and spells the result as hexadecimal text; the
 * text overload only reinterprets its characters as bytes.
 */
#include "platform/crypto/md5.h"

#include <openssl/evp.h>

#include <array>

#include "platform/engine/log.h"

namespace eng {

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    // An empty string is returned on failure, which no real digest can equal.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1) {
        LogError("Md5: the digest failed");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High half first, so the byte 0x0a becomes "0a" with its leading zero.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

std::string Md5Hex(std::string_view text) {
    return Md5Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace eng
