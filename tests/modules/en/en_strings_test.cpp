/*
 * Checks the string helpers on ordinary input and at their edges: splitting into a null-terminated
 * list, lowering case in place, appending to a growing holder and reading short digit runs. Null,
 * empty and out-of-range input is expected to give an empty list or 0.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "modules/en/en_strings.h"

using namespace tessivane;

namespace {

std::vector<std::string> pieces(char **list) {
    std::vector<std::string> out;
    for (; *list; list++)
        out.emplace_back(*list);
    return out;
}

} // namespace

TEST(EnStrings, SplitTokensKeepsThePiecesInOneCopy) {
    TokenList list = splitTokens("  a  b ", " ");
    ASSERT_TRUE(list);
    EXPECT_EQ(pieces(list.get()), (std::vector<std::string>{"a", "b"}));
    // The first element starts the copy: the second lies inside it.
    EXPECT_EQ(list[1], list[0] + 3);
    // The doubled slash yields no empty piece between "VB" and "JJ".
    TokenList path = splitTokens("NN/VB//JJ", "/");
    EXPECT_EQ(pieces(path.get()), (std::vector<std::string>{"NN", "VB", "JJ"}));
}

TEST(EnStrings, SplitTokensWithoutPiecesGivesTheTerminatorOnly) {
    // The cast gives all three elements one type, without which the braced list would not deduce.
    for (const char *text : {"   ", "", static_cast<const char *>(nullptr)}) {
        TokenList list = splitTokens(text, " ");
        ASSERT_TRUE(list);
        EXPECT_EQ(list[0], nullptr);
    }
    freeTokenList(nullptr);
}

TEST(EnStrings, LowerCaseOnlyTouchesAsciiCapitals) {
    // The byte 0xC4 lies outside ASCII and must come through unchanged.
    char word[] = "\xC4Pfel-GROSS";
    lowerCaseInPlace(word);
    EXPECT_STREQ(word, "\xC4pfel-gross");
}

TEST(EnStrings, AppendStringGrowsTheHolder) {
    HeapText text;
    ASSERT_TRUE(appendString(text, ""));
    ASSERT_TRUE(appendString(text, "one "));
    ASSERT_TRUE(appendString(text, "two "));
    EXPECT_STREQ(text.get(), "one two ");
}

TEST(EnStrings, DigitsValueReadsOneToThreeDigits) {
    // The first three digits, "012", are read as decimal 12, not as octal; a count of 4 gives 0.
    EXPECT_EQ(digitsValue("0123", 3), 12);
    EXPECT_EQ(digitsValue("0123", 4), 0);
    EXPECT_EQ(digitsValue("7", 1), 7);
    EXPECT_EQ(digitsValue("42", 2), 42);
    EXPECT_EQ(digitsValue(nullptr, 2), 0);
    EXPECT_EQ(digitsValue("12", 0), 0);
}
