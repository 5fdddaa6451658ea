/*
 * Checks gzip packing and unpacking, including the refusal of damaged streams and of output above
 * a given limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/gzip.h"

namespace {

TEST(Gzip, RoundTripsAndRefusesBrokenOrOversizedStreams) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "{\"gamedata_data\":" + std::to_string(i) + "}";
    const std::vector<std::uint8_t> packed = eng::Gzip(text);
    // A gzip stream has at least a 10-byte header and an 8-byte trailer.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1f) << "a gzip header, not a bare deflate stream";
    EXPECT_EQ(packed[1], 0x8b);
    EXPECT_LT(packed.size(), text.size() / 4);
    EXPECT_EQ(eng::Gunzip(packed, text.size()), text);
    EXPECT_EQ(eng::Gunzip(eng::Gzip(""), 0), std::string());

    // The last 8 bytes hold the checksum and the length.
    std::vector<std::uint8_t> cut(packed.begin(), packed.end() - 8);
    EXPECT_FALSE(eng::Gunzip(cut, text.size())) << "no trailer";
    std::vector<std::uint8_t> flipped = packed;
    flipped[flipped.size() / 2] ^= 0xff;
    EXPECT_FALSE(eng::Gunzip(flipped, text.size()));
    EXPECT_FALSE(eng::Gunzip(std::vector<std::uint8_t>{'n', 'o', 't'}, 100));
    // The limit is inclusive: exactly text.size() passed above, and one byte less fails.
    EXPECT_FALSE(eng::Gunzip(packed, text.size() - 1)) << "bigger than allowed";
}

}  // namespace
