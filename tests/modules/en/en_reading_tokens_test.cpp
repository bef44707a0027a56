/*
 * The tests hand pushReadingTokens a reading, the stretch of input it stands for and a token kind,
 * then inspect the tokens it wrote into a ring buffer. The reading is split at blanks, and each
 * piece becomes a bracket, a word or a punctuation token. The start and end pointers must together
 * cover the input, so that later steps can map spoken words back to their source.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "modules/en/en_reading_tokens.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/token_kinds.h"

using namespace tessivane;

namespace {

struct Ring {
    // Must be declared before context, whose initialiser takes this array's address.
    std::unique_ptr<CutterToken[]> tokens{new CutterToken[CUT_RING_SIZE]};
    CutScannerContext context{nullptr, tokens.get(), 0, 0, nullptr, nullptr};

    const CutterToken &operator[](int i) const { return tokens[i]; }
};

// Keeps a missing string apart from an empty one; the tests expect "" for words after the first.
std::string text(const OwnedString &s) {
    return s ? s.get() : "<null>";
}

} // namespace

TEST(EnReadingTokens, TheFirstWordCarriesTheInputAndTheLastReachesItsEnd) {
    Ring ring;
    const char input[] = "1995";
    pushReadingTokens(ring.context, "( ( nineteen hundred ) and ninety-five ) ", input, 4,
                      TOKEN_NUMBER);
    ASSERT_EQ(ring.context.count, 8);
    EXPECT_EQ(ring.context.writeIndex, 8);
    EXPECT_STREQ(ring[0].bracket.get(), "(");
    EXPECT_EQ(text(ring[2].word), "nineteen");
    EXPECT_EQ(text(ring[2].inputText), "1995");
    EXPECT_EQ(ring[2].kind, TOKEN_NUMBER);
    EXPECT_EQ(text(ring[3].word), "hundred");
    EXPECT_EQ(text(ring[3].inputText), "");
    EXPECT_EQ(ring[3].kind, 0u);
    // None of the words occurs in "1995", so the cursor stays at the start and these tokens are
    // empty stretches; the last token alone reaches the end.
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(ring[i].start, input) << i;
        EXPECT_EQ(ring[i].end, input) << i;
    }
    EXPECT_STREQ(ring[7].bracket.get(), ")");
    EXPECT_EQ(ring[7].start, input);
    EXPECT_EQ(ring[7].end, input + 4);
}

TEST(EnReadingTokens, UnitPhraseOverItsAbbreviation) {
    Ring ring;
    const char input[] = "m/s";
    pushReadingTokens(ring.context, "( metres per second ) ", input, 3, TOKEN_SYMBOL);
    ASSERT_EQ(ring.context.count, 5);
    EXPECT_STREQ(ring[0].bracket.get(), "(");
    EXPECT_EQ(ring[0].word.get(), nullptr);
    EXPECT_EQ(text(ring[1].word), "metres");
    EXPECT_EQ(text(ring[1].inputText), "m/s");
    EXPECT_EQ(ring[1].kind, TOKEN_SYMBOL);
    EXPECT_STREQ(ring[4].bracket.get(), ")");
    EXPECT_EQ(ring[4].start, input);
    EXPECT_EQ(ring[4].end, input + 3);
}

// Words standing in the input, in any case, cover their own stretch of it.
TEST(EnReadingTokens, WordsFoundInTheInputMoveTheCursor) {
    Ring ring;
    // The length passed is 4, so " x" lies outside the reading. "a" matches "A" and covers one
    // character, which moves the cursor to "3".
    const char input[] = "A380 x";
    pushReadingTokens(ring.context, "a ( three hundred ) and eighty ", input, 4, TOKEN_ALPHANUM);
    ASSERT_EQ(ring.context.count, 7);
    EXPECT_EQ(ring[0].start, input);
    EXPECT_EQ(ring[0].end, input + 1);
    EXPECT_EQ(ring[1].start, input + 1); // "(" at the cursor
    EXPECT_EQ(ring[6].end, input + 4);
}

TEST(EnReadingTokens, PausesAndHyphens) {
    Ring ring;
    const char input[] = "1.5-2";
    pushReadingTokens(ring.context, "one , \xAD two ,", input, 5, TOKEN_NUMBER_SEQUENCE);
    ASSERT_EQ(ring.context.count, 5);
    EXPECT_EQ(text(ring[1].punct), ",");
    EXPECT_EQ(text(ring[1].inputText), "");
    EXPECT_EQ(text(ring[2].punct), "\xAD");
    EXPECT_EQ(ring[2].kind, TOKEN_HYPHEN);
    EXPECT_EQ(text(ring[4].punct), ",");
    EXPECT_EQ(ring[4].end, input + 5);
    // A reading of blanks alone writes no token, even though the input has a length.
    Ring empty;
    pushReadingTokens(empty.context, "   ", input, 5, TOKEN_NUMBER);
    EXPECT_EQ(empty.context.count, 0);
}

TEST(EnReadingTokens, WriteIndexWrapsAfter128) {
    Ring ring;
    ring.context.writeIndex = 120;
    std::string reading;
    for (int i = 0; i < 10; i++)
        reading += "w ";
    const char input[] = "10";
    pushReadingTokens(ring.context, reading.c_str(), input, 2, TOKEN_NUMBER);
    // Ten tokens from slot 120 fill 120 to 127 and then 0 and 1: 120 + 10 - 128 = 2. The count is
    // not wrapped.
    EXPECT_EQ(ring.context.writeIndex, 2);
    EXPECT_EQ(ring.context.count, 10);
    EXPECT_EQ(text(ring[1].word), "w");
}
