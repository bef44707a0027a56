/*
 * Checks how cp1256 Arabic text is cut into words, numbers, dates, symbols and sentence ends. Most
 * tests are tables of UTF-8 cases: expectCuts converts text and expected tokens alike, runs the
 * cutter module over the text and compares the token strings. The last test also drives the
 * scanner directly, to see where it stops when its ring is nearly full.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/ar/ar_cut_scanner.h"
#include "modules/ar/ar_cutter.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner_driver.h"
#include "support/cp1256_text.h"
#include "support/cut_tokens.h"
#include "support/module_harness.h"

TESSIVANE_SCANNER(ar_cut_yy, tessivane::ArCutState *)

using namespace tessivane;
using test::cp1256;

namespace {

using Tokens = std::vector<std::string>;

// Each LNGST word of the cp1256 text as "text KIND", with " eos" for a sentence mark; "|" for
// a sentence-end SGM item. Brackets are left out.
Tokens cut(const std::string &text, int interpretAs = 0) {
    return test::cutSentences<ArCutterModule>({text}, "ar-SA", TESSIVANE_CP1256, interpretAs,
                                              false);
}

struct Case {
    const char *text; // UTF-8, cut as cp1256
    // A token's own trailing blank is kept before the blank that separates its kind, which is why
    // some entries show two blanks in a row.
    Tokens tokens;    // likewise
};

void expectCuts(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Tokens expected;
        // The kind names and "|" are plain ASCII, so the conversion changes only the text part of
        // a token.
        for (const std::string &t : c.tokens)
            expected.push_back(cp1256(t));
        EXPECT_EQ(cut(cp1256(c.text)), expected);
    }
}

} // namespace

// Shadda is F8 and the vowel after it F3. The second text has a shadda with no vowel, which must
// stay in place before the blank.
TEST(ArText, StoredOrderPutsTheShaddaBeforeItsVowel) {
    EXPECT_EQ(cp1256("كُنَّ"), "\xDF\xF5\xE4\xF8\xF3");
    EXPECT_EQ(cp1256("مّ a"), "\xE3\xF8 a");
}

// A mark before a closing bracket or quote is only "maybe" and gives no "|". Three dots end
// nothing, while two do. In "U.S.A." the inner dots are symbols and just the last one ends the
// sentence.
TEST(ArCutter, WordsAndSentenceEnds) {
    expectCuts({
        {"كتب الولد الدرس.", {"كتب", "الولد", "الدرس", ". yes", "|"}},
        {"(نعم.)", {"(", "نعم", ". maybe", ")"}},
        {"نعم!» لا", {"نعم", "! maybe", "»", "لا"}},
        {"لا... نعم.. لا", {"لا", "...", "نعم", ".. yes", "|", "لا"}},
        {"U.S.A. لا", {"U", ". _SYMBOL_", "S", ". _SYMBOL_", "A", ". yes", "|", "لا"}},
        {"مرحبا-عالم", {"مرحبا", "- _HYPHEN_", "عالم"}},
        {"مرحباabc", {"مرحبا", "abc _MC_"}},
        {"مرحبا2ab", {"مرحبا2 _ALPHANUM_", "ab _MC_"}},
        {"a \u200F \u06AF", {"a", "\u200F _GARBAGE_", "\u06AF _GARBAGE_"}},
    });
}

// A bare time needs a blank after it and takes that blank into the token; before a quote, 12:30 is
// only a number sequence. Values out of range fall back the same way: hour 24, second 62, day 32,
// month 13. An era letter after the year makes a date without a trailing blank.
TEST(ArCutter, DatesAndTimes) {
    expectCuts({
        {"12:30 سا", {"12:30 سا _TIME_"}},
        {"12:30 ", {"12:30  _TIME_"}},
        {"12:30   لا", {"12:30   _TIME_", "لا"}},
        {"12:30«", {"12:30 _NUMBER_SEQUENCE_", "«"}},
        {"24:00 9:5", {"24:00 _NUMBER_SEQUENCE_", "9:5 _NUMBER_SEQUENCE_"}},
        {"10:00:02 ", {"10:00:02  _TIME_"}},
        {"10:00:62 ", {"10:00:62 _NUMBER_SEQUENCE_"}},
        {"10:00:02:03 ", {"10:00:02:03 _NUMBER_SEQUENCE_"}},
        {"10سا و 15 د.", {"10سا و 15 د _TIME_", ". yes", "|"}},
        {"1/2/2010 ", {"1/2/2010 _DATE_"}},
        {"1/2/2010«", {"1/2/2010 _NUMBER_SEQUENCE_", "«"}},
        {"1-2-2010م 1.2.2010 هـ", {"1-2-2010م _DATE_", "1.2.2010 هـ _DATE_"}},
        {"1-2-2010", {"1-2-2010 _NUMBER_SEQUENCE_"}},
        {"32/12/2010 1/13/2010 1/2/20100",
         {"32/12/2010 _NUMBER_SEQUENCE_", "1/13/2010 _NUMBER_SEQUENCE_",
          "1/2/20100 _NUMBER_SEQUENCE_"}},
    });
}

// Blanks join digits only in certain shapes: "1 000 000" is one number by its groups of three, "1
// 2 3" is a sequence, but "12 34" is two numbers. Likewise "5-6" is one token and "5 - 6" three.
TEST(ArCutter, Numbers) {
    expectCuts({
        {"1 000 000", {"1 000 000 _REAL_NUMBER_"}},
        {"1 000,5 1.000,25", {"1 000,5 _REAL_NUMBER_", "1.000,25 _REAL_NUMBER_"}},
        {"1.5000 12,5 ½", {"1.5000 _DECIMAL_", "12,5 _DECIMAL_", "½ _DECIMAL_"}},
        {"1 2 3", {"1 2 3 _NUMBER_SEQUENCE_"}},
        {"12 34", {"12 _NUMBER_", "34 _NUMBER_"}},
        {"00,5", {"00 _NUMBER_", ",5 _DECIMAL_"}},
        {"-5", {"-5 _NUMBER_"}},
        {"5 - 6", {"5 _NUMBER_", "- _SYMBOL_", "6 _NUMBER_"}},
        {"5-6 1,5-2,5", {"5-6 _NUMBER_SEQUENCE_", "1,5-2,5 _NUMBER_SEQUENCE_"}},
        {"ال5 ال 12", {"ال5 _ORDINAL_", "ال 12 _ORDINAL_"}},
        {"و5 مرحبا123", {"و5 _ALPHANUM_", "مرحبا123 _ALPHANUM_"}},
        {"123مرحبا 2010م", {"123مرحبا _ALPHANUM_", "2010م _ALPHANUM_"}},
        {"2010 م", {"2010 _NUMBER_", "م"}},
    });
}

// Roman numerals must be well formed and of one case, so IIII and Mc are ordinary Latin words. A
// leading digit may belong to a chat word, as in 2ab, but 4ab and 2a are split after the digit.
TEST(ArCutter, LatinAndChatWords) {
    expectCuts({
        {"XIV mcm x", {"XIV _ROMAN_", "mcm _ROMAN_", "x _ROMAN_"}},
        {"IIII Mc hello", {"IIII _MC_", "Mc _MC_", "hello _MC_"}},
        {"a h\xC3\xA9llo", {"a", "h\xC3\xA9llo"}},
        {"mar7aba 3arabi 2ab 2'ab", {"mar7aba _MC_", "3arabi _MC_", "2ab _MC_", "2'ab _MC_"}},
        {"2a", {"2 _NUMBER_", "a"}},
        {"A4 4ab", {"A", "4 _NUMBER_", "4 _NUMBER_", "ab _MC_"}},
        {"a-b", {"a-b _MC_"}},
    });
}

// Mode 4 makes the blank a token too, so "ab c" gives four symbols.
TEST(ArCutter, CharactersSayAsCutsEachByte) {
    EXPECT_EQ(cut("ab c", 4), (Tokens{"a _SYMBOL_", "b _SYMBOL_", "  _SYMBOL_", "c _SYMBOL_"}));
}

TEST(ArCutter, FullRingMovesTheRestToTheNextRun) {
    // 140 tokens in one window: the 127th is due while 126 are pending, so it and the rest are
    // cut by the next run, with nothing lost or doubled.
    const std::string word = cp1256("ب");
    std::string text;
    for (int i = 0; i < 70; i++)
        text += word + ",";
    Tokens tokens = cut(text);
    // An ASSERT, since the loop below relies on the count: 70 words, each with a comma, put words
    // at even places and commas at odd ones.
    ASSERT_EQ(tokens.size(), 140u);
    for (size_t i = 0; i < tokens.size(); i++)
        EXPECT_EQ(tokens[i], i % 2 ? "," : word) << i;

    // One run over a ring holding 125 tokens stores one more and stops at the next match.
    test::CutScannerRun<ar_cut_yy_traits> run("ab cd ef", 125);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.state.context.count, 126);
    // "ab" filled place 126; "cd" was matched but not stored, so the scanner stops at its first
    // letter and the next run can begin there.
    EXPECT_EQ(std::string(run.stoppedAt), "cd ef");
}
