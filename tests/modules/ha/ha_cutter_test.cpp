#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "modules/dje/dje_cutter.h"
#include "modules/ha/ha_cutter.h"
#include "modules/polyglot/token_kinds.h"
#include "support/cut_tokens.h"
#include "support/module_harness.h"

TESSIVANE_SCANNER(ha_cut_yy, tessivane::Utf8CutState *)

using namespace tessivane;

namespace {

using Tokens = std::vector<std::string>;

// Each LNGST item as "text KIND", with " [input]" for input text other than its text and the
// sentence mark; "|" for a sentence-end SGM item. Both languages cut the same way.
Tokens cutHausa(const std::string &text, int interpretAs = 0) {
    return test::cutSentences<HaCutterModule>({text}, "ha-NG", TESSIVANE_UTF8, interpretAs);
}
Tokens cutZarma(const std::string &text, int interpretAs = 0) {
    return test::cutSentences<DjeCutterModule>({text}, "dje-NE", TESSIVANE_UTF8, interpretAs);
}

struct Case {
    const char *text;
    Tokens tokens;
};

void expectBoth(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cutHausa(c.text), c.tokens);
        EXPECT_EQ(cutZarma(c.text), c.tokens);
    }
}

} // namespace

TEST(HaCutter, SentenceEndsAndInitials) {
    expectBoth({
        {"Sannu. Ina kwana? Ya yi kyau.\n",
         {"Sannu _IC_", ". yes", "|", "Ina _IC_", "kwana _LC_", "? yes", "|", "Ya _IC_", "yi _LC_",
          "kyau _LC_", ". yes", "|"}},
        {"zo. shi", {"zo _LC_", ".", "shi _LC_"}},
        {"U.S.A. Sannu", {"U.S.A _INITIALS_", ". maybe", "Sannu _IC_"}},
        {"A.B. wani", {"A.B _INITIALS_", ". maybe", "wani _LC_"}},
        {"Dr. Gida", {"Dr _INITIALS_", ". maybe", "Gida _IC_"}},
        {"zo.. shi", {"zo _LC_", ".. yes", "|", "shi _LC_"}},
        {"zo... shi", {"zo _LC_", "...", "shi _LC_"}},
        // The character after the period is judged whole: ŋ is lower case, “ no letter.
        {"zo. \xC5\x8B"
         "a",
         {"zo _LC_", ".",
          "\xC5\x8B"
          "a _LC_"}},
        {"zo. \xE2\x80\x9C"
         "a",
         {"zo _LC_", ". yes", "|", "\xE2\x80\x9C", "a _LC_"}},
        {"J.-P. A&B", {"J.-P _INITIALS_", ". maybe", "A&B _INITIALS_"}},
        {"l'A.B. e.g. wani",
         {"l'A.B _INITIALS_", ". maybe", "e.g _INITIALS_", ". maybe", "wani _LC_"}},
    });
}

TEST(HaCutter, NumbersDatesAndTimes) {
    expectBoth({
        {"12:30, 1.22 1.222 1.2222 24.00",
         {"12:30 _TIME_", ",", "1.22 _TIME_", "1.222 _REAL_NUMBER_", "1.2222 _NUMBER_SEQUENCE_",
          "24.00 _NUMBER_SEQUENCE_"}},
        {"31/12/1999 12/31/1999 13/31/1999 1-1-00 29.2.2000",
         {"31/12/1999 _DATE_", "12/31/1999 _DATE_", "13/31/1999 _NUMBER_SEQUENCE_", "1-1-00 _DATE_",
          "29.2.2000 _DATE_"}},
        {"1,5 1,5,6 1 000,50 -4",
         {"1,5 _DECIMAL_", "1,5,6 _NUMBER_SEQUENCE_", "1 000,50 _REAL_NUMBER_", "-4 _NUMBER_"}},
        {"abc-4 5 - 3",
         {"abc _LC_", "- _HYPHEN_", "4 _NUMBER_", "5 _NUMBER_", "- _SYMBOL_", "3 _NUMBER_"}},
        {"a - b", {"a _LC_", "-", "b _LC_"}},
        {"1 2 3, 1,000,000 \xC2\xBD 1\xC2\xBD",
         {"1 2 3 _NUMBER_SEQUENCE_", ",", "1,000,000 _NUMBER_SEQUENCE_", "\xC2\xBD _DECIMAL_",
          "1\xC2\xBD _DECIMAL_"}},
        {"1\xC2\xBA 12\xC2\xAA, 12a 1AB",
         {"1\xC2\xBA _ORDINAL_", "12\xC2\xAA _ORDINAL_", ",", "12a _ALPHANUM_", "1AB _ALPHANUM_"}},
        {"MMMM MMMMM IV mcmxc IIII",
         {"MMMM _ROMAN_", "MMMMM _UC_", "IV _ROMAN_", "mcmxc _ROMAN_", "IIII _UC_"}},
        {"I\xC2\xBA XIV\xC2\xBA ", {"I\xC2\xBA _ROMAN_ORDINAL_", "XIV\xC2\xBA _ROMAN_ORDINAL_"}},
        // The ordinal sign after a small Roman numeral is no letter: one garbage token, whole.
        {"i\xC2\xBA ", {"i _ROMAN_", "\xC2\xBA _GARBAGE_"}},
    });
}

