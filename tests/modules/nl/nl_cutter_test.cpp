/*
 * Checks how Dutch CP1252 text is split into tokens and which kind each token gets. Most cases
 * pair an input text with its expected tokens written as strings; the cutter module runs over the
 * text and the two lists are compared whole, so a missing, extra or reordered token fails. The
 * last test uses input too long for one run of the cutter.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/nl/nl_cutter.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/token_kinds.h"
#include "support/cut_tokens.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

using Tokens = std::vector<std::string>;

// Each LNGST item as "text KIND", with " [input]" when it carries input text other than its
// text and " eos" for a sentence mark; "|" for a sentence-end SGM item.
Tokens cut(const std::vector<std::string> &texts, int interpretAs = 0) {
    return test::cutSentences<NlCutterModule>(texts, "nl-NL", TESSIVANE_CP1252, interpretAs);
}

Tokens cut(const std::string &text, int interpretAs = 0) {
    return cut(std::vector<std::string>{text}, interpretAs);
}

struct Case {
    const char *text;
    Tokens tokens;
};

void expectCuts(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        // Adds the input text to a failure message, since the comparison itself shows only tokens.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cut(c.text), c.tokens);
    }
}

} // namespace

// Inside a word the typographic apostrophe becomes a plain one and the original is kept as input
// text; standing alone between spaces it stays the byte 0x92.
TEST(NlCutter, ApostrophesAndQuotes) {
    expectCuts({
        {"zo\x92n", {"zo'n _LC_ [zo\x92n]"}},
        {"zo'n", {"zo'n _LC_"}},
        {"a \x92 b", {"a _LC_", "\x92", "b _LC_"}},
        {"Zo'n", {"Zo'n _IC_"}},
        {"'s morgens", {"'s _LC_", "morgens _LC_"}},
        {"'S-Hertogenbosch", {"'S _UC_", "- _HYPHEN_", "Hertogenbosch _IC_"}},
        {"'NS reist", {"'NS _UC_", "reist _LC_"}},
    });
}

// The kind depends on the whole shape: 12:30 is a time, but a second colon makes 12:30:45 a number
// sequence. De has the shape of XIXe, a Roman numeral with an e, and so comes out as an ordinal
// even in "De man".
TEST(NlCutter, TimesAndNumbers) {
    expectCuts({
        {"Om 12:30 uur", {"Om _IC_", "12:30 _TIME_", "uur _LC_"}},
        {"12.30 u. en", {"12.30 _TIME_", "u _LC_", ".", "en _LC_"}},
        {"12h30 9h 23 h", {"12h30 _TIME_", "9h _TIME_", "23 h _TIME_"}},
        {"12:30:45", {"12:30:45 _NUMBER_SEQUENCE_"}},
        {"1.250,50 euro", {"1.250,50 _REAL_NUMBER_", "euro _LC_"}},
        {"1 000 000 mensen", {"1 000 000 _REAL_NUMBER_", "mensen _LC_"}},
        {"3,5 \xBD 1\xBD", {"3,5 _DECIMAL_", "\xBD _DECIMAL_", "1\xBD _DECIMAL_"}},
        {"-5", {"-5 _NUMBER_"}},
        {"3-4-2017 020-1234567", {"3-4-2017 _NUMBER_SEQUENCE_", "020-1234567 _NUMBER_SEQUENCE_"}},
        {"1,2,3", {"1,2,3 _NUMBER_SEQUENCE_"}},
        {"06 12 34 56 78", {"06 12 34 56 78 _NUMBER_SEQUENCE_"}},
        {"1e 2de 20ste", {"1e _ORDINAL_", "2de _ORDINAL_", "20ste _ORDINAL_"}},
        {"XIXe eeuw", {"XIXe _ROMAN_ORDINAL_", "eeuw _LC_"}},
        {"De man", {"De _ROMAN_ORDINAL_", "man _LC_"}},
        {"mix cm mm iv ML",
         {"mix _ROMAN_", "cm _ROMAN_", "mm _ROMAN_", "iv _ROMAN_", "ML _ROMAN_"}},
        {"12ab A4", {"12ab _ALPHANUM_", "A4 _ALPHANUM_"}},
    });
}

// A hyphen between letters can stay inside one token, as in zee-egel, while the one after the
// digit splits 5-jarig into three.
TEST(NlCutter, HyphensAndWords) {
    expectCuts({
        {"10 - 5", {"10 _NUMBER_", "- _SYMBOL_", "5 _NUMBER_"}},
        {"5-jarig", {"5 _NUMBER_", "- _HYPHEN_", "jarig _LC_"}},
        {"voor- en achterkant", {"voor _LC_", "-", "en _LC_", "achterkant _LC_"}},
        {"zee-egel", {"zee-egel _LC_"}},
        {"Noord-Holland NOORD-HOLLAND", {"Noord-Holland _MC_", "NOORD-HOLLAND _UC_"}},
        {"a \x96 b \x85", {"a _LC_", "\x96 _GARBAGE_", "b _LC_", "\x85"}},
    });
}

// The period after initials is only a maybe when a word follows. A number after it leaves it
// unmarked, as in "R. 3", and at the end of the text it is a yes followed by the sentence-end
// item.
TEST(NlCutter, InitialsAndSentenceEnds) {
    expectCuts({
        {"J. Jansen", {"J _INITIALS_", ". maybe", "Jansen _IC_"}},
        {"J.P. Jansen", {"J.P _INITIALS_", ". maybe", "Jansen _IC_"}},
        {"Hoofdstuk V.", {"Hoofdstuk _IC_", "V _INITIALS_", ". yes", "|"}},
        {"R. 3", {"R _INITIALS_", ".", "3 _NUMBER_"}},
        {"d.w.z. dat", {"d.w.z _INITIALS_", ". maybe", "dat _LC_"}},
        {"AT&T en H&M", {"AT _UC_", "& _SYMBOL_", "T _UC_", "en _LC_", "H&M _INITIALS_"}},
        {"ca. tien", {"ca _LC_", ".", "tien _LC_"}},
        {"Zeg ja. Nee!! Wat?",
         {"Zeg _IC_", "ja _LC_", ". yes", "|", "Nee _IC_", "!! yes", "|", "Wat _IC_", "? yes",
          "|"}},
        // The line feed the base appends at the end makes the last period a sentence end.
        {"Dit is het einde.", {"Dit _IC_", "is _LC_", "het _LC_", "einde _LC_", ". yes", "|"}},
    });
}

TEST(NlCutter, AddressesAndSpelling) {
    expectCuts({
        {"zie www.tessivane.nl/nieuws nu",
         {"zie _LC_", "www _LC_", ". _SYMBOL_URL_", "tessivane _LC_", ". _SYMBOL_URL_", "nl _LC_",
          "/ _SYMBOL_URL_", "nieuws _LC_", "nu _LC_"}},
        {"jan@post.nl", {"jan _LC_", "@ _SYMBOL_URL_", "post _LC_", ". _SYMBOL_URL_", "nl _LC_"}},
    });
    // With 4 as interpretAs each character is a token of its own, the space included, so four
    // characters give four tokens.
    EXPECT_EQ(cut("a b.", 4),
              (Tokens{"a _SYMBOL_URL_", "  _SYMBOL_URL_", "b _SYMBOL_URL_", ". _SYMBOL_URL_"}));
}

TEST(NlCutter, FullRingMovesTheRestToTheNextRun) {
    // 140 tokens in one window: the 127th is due while 126 are pending, so it and the rest are
    // cut by the next run, with nothing lost or doubled.
    std::string text;
    for (int i = 0; i < 70; i++)
        text += "b,";
    Tokens tokens = cut(text);
    ASSERT_EQ(tokens.size(), 140u);
    // Commas belong at the odd places, so a token lost or doubled between the runs would shift the
    // pattern.
    for (size_t i = 0; i < tokens.size(); i++)
        EXPECT_EQ(tokens[i], i % 2 ? "," : "b _LC_") << i;
    // Initials cut as the 126th token still make the period that opens the next run a "maybe".
    std::string initials;
    // The 62 pairs give 124 tokens, b is the 125th and J the 126th, at index 125. The period and
    // Jansen are left for the next run, which makes 128 in all.
    for (int i = 0; i < 62; i++)
        initials += "b,";
    tokens = cut(initials + "b J. Jansen");
    ASSERT_EQ(tokens.size(), 128u);
    EXPECT_EQ(tokens[125], "J _INITIALS_");
    EXPECT_EQ(tokens[126], ". maybe");
    EXPECT_EQ(tokens[127], "Jansen _IC_");
}
