#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

// AES-128 in CBC mode with PKCS#7 padding: the format of the game's encrypted object files.
struct AesKey {
    std::array<std::uint8_t, 16> key{};
    std::array<std::uint8_t, 16> iv{};

    // The game's convention: key and initialisation vector are both the bytes of one
    // 16-character text. nullopt (and a log line) for a text of any other length.
    static std::optional<AesKey> FromText(std::string_view keyText);
};

// Encrypts any length (empty too); the result is a whole number of 16-byte blocks, at least one.
std::vector<std::uint8_t> AesCbcEncrypt(std::span<const std::uint8_t> plain, const AesKey& key);

// nullopt, with a log line, when the data is not whole blocks or its padding is wrong,
// which is how a wrong key or damaged data shows.
std::optional<std::vector<std::uint8_t>> AesCbcDecrypt(std::span<const std::uint8_t> cipher, const AesKey& key);

}  // namespace eng
