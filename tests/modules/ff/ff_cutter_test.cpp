/*
 * Pins down how the Fula and Swahili cutters split text into tokens, which kind each token gets
 * and where a sentence ends. Most cases send a text through the whole cutter module and compare
 * the resulting items as strings. The window tests run a scanner once over a bare text and read
 * its token ring directly, since a text that stops at the window's end can be cut differently from
 * the same text with more behind it. The ring tests start with tokens already pending to reach the
 * scanner's limit.
 */
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "modules/ff/ff_cut_scanner.h"
#include "modules/ff/ff_cutter.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/sw/sw_cutter.h"
#include "support/cut_tokens.h"

TESSIVANE_SCANNER(ff_cut_yy, tessivane::Utf8CutState *)
TESSIVANE_SCANNER(sw_cut_yy, tessivane::Utf8CutState *)

using namespace tessivane;

namespace {

using Tokens = std::vector<std::string>;

// Each LNGST item as "text KIND", with " [input]" for an input text its text does not start
// with and " eos" for a sentence mark; "|" for a sentence-end SGM item.
Tokens fula(const std::string &text, int interpretAs = 0) {
    // Fula input is UTF-8, so hooked letters and typographic quotes stand in the cases as they
    // are. An interpretAs of 0 leaves the text under ordinary cutting; 4 spells it out.
    return test::cutSentences<FfCutterModule>({text}, "ff-SN", TESSIVANE_UTF8, interpretAs);
}

// Swahili input is cp1252, so its cases write accented letters and signs as single escaped bytes,
// such as \xE9 for é.
Tokens swahili(const std::string &text, int interpretAs = 0) {
    return test::cutSentences<SwCutterModule>({text}, "sw-KE", TESSIVANE_CP1252, interpretAs);
}

struct Case {
    const char *text;
    Tokens tokens;
};

// A function pointer does not carry default arguments, so the 0 for interpretAs has to be passed
// here although fula and swahili both default it.
void expectCuts(Tokens (*cut)(const std::string &, int), const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cut(c.text, 0), c.tokens);
    }
}

// The tokens one scanner run stores over text as it stands, the window ending right after it:
// "text KIND eos" as the cutter's items give them.
template <class Traits> struct WindowRun : test::CutScannerRun<Traits> {
    // A count above zero starts the run with that many tokens already pending in the ring.
    explicit WindowRun(const std::string &text, int count = 0)
        : test::CutScannerRun<Traits>(text, count) {}

    Tokens tokens() const {
        Tokens out;
        // The walk starts at slot 0, so it suits runs that began with an empty ring; the runs with
        // pending tokens compare the count and the stopping point instead. The members need this->
        // because the base class depends on Traits.
        for (int i = 0; i < this->state.context.count; i++) {
            const CutterToken &t = this->ring[i];
            std::string s = t.text() ? t.text() : "";
            // Plain punctuation has a kind without a name and shows its text alone.
            if (const char *name = tokenKindName(t.kind))
                s += std::string(" ") + name;
            // The mark's own word, yes or maybe, is appended, so ". yes" is a full stop that ends
            // a sentence.
            if (t.eos)
                s += std::string(" ") + t.eos.get();
            out.push_back(s);
        }
        return out;
    }
};

using FulaRun = WindowRun<ff_cut_yy_traits>;
using SwahiliRun = WindowRun<sw_cut_yy_traits>;

} // namespace

// Nothing follows these texts, and rules that need to see the next character do not apply. 10:30
// stays a number sequence, while the same text before a space is a time; 2e falls apart into a
// number and a word instead of an ordinal; the last mark becomes a symbol without a sentence mark.
TEST(FfCutter, AtTheWindowsEnd) {
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"Mi yiɗi ɓe. Ɓe ngari!",
         {"Mi _ROMAN_ORDINAL_", "yiɗi _LC_", "ɓe _LC_", ". yes", "Ɓe _IC_", "ngari _LC_",
          "! _SYMBOL_"}},
        {"A.", {"A _INITIALS_", ". _SYMBOL_"}},
        {"10:30", {"10:30 _NUMBER_SEQUENCE_"}},
        {"2e", {"2 _NUMBER_", "e _LC_"}},
    };
    for (const Case &c : cases) {
        FulaRun run(c.text);
        EXPECT_EQ(run.result, 0) << c.text;
        EXPECT_EQ(run.tokens(), c.tokens) << c.text;
    }
}

