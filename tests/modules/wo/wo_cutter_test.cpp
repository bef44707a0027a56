/*
 * Runs Wolof text through the cutter and compares the tokens that come out, written as short
 * strings. Most tests are tables of a text and its expected tokens, sent through the whole module
 * by cut and expectCuts. The tests on a full ring and on an empty window drive the scanner alone
 * through ScanRun, with a chosen number of tokens already pending, to see what is stored and where
 * it stops.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/wo/wo_cut_scanner.h"
#include "modules/wo/wo_cutter.h"
#include "support/cut_tokens.h"
#include "support/module_harness.h"

// Placed at global scope, before the using directive; ScanRun below is instantiated on
// wo_cut_yy_traits.
TESSIVANE_SCANNER(wo_cut_yy, tessivane::WoCutState *)

using namespace tessivane;

namespace {

using Tokens = std::vector<std::string>;

// Each LNGST item as "text KIND", with " [input]" when it carries input text other than its
// text and " eos" for a sentence mark; "|" for a sentence-end SGM item.
Tokens cut(const std::string &text, int interpretAs = 0) {
    // The whole text goes in as one piece of UTF-8. An interpretAs of 0 is ordinary cutting; the
    // say-as test passes 4 to get one token for each character.
    return test::cutSentences<WoCutterModule>({text}, "wo-SN", TESSIVANE_UTF8, interpretAs);
}

struct Case {
    const char *text;
    Tokens tokens;
};

void expectCuts(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        // Adds the text to a failure message, since the table loop would otherwise not tell which
        // case failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cut(c.text), c.tokens);
    }
}

// One scanner run over text with count tokens pending.
using ScanRun = test::CutScannerRun<wo_cut_yy_traits>;

} // namespace

TEST(WoCutter, SentenceWithTimeAndInitials) {
    // A period after an ordinary word closes the sentence before a capital or at the end of the
    // text, and stays plain before a lower-case letter; a run such as ".." closes it even there.
    // After an initial the period is only "maybe", with no "|" behind it, and before a digit it is
    // plain.
    expectCuts({
        {"Ci 12:30 la. A. Ndakaaru dem na.",
         {"Ci _IC_", "12:30 _TIME_", "la _LC_", ". yes", "|", "A _INITIALS_", ". maybe",
          "Ndakaaru _IC_", "dem _LC_", "na _LC_", ". yes", "|"}},
        {"word. next", {"word _LC_", ".", "next _LC_"}},
        {"word.. next", {"word _LC_", ".. yes", "|", "next _LC_"}},
        {"word. Next", {"word _LC_", ". yes", "|", "Next _IC_"}},
        // The character after the period is judged whole: ñ and é are lower-case letters.
        {"dem. \xC3\xB1u", {"dem _LC_", ".", "\xC3\xB1u _LC_"}},
        {"dem. \xC3\xA9", {"dem _LC_", ".", "\xC3\xA9 _LC_"}},
        {"Mme. ak", {"Mme _IC_", ".", "ak _LC_"}},
        {"A. \xC2\xAB"
         "ak",
         {"A _INITIALS_", ". maybe", "\xC2\xAB", "ak _LC_"}},
        {"A. 3", {"A _INITIALS_", ".", "3 _NUMBER_"}},
        {"Waaw!? Dem?", {"Waaw _IC_", "!? yes", "|", "Dem _IC_", "? yes", "|"}},
        {"12:30\xC2\xA1", {"12:30 _TIME_", "\xC2\xA1 yes", "|"}},
    });
}

TEST(WoCutter, NumbersRomanAndOrdinals) {
    // Roman numerals count when written in one case: "ci" and "CI" qualify, "Ci" is a capitalised
    // word. Spaces join digits into one number only for groups of three, so "1 000 000" is a
    // number but "1 2 3" a sequence. A leading zero prevents a decimal: "05,5" splits into "05"
    // and ",5".
    expectCuts({
        {"ci di mi lii mix CI Ci xam",
         {"ci _ROMAN_", "di _ROMAN_", "mi _ROMAN_", "lii _ROMAN_", "mix _ROMAN_", "CI _ROMAN_",
          "Ci _IC_", "xam _LC_"}},
        {"3eel 3eelu 2\xC2\xBA XIVeelu I\xC2\xBA",
         {"3eel _ORDINAL_", "3eelu _ORDINAL_", "2\xC2\xBA _ORDINAL_", "XIVeelu _ROMAN_ORDINAL_",
          "I\xC2\xBA _ROMAN_ORDINAL_"}},
        {"1 000 000,", {"1 000 000 _REAL_NUMBER_", ","}},
        // A no-break space written in UTF-8 is white space, also between digit groups.
        {"1\xC2\xA0"
         "000 ak\xC2\xA0"
         "dem",
         {"1\xC2\xA0"
          "000 _REAL_NUMBER_",
          "ak _LC_", "dem _LC_"}},
        {"12/05/2023 1-2-3 1/2",
         {"12/05/2023 _DATE_", "1-2-3 _NUMBER_SEQUENCE_", "1/2 _NUMBER_SEQUENCE_"}},
        {"3,5,7 1 2 3", {"3,5,7 _NUMBER_SEQUENCE_", "1 2 3 _NUMBER_SEQUENCE_"}},
        {"3,5 ,5 \xC2\xBD 3\xC2\xBD",
         {"3,5 _DECIMAL_", ",5 _DECIMAL_", "\xC2\xBD _DECIMAL_", "3\xC2\xBD _DECIMAL_"}},
        {"05,5", {"05 _NUMBER_", ",5 _DECIMAL_"}},
        {"12ab A4", {"12ab _ALPHANUM_", "A4 _ALPHANUM_"}},
    });
}

TEST(WoCutter, HyphensAndSlashes) {
    // What surrounds the hyphen decides: attached between word and digit it is a token of its own,
    // after a space and against a digit it is the sign of the number, and alone between digits it
    // is a symbol. Two capitalised words joined by it stay one token.
    expectCuts({
        {"word-4", {"word _LC_", "- _HYPHEN_", "4 _NUMBER_"}},
        {"ak -4", {"ak _LC_", "-4 _NUMBER_"}},
        {"5 - 3", {"5 _NUMBER_", "- _SYMBOL_", "3 _NUMBER_"}},
        {"word- next", {"word _LC_", "-", "next _LC_"}},
        {"word - next", {"word _LC_", "-", "next _LC_"}},
        {"word/next", {"word _LC_", "/", "next _LC_"}},
        {"Ndakaaru-Tiwaawon", {"Ndakaaru-Tiwaawon _MC_"}},
    });
}

TEST(WoCutter, AddressesAndInitials) {
    // A period with no space after it is read as part of an address, so "A.B.C.D" falls apart into
    // letters. One more period at the end turns the same letters into initials, and that last
    // period becomes a separate sentence mark.
    expectCuts({
        {"waa.xam/yoon,",
         {"waa _LC_", ". _SYMBOL_URL_", "xam _LC_", "/ _SYMBOL_URL_", "yoon _LC_", ","}},
        {"awa@post.sn", {"awa _LC_", "@ _SYMBOL_URL_", "post _LC_", ". _SYMBOL_URL_", "sn _LC_"}},
        {"A.B.C.D",
         {"A _UC_", ". _SYMBOL_URL_", "B _UC_", ". _SYMBOL_URL_", "C _UC_", ". _SYMBOL_URL_",
          "D _UC_"}},
        {"A.B.C.D.", {"A.B.C.D _INITIALS_", ". yes", "|"}},
        {"J.-P. dem", {"J.-P _INITIALS_", ". maybe", "dem _LC_"}},
        {"l'A.B.C. dem", {"l'A.B.C _INITIALS_", ". maybe", "dem _LC_"}},
        {"a.b. dem", {"a.b _INITIALS_", ". maybe", "dem _LC_"}},
    });
}

TEST(WoCutter, ApostrophesAndOtherCharacters) {
    // Inside a word the curly apostrophe becomes a plain one, and the text as typed is kept as the
    // input; "a'b" needs no input because nothing changed. Standing alone it is left as it is. The
    // literals are split after \x99 because a following "b" would be read as another hexadecimal
    // digit.
    expectCuts({
        {"a\xE2\x80\x99"
         "b",
         {"a'b _LC_ [a\xE2\x80\x99"
          "b]"}},
        {"a\xE2\x80\x99"
         "b\xE2\x80\x99"
         "c",
         {"a'b'c _LC_ [a\xE2\x80\x99"
          "b\xE2\x80\x99"
          "c]"}},
        {"a'b", {"a'b _LC_"}},
        {"a \xE2\x80\x99 b", {"a _LC_", "\xE2\x80\x99", "b _LC_"}},
        // A character no rule knows is one garbage token, whole.
        {"a \xE4\xB8\xAD b \xC3\x9F",
         {"a _LC_", "\xE4\xB8\xAD _GARBAGE_", "b _LC_", "\xC3\x9F _GARBAGE_"}},
        {"a \x80 b", {"a _LC_", "\x80 _GARBAGE_", "b _LC_"}},
    });
}

TEST(WoCutter, CharactersSayAsCutsWholeCharacters) {
    // The two bytes of "ñ" stay together, the space gets a token too, and the final period carries
    // no sentence mark.
    EXPECT_EQ(cut("\xC3\xB1"
                  "a b.",
                  4),
              (Tokens{"\xC3\xB1 _SYMBOL_URL_", "a _SYMBOL_URL_", "  _SYMBOL_URL_", "b _SYMBOL_URL_",
                      ". _SYMBOL_URL_"}));
}

TEST(WoCutter, FullRingLeavesTheRestInPlace) {
    // 120 tokens pending: six of twelve words are stored, the rest waits at the seventh.
    ScanRun run("a b c d e f g h i j k l\n", 120);
    // Result 1 means that the scanner stopped with text left, while a finished run gives 0. The
    // count stops at 120 + 6 = 126, so the sixth word, "f", sits at index 125, and the stop
    // pointer is already past the space before "g".
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.state.context.count, 126);
    ASSERT_NE(run.stoppedAt, nullptr);
    EXPECT_EQ(std::string(run.stoppedAt), "g h i j k l\n");
    EXPECT_STREQ(run.ring[125].word.get(), "f");

    // With 126 pending nothing is stored; the leading white space counts as consumed.
    ScanRun full("  ak dem\n", 126);
    EXPECT_EQ(full.result, 1);
    EXPECT_EQ(full.state.context.count, 126);
    ASSERT_NE(full.stoppedAt, nullptr);
    EXPECT_EQ(std::string(full.stoppedAt), "ak dem\n");

    // Through the module: 140 tokens in one window, nothing lost or doubled.
    std::string text;
    // 70 * 2 = 140 tokens are more than the 126 at which the scanner stops, so a single run cannot
    // deliver them all.
    for (int i = 0; i < 70; i++)
        text += "b,";
    Tokens tokens = cut(text);
    ASSERT_EQ(tokens.size(), 140u);
    for (size_t i = 0; i < tokens.size(); i++)
        EXPECT_EQ(tokens[i], i % 2 ? "," : "b _LC_") << i;
}

TEST(WoCutter, EmptyWindowStoresNothing) {
    // The three pending tokens must survive a run that has nothing to read.
    ScanRun run("", 3);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.state.context.count, 3);
}
