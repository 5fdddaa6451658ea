/*
 * Compares Md5Hex with known digests, for text and for raw bytes.
 */
#include "platform/crypto/md5.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

TEST(Md5Test, KnownDigests) {
    struct Case { std::string_view text; const char* hex; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"文件内容为空", "aa6673c0ff0d6dbfde456a94a8a2d822"},  // UTF-8 bytes
    };
    for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.text), c.hex) << c.text;

    // Starts with a zero byte, where code that took the data for a C string would stop, and holds
    // 255 to catch sign mistakes.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    EXPECT_EQ(Md5Hex(bytes), "0416dab819887333af831f8c765ac2ae");
}

}  // namespace
}  // namespace eng