// What follows a mark decides its strength. After an ordinary word, a single full stop ends the
// sentence before a capital but not before a small letter, while the runs ".." and "?!" end it
// even before a small letter. After initials a full stop before a space is only "maybe" and brings
// no sentence-end item, but before a line break it is "yes". Mr. before a digit gets no mark.
TEST(FfCutter, SentenceMarks) {
    expectCuts(
        fula,
        {
            {"A. B. Nawo", {"A _INITIALS_", ". maybe", "B _INITIALS_", ". maybe", "Nawo _IC_"}},
            {"A.\nko", {"A _INITIALS_", ". yes", "|", "ko _LC_"}},
            {"ko. be", {"ko _LC_", ".", "be _LC_"}},
            {"ko.. be", {"ko _LC_", ".. yes", "|", "be _LC_"}},
            {"ko?! be", {"ko _LC_", "?! yes", "|", "be _LC_"}},
            // The character after the run is decoded whole: ɓ is a small letter, Ɓ a capital.
            {"ko. ɓe", {"ko _LC_", ".", "ɓe _LC_"}},
            {"ko. Ɓe", {"ko _LC_", ". yes", "|", "Ɓe _IC_"}},
            {"ko. “Be", {"ko _LC_", ". yes", "|", "“", "Be _IC_"}},
            {"ko.) ba", {"ko _LC_", ". yes", "|", ")", "ba _LC_"}},
            {"ko ¡ba¡ ko", {"ko _LC_", "¡ _SYMBOL_", "ba _LC_", "¡ yes", "|", "ko _LC_"}},
            {"J.-P. ko", {"J.-P _INITIALS_", ". maybe", "ko _LC_"}},
            {"Ph.D. ko", {"Ph.D _INITIALS_", ". maybe", "ko _LC_"}},
            {"l'A.B.C. ko", {"l'A.B.C _INITIALS_", ". maybe", "ko _LC_"}},
            {"e.g. Ɓ.Ɗ R&K", {"e.g _INITIALS_", ". maybe", "Ɓ.Ɗ _INITIALS_", "R&K _INITIALS_"}},
            {"Mr. 3", {"Mr _INITIALS_", ".", "3 _NUMBER_"}},
        });
}

// A date needs one field that can be a month: 05/13/2020 passes with 05, 13/13/2020 stays a number
// sequence. Likewise 24:00 is not a time. A minus joins its digits only after white space, so "3
// -4" ends in -4 but abc-4 is cut at the hyphen. The literals holding \xC2\xA0 are split because a
// hex escape would go on to swallow the digits after it.
TEST(FfCutter, NumbersDatesAndTimes) {
    expectCuts(
        fula,
        {
            {"05/13/2020 ", {"05/13/2020 _DATE_"}},
            {"13/13/2020 ", {"13/13/2020 _NUMBER_SEQUENCE_"}},
            {"1/2/20 12.5.1999", {"1/2/20 _DATE_", "12.5.1999 _DATE_"}},
            {"10:30 9.30\n24:00", {"10:30 _TIME_", "9.30 _TIME_", "24:00 _NUMBER_SEQUENCE_"}},
            {"1 000 000 ", {"1 000 000 _REAL_NUMBER_"}},
            {"1.000.000 1\xC2\xA0"
             "000,5 ",
             {"1.000.000 _REAL_NUMBER_", "1\xC2\xA0"
                                         "000,5 _REAL_NUMBER_"}},
            {"1,5 ,5 ½", {"1,5 _DECIMAL_", ",5 _DECIMAL_", "½ _DECIMAL_"}},
            {"1.5 1,2,3 3:4 1/2",
             {"1.5 _NUMBER_SEQUENCE_", "1,2,3 _NUMBER_SEQUENCE_", "3:4 _NUMBER_SEQUENCE_",
              "1/2 _NUMBER_SEQUENCE_"}},
            {"12 34 56", {"12 34 56 _NUMBER_SEQUENCE_"}},
            {"3 - 4", {"3 _NUMBER_", "- _SYMBOL_", "4 _NUMBER_"}},
            {"3 -4", {"3 _NUMBER_", "-4 _NUMBER_"}},
            {"abc - d", {"abc _LC_", "-", "d _ROMAN_"}},
            {"abc-4", {"abc _LC_", "- _HYPHEN_", "4 _NUMBER_"}},
            {"2e 1er XIVe 3oñ,",
             {"2e _ORDINAL_", "1er _ALPHANUM_", "XIVe _ROMAN_ORDINAL_", "3oñ _ORDINAL_", ","}},
            {"2e«", {"2e _ORDINAL_", "«"}},
            {"MCMXC x", {"MCMXC _ROMAN_", "x _ROMAN_"}},
            {"5kg A1 B12c", {"5kg _ALPHANUM_", "A1 _ALPHANUM_", "B12c _ALPHANUM_"}},
        });
}

