/*
 * Converts bytes to base64 text and back with OpenSSL's block functions, which take int lengths
 * and are therefore fed in chunks. Encoding sizes the output first and trims it afterwards.
 * Decoding strips whitespace, checks the shape of the whole text, then decodes and cuts off the
 * bytes that stand for padding.
 */
#include "platform/crypto/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/log.h"

namespace eng {
namespace {

bool IsAlphabet(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    // Four characters for each started group of 3 bytes, plus one for the NUL that EVP_EncodeBlock
    // appends: 4 bytes need 4 * 2 + 1 = 9, trimmed to 8 at the end.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    std::size_t done = 0;
    // EVP_EncodeBlock takes int lengths: feed it whole 3-byte groups in chunks.
    constexpr std::size_t kChunk = 3 * 1024 * 1024;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        std::size_t n = std::min(kChunk, bytes.size() - at);
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + done), bytes.data() + at,
                                      static_cast<int>(n));
        // The count leaves out the NUL, so the next chunk overwrites it.
        done += static_cast<std::size_t>(written);
    }
    out.resize(done);
    return out;
}

std::string Base64Encode(std::string_view text) {
    return Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean.push_back(c);
    if (clean.empty()) return std::vector<std::uint8_t>{};

    // OpenSSL's block decoder accepts some malformed input and hides the padding, so the
    // shape is checked here first.
    bool ok = clean.size() % 4 == 0;
    std::size_t padding = 0;
    for (std::size_t i = 0; ok && i < clean.size(); ++i) {
        char c = clean[i];
        if (c == '=') {
            ++padding;
            // Only the last two positions may hold '=': indices 6 and 7 of 8 characters. The
            // subtraction cannot wrap, because the text is not empty and its length is a multiple
            // of 4.
            ok = i >= clean.size() - 2;
        } else {
            ok = IsAlphabet(c) && padding == 0;
        }
    }
    if (!ok) {
        LogWarning("Base64: not valid base64 text (" + std::to_string(clean.size()) + " characters)");
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(clean.size() / 4 * 3);
    std::size_t done = 0;
    // A multiple of 4, so no group is split between chunks.
    constexpr std::size_t kChunk = 4 * 1024 * 1024;
    for (std::size_t at = 0; at < clean.size(); at += kChunk) {
        std::size_t n = std::min(kChunk, clean.size() - at);
        int written = EVP_DecodeBlock(out.data() + done, reinterpret_cast<const unsigned char*>(clean.data() + at),
                                      static_cast<int>(n));
        if (written < 0) {
            LogWarning("Base64: not valid base64 text");
            return std::nullopt;
        }
        done += static_cast<std::size_t>(written);
    }
    // The decoder returns 3 bytes per group, padding included: "TQ==" gives 3, less 2 for the
    // padding leaves 1.
    out.resize(done - padding);
    return out;
}

}  // namespace eng
