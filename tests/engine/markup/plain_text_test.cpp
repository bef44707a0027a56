/*
 * Checks how plain text is cut into pieces, at blank lines first and otherwise by a size limit in
 * bytes. The helper runs the rules that hold for any input, and the tests then compare the exact
 * pieces.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/markup/plain_text.h"

using namespace tessivane;

namespace {

// The pieces are views, so they are copied into strings that the caller can keep after text is
// gone.
std::vector<std::string> split(std::string_view text, size_t limit, bool utf8 = false) {
    std::vector<std::string_view> pieces;
    splitPlainText(text, limit, utf8, pieces);
    std::string joined;
    std::vector<std::string> out;
    for (std::string_view p : pieces) {
        EXPECT_LE(p.size(), limit);
        EXPECT_FALSE(p.empty());
        joined += p;
        out.emplace_back(p);
    }
    EXPECT_EQ(joined, text); // nothing lost, nothing repeated
    return out;
}

} // namespace

TEST(PlainText, ParagraphBreaks) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split("One.\nTwo.", 100), V({"One.\nTwo."}));
    EXPECT_EQ(split("One.\n\nTwo.\r\n \r\n\n Three", 100),
              V({"One.\n\n", "Two.\r\n \r\n\n ", "Three"}));
    EXPECT_EQ(split("", 100), V());
    EXPECT_EQ(split("\n\n", 100), V({"\n\n"}));
}

TEST(PlainText, BoundedPieces) {
    using V = std::vector<std::string>;
    // The space counts toward the limit: "aaaa bbbb " is exactly 10 bytes.
    EXPECT_EQ(split("aaaa bbbb cccc", 10), V({"aaaa bbbb ", "cccc"}));
    EXPECT_EQ(split("abcdefghijklmnop", 10), V({"abcdefghij", "klmnop"}));
    // Line feeds just inside, at and past the limit.
    EXPECT_EQ(split("abcdefgh\n\nij", 10), V({"abcdefgh\n\n", "ij"}));
    EXPECT_EQ(split("abcdefghi\n\njk", 10), V({"abcdefghi\n", "\njk"}));
    EXPECT_EQ(split("abcdefghij", 10), V({"abcdefghij"}));
    EXPECT_EQ(split("aaaaaaaaaaaa\n\nb", 10), V({"aaaaaaaaaa", "aa\n\n", "b"}));
    // A cut without white space backs off to a character boundary.
    std::vector<std::string> pieces = split("aaaaaaaaa\xC3\xA9zzzz", 10, true);
    // The tenth byte is the first half of a two-byte character, so the piece stops at 9.
    EXPECT_EQ(pieces[0], "aaaaaaaaa");
    std::string big(100000, 'x');
    for (size_t i = 50; i < big.size(); i += 97)
        big[i] = ' ';
    // 100000 / 4096 is 24.4, so the limit alone forces at least 25 pieces.
    EXPECT_GE(split(big, 4096).size(), 25u);
}