TEST(HaCutter, WordsAddressesAndCharacters) {
    expectBoth({
        {"KASAR A-B abc-def-ghi Abc-def kAsar Abc-Def a1",
         {"KASAR _UC_", "A-B _UC_", "abc-def-ghi _LC_", "Abc-def _IC_", "kAsar _MC_",
          "Abc-Def _MC_", "a1 _ALPHANUM_"}},
        {"a.b x.y/z",
         {"a _LC_", ". _SYMBOL_URL_", "b _LC_", "x _LC_", ". _SYMBOL_URL_", "y _LC_",
          "/ _SYMBOL_URL_", "z _LC_"}},
        {"a.b.", {"a.b _INITIALS_", ". yes", "|"}},
        {"sani@mail.ng", {"sani _LC_", "@ _SYMBOL_URL_", "mail _LC_", ". _SYMBOL_URL_", "ng _LC_"}},
        {"a\xE2\x80\x99"
         "b \xE2\x80\x99",
         {"a'b _LC_ [a\xE2\x80\x99"
          "b]",
          "\xE2\x80\x99"}},
        // An em dash is one garbage token, whole; a no-break space is a blank.
        {"a\xE2\x80\x94"
         "b a\xC2\xA0"
         "b",
         {"a _LC_", "\xE2\x80\x94 _GARBAGE_", "b _LC_", "a _LC_", "b _LC_"}},
        {"-- :- \"y\" ``", {"--", ":-", "\"", "y _LC_", "\"", "``"}},
    });
    // Spelling: every character but a line feed is one piece, then the main rules cut the rest.
    const Tokens spelled{"a _SYMBOL_URL_", "b _SYMBOL_URL_",        "  _SYMBOL_URL_",
                         "c _SYMBOL_URL_", "\xC9\x93 _SYMBOL_URL_", "ab _LC_"};
    EXPECT_EQ(cutHausa("ab c\xC9\x93\nab", 4), spelled);
    EXPECT_EQ(cutZarma("ab c\xC9\x93\nab", 4), spelled);
}

TEST(HaCutter, EachLanguageKeepsItsOwnLetters) {
    // Hausa: hooked letters, ɽ and a macron; Zarma: ŋ, ɲ, carons and the tilde below.
    EXPECT_EQ(cutHausa("\xC6\x98"
                       "asar \xC9\x93"
                       "a\xC9\xBD"
                       "a \xC4\x81"
                       "a\xCC\x80"),
              (Tokens{"\xC6\x98"
                      "asar _IC_",
                      "\xC9\x93"
                      "a\xC9\xBD"
                      "a _LC_",
                      "\xC4\x81"
                      "a\xCC\x80 _LC_"}));
    EXPECT_EQ(cutZarma("\xC9\xB2"
                       "a\xC5\x8B"
                       " \xC7\x8E"
                       "a\xCC\xB0"
                       " \xC9\x93"),
              (Tokens{"\xC9\xB2"
                      "a\xC5\x8B _LC_",
                      "\xC7\x8E"
                      "a\xCC\xB0 _LC_",
                      "\xC9\x93 _GARBAGE_"}));
    EXPECT_EQ(cutHausa("a\xCC\xB0"), (Tokens{"a _LC_", "\xCC\xB0 _GARBAGE_"}));
}

// Hausa writes its palatalised glide 'y with an apostrophe at a word's start as inside it, so a
// word may open with it (the typographic apostrophe too); a lone apostrophe before another letter
// stays a mark, and Zarma, which has no such letter, keeps the apostrophe apart.
TEST(HaCutter, HausaWordsMayOpenWithTheApostropheLetter) {
    EXPECT_EQ(cutHausa("'ya 'ya'ya \xE2\x80\x99yan 'Yar 'YAR 'Y 'a"),
              (Tokens{"'ya _LC_", "'ya'ya _LC_", "'yan _LC_ [\xE2\x80\x99yan]", "'Yar _IC_",
                      "'YAR _UC_", "'Y _UC_", "'", "a _LC_"}));
    EXPECT_EQ(cutZarma("'ya"), (Tokens{"'", "ya _LC_"}));
}

TEST(HaCutter, ATimeNeedsADelimiter) {
    // At the very end of the window nothing follows 12:30: a number sequence.
    test::CutScannerRun<ha_cut_yy_traits> run("12:30", 0);
    EXPECT_EQ(run.result, 0);
    ASSERT_EQ(run.state.context.count, 1);
    EXPECT_STREQ(run.ring[0].word.get(), "12:30");
    EXPECT_EQ(run.ring[0].kind, uint32_t(TOKEN_NUMBER_SEQUENCE));
}

TEST(HaCutter, FullRingLeavesTheRestInPlace) {
    // 150 commas and an empty ring: 126 are stored, 24 wait at the front of the window.
    test::CutScannerRun<ha_cut_yy_traits> run(std::string(150, ','), 0);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.state.context.count, 126);
    ASSERT_NE(run.stoppedAt, nullptr);
    EXPECT_EQ(std::string(run.stoppedAt), std::string(24, ','));

    // Through the module nothing is lost or doubled.
    std::string text;
    for (int i = 0; i < 70; i++)
        text += "b,";
    const Tokens tokens = cutHausa(text);
    ASSERT_EQ(tokens.size(), 140u);
    for (size_t i = 0; i < tokens.size(); i++)
        EXPECT_EQ(tokens[i], i % 2 ? "," : "b _LC_") << i;
}