// A typographic apostrophe inside a word becomes a plain one in the token's text, while the item
// keeps the original input, shown in brackets. Spaces matter for signs: the slash in x/y has no
// named kind, but standing alone it is a symbol. A lone x counts as a Roman numeral, y as a
// small-letter word.
TEST(FfCutter, WordsAndCharacters) {
    expectCuts(
        fula,
        {
            {"l’ɓe", {"l'ɓe _LC_ [l’ɓe]"}},
            {"‘‘ko’’", {"‘‘", "ko _LC_", "’’"}},
            {"AB N'DOKO MaKo Bata-Koro O'Nawo",
             {"AB _UC_", "N'DOKO _UC_", "MaKo _MC_", "Bata-Koro _MC_", "O'Nawo _MC_"}},
            {"AB&K", {"AB _UC_", "& _SYMBOL_", "K _UC_"}},
            {"x/y", {"x _ROMAN_", "/", "y _LC_"}},
            {"x / y", {"x _ROMAN_", "/ _SYMBOL_", "y _LC_"}},
            // A character no rule takes is garbage byte by byte; a no-break space is white space.
            {"x–y", {"x _ROMAN_", "\xE2 _GARBAGE_", "\x80 _GARBAGE_", "\x93 _GARBAGE_", "y _LC_"}},
            {"ko\xC2\xA0"
             "be",
             {"ko _LC_", "be _LC_"}},
            {"ko : - -- :-- ...", {"ko _LC_", ":", "-", "--", ":--", "..."}},
        });
}

// Inside an address the dots and the @ become URL symbols, and no dot ends a sentence.
TEST(FfCutter, AddressesAndSpelling) {
    expectCuts(
        fula,
        {
            {"www.ko.sn", {"www _LC_", ". _SYMBOL_URL_", "ko _LC_", ". _SYMBOL_URL_", "sn _LC_"}},
            {"awa@post.sn",
             {"awa _LC_", "@ _SYMBOL_URL_", "post _LC_", ". _SYMBOL_URL_", "sn _LC_"}},
            // The host is measured up to its letters; the digit and "!" still become pieces.
            {"ko.be2! ba",
             {"ko _LC_", ". _SYMBOL_URL_", "be _LC_", "2 _NUMBER_", "! _SYMBOL_URL_", "ba _LC_"}},
        });
    // Spelled out, a character of two bytes is one token.
    EXPECT_EQ(fula("ɓa", 4), (Tokens{"ɓ _SYMBOL_URL_", "a _SYMBOL_URL_"}));
}

// The scanner stops storing once 126 tokens are pending and reports where it stopped, so that the
// caller can empty the ring and go on from there.
TEST(FfCutter, FullRing) {
    // 120 tokens pending: six words are stored, the rest waits at the seventh.
    FulaRun run("a b c d e f g h\n", 120);
    // A result of 1 means that the scanner stopped early; a run that takes its whole text gives 0.
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.state.context.count, 126);
    // Building a std::string from a null pointer is undefined, so the test must stop here if no
    // position was set.
    ASSERT_NE(run.stoppedAt, nullptr);
    EXPECT_EQ(std::string(run.stoppedAt), "g h\n");
    // With 126 pending nothing is stored; the leading white space counts as consumed.
    FulaRun full("  ko be\n", 126);
    EXPECT_EQ(full.result, 1);
    EXPECT_EQ(full.state.context.count, 126);
    ASSERT_NE(full.stoppedAt, nullptr);
    EXPECT_EQ(std::string(full.stoppedAt), "ko be\n");
    // Through the module: 140 tokens in one window, none lost or doubled, in both cutters.
    std::string text;
    // Each "b," gives two tokens, 140 in all, which is more than the 126 the ring takes; the
    // module has to drain it and resume within the same text.
    for (int i = 0; i < 70; i++)
        text += "b,";
    const std::pair<Tokens, const char *> cuts[] = {{fula(text), "b _LC_"},
                                                    {swahili(text), "b _MC_"}};
    for (const auto &[tokens, word] : cuts) {
        // The size is asserted first so that a lost token shows as a wrong count and not as a long
        // list of shifted words.
        ASSERT_EQ(tokens.size(), 140u);
        for (size_t i = 0; i < tokens.size(); i++)
            EXPECT_EQ(tokens[i], i % 2 ? "," : word) << i;
    }
}

