/*
 * Checks form-style escaping, where a space becomes a plus sign and other bytes outside the kept
 * set become lowercase hex, together with its reverse.
 */
#include "platform/crypto/url_escape.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(UrlEscapeTest, EscapesAllButTheKeptSet) {
    struct Case { std::string_view text, escaped; };
    const Case cases[] = {
        {"", ""},
        {"AZaz09()*-._~", "AZaz09()*-._~"},
        {"a b", "a+b"},
        {"k=v&x!", "k%3dv%26x%21"},
        {"+%/", "%2b%25%2f"},
        {"é中", "%c3%a9%e4%b8%ad"},
        {std::string_view("\0\n", 2), "%00%0a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEscape(c.text), c.escaped);
        EXPECT_EQ(UrlUnescape(c.escaped), c.text);
    }
}

TEST(UrlEscapeTest, UnescapeTakesEitherCaseAndLeavesStrayPercents) {
    EXPECT_EQ(UrlUnescape("%C3%A9+%c3%a9"), "é é");
    // A percent sign without two hex digits after it is kept as text, also at the very end of the
    // input.
    EXPECT_EQ(UrlUnescape("100%"), "100%");
    EXPECT_EQ(UrlUnescape("%zz%4"), "%zz%4");
    EXPECT_EQ(UrlUnescape("%2"), "%2");
}

}  // namespace
}  // namespace eng
