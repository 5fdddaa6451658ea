/*
 * Checks Base64 in both directions on known pairs, and that decoding skips whitespace but answers
 * malformed text with nullopt, not with a partial result.
 */
#include "platform/crypto/base64.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"

namespace eng {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64Test, StandardVectorsBothWays) {
    struct Case { std::string_view plain, encoded; };
    // The last pair splits into the values 62, 63, 63, 62, the only two that are written with +
    // and /.
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xfe", "+//+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.plain), c.encoded);
        EXPECT_EQ(Base64Decode(c.encoded), Bytes(c.plain)) << c.encoded;
    }
    // 256 bytes are 85 groups of three and one left over, so this round trip also ends in padding.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
    EXPECT_EQ(Base64Decode(" Zm9v\r\nYmFy \n"), Bytes("foobar"));
}

TEST(Base64Test, MalformedTextIsRefused) {
    SetLogEchoLevel(LogKind::Error);
    for (std::string_view bad : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zm=v", "Zm9vY", "====", "Zm9v-_"})
        EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace eng
