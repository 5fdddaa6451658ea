/*
 * Checks AES in CBC mode against a published vector, then round trips with a key made from text,
 * and last the inputs that must be refused. Failure is an empty optional, both for keys and for
 * decryption.
 */
#include "platform/crypto/aes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace eng {
namespace {

// Reads two digits per byte, so "2b7e" gives 0x2b and 0x7e; a single digit left at the end is
// dropped.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(AesTest, MatchesTheStandardCbcVector) {
    AesKey k;
    auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    std::copy(key.begin(), key.end(), k.key.begin());
    std::copy(iv.begin(), iv.end(), k.iv.begin());
    auto plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    auto cipher = AesCbcEncrypt(plain, k);
    ASSERT_EQ(cipher.size(), 48u);  // two blocks plus a whole block of padding
    // The published vector has no padding, so only its two blocks are compared and the third is
    // left to the round trip.
    EXPECT_EQ(std::vector<std::uint8_t>(cipher.begin(), cipher.begin() + 32),
              FromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));
    EXPECT_EQ(AesCbcDecrypt(cipher, k), plain);
}

TEST(AesTest, KeyTextIsBothKeyAndVector) {
    auto k = AesKey::FromText("wz}{)-+@=?~!*+53");
    ASSERT_TRUE(k);
    EXPECT_EQ(AesCbcEncrypt(Bytes("paper doll"), *k), FromHex("094a4492e321d19467ff9bbd94d15005"));
    // The last text is given with its length, because a plain literal would end at its leading
    // zero byte.
    const std::string_view texts[] = {"", "x", "exactly sixteen!", std::string_view("\0bin\xff", 5)};
    for (std::string_view text : texts) {
        auto cipher = AesCbcEncrypt(Bytes(text), *k);
        // Padding always adds at least one byte: 1 character gives 16 bytes, but exactly 16 give
        // 32.
        EXPECT_EQ(cipher.size(), (text.size() / 16 + 1) * 16);
        EXPECT_EQ(AesCbcDecrypt(cipher, *k), Bytes(text));
    }
}

TEST(AesTest, BadKeysAndDamagedDataFailCleanly) {
    SetLogEchoLevel(LogKind::Error);
    // Key text must be exactly 16 bytes; 5 and 17 are both refused, not filled up or cut.
    EXPECT_FALSE(AesKey::FromText("short"));
    EXPECT_FALSE(AesKey::FromText("seventeen chars!!"));

    auto right = *AesKey::FromText("wz}{)-+@=?~!*+53");
    auto wrong = *AesKey::FromText("0123456789abcdef");
    auto cipher = AesCbcEncrypt(Bytes("the whole player record"), right);
    EXPECT_EQ(AesCbcDecrypt(cipher, wrong), std::nullopt);
    // The 23 characters encrypt to 32 bytes, and 31 is no whole number of blocks.
    EXPECT_EQ(AesCbcDecrypt(std::vector<std::uint8_t>(cipher.begin(), cipher.end() - 1), right), std::nullopt);
    // Even empty text encrypts to one block, so empty input cannot be a valid result of
    // encryption.
    EXPECT_EQ(AesCbcDecrypt({}, right), std::nullopt);
}

}  // namespace
}  // namespace eng