TEST(SwCutter, AtTheWindowsEnd) {
    SwahiliRun run("kubwa. Kesho!");
    EXPECT_EQ(run.tokens(), (Tokens{"kubwa _MC_", ". yes", "Kesho _MC_", "! _SYMBOL_"}));
    // With nothing behind it the date is only a number sequence; the same text before a space is
    // cut as a date further down.
    SwahiliRun date("12/05/12");
    EXPECT_EQ(date.tokens(), (Tokens{"12/05/12 _NUMBER_SEQUENCE_"}));
}

// Words get the one kind _MC_ whatever their case, unlike the Fula kinds for small, capital and
// mixed. The byte \x92, the cp1252 apostrophe, turns into a plain one, and \xE9 after a full stop
// counts as a small letter, so no sentence ends there.
TEST(SwCutter, WordsAndSentences) {
    expectCuts(
        swahili,
        {
            {"Watu 2wa walikuja. Kesho",
             {"Watu _MC_", "2wa _NUMBER_", "walikuja _MC_", ". yes", "|", "Kesho _MC_"}},
            {"A. B. Kesho", {"A _INITIALS_", ". maybe", "B _INITIALS_", ". maybe", "Kesho _MC_"}},
            {"ng'ombe KUBWA kubwa Kubwa kuBwa",
             {"ng'ombe _MC_", "KUBWA _MC_", "kubwa _MC_", "Kubwa _MC_", "kuBwa _MC_"}},
            {"Ng\x92ombe", {"Ng'ombe _MC_ [Ng\x92ombe]"}},
            {"\x8A", {"\x8A _GARBAGE_"}},
            {"ka'a ka\xB4 wa", {"ka'a _MC_", "ka\xB4 _MC_", "wa _MC_"}},
            {"habari. \xE9sa", {"habari _MC_", ".", "\xE9sa _MC_"}},
            {"ko?\xA1 ba", {"ko _MC_", "?\xA1 yes", "|", "ba _MC_"}},
        });
}

// Three digits after a dot make a thousands group: 6.420 is a real number, 6.42 a decimal. A comma
// alone gives a number sequence, as in 1,500, yet it can close a grouped number, as in 1 000,5.
// Swahili takes 10.30 as a decimal where Fula takes 9.30 as a time. In 300 123456 the second group
// has six digits, so the two do not join into a real number.
TEST(SwCutter, NumbersDatesAndRomans) {
    expectCuts(
        swahili,
        {
            {"12/05/12 ", {"12/05/12 _DATE_"}},
            {"1/2/2020 31.12.1999 2020-1-31 ",
             {"1/2/2020 _DATE_", "31.12.1999 _DATE_", "2020-1-31 _DATE_"}},
            {"10:30 10.30 ", {"10:30 _TIME_", "10.30 _DECIMAL_"}},
            {"1.5 .5 \xBD 6.42 ",
             {"1.5 _DECIMAL_", ".5 _DECIMAL_", "\xBD _DECIMAL_", "6.42 _DECIMAL_"}},
            {"1,500 3,4 1.2.3",
             {"1,500 _NUMBER_SEQUENCE_", "3,4 _NUMBER_SEQUENCE_", "1.2.3 _NUMBER_SEQUENCE_"}},
            {"1 000,5 1.000 6.420 ",
             {"1 000,5 _REAL_NUMBER_", "1.000 _REAL_NUMBER_", "6.420 _REAL_NUMBER_"}},
            {"0712 345678 ", {"0712 345678 _NUMBER_SEQUENCE_"}},
            {"300 123456 ", {"300 123456 _NUMBER_SEQUENCE_"}},
            {"1a 1\xAA 12\xBA 5kg 3mi 10m ",
             {"1a _ORDINAL_", "1\xAA _ORDINAL_", "12\xBA _ORDINAL_", "5kg _ALPHANUM_",
              "3mi _NUMBER_", "10m _NUMBER_"}},
            {"XIX xix XIXwa Ia ",
             {"XIX _ROMAN_UC_", "xix _ROMAN_LC_", "XIXwa _ROMAN_UC_", "Ia _ROMAN_ORDINAL_"}},
            {"5 - 3 kesho-4",
             {"5 _NUMBER_", "- _SYMBOL_", "3 _NUMBER_", "kesho _MC_", "- _HYPHEN_", "4 _NUMBER_"}},
            {"A1 www.habari.co.ke",
             {"A1 _ALPHANUM_", "www _LC_", ". _SYMBOL_URL_", "habari _LC_", ". _SYMBOL_URL_",
              "co _LC_", ". _SYMBOL_URL_", "ke _LC_"}},
        });
    EXPECT_EQ(swahili("ab", 4), (Tokens{"a _SYMBOL_URL_", "b _SYMBOL_URL_"}));
}
