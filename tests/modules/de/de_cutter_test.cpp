/*
 * Cuts German text into tokens and compares the spoken words, their kinds and the sentence marks,
 * each item written as one string. Most tests run the whole module through one helper, and a
 * second helper drops the bracket items where only the words matter. The ring tests go below the
 * module: they start the scanner with a given number of tokens already held, or search a
 * hand-filled ring backwards. Text is in single bytes, so \x80 is the euro sign and \xFC is ü.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/de/de_cut_scanner.h"
#include "modules/de/de_cutter.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"
#include "support/cut_tokens.h"
#include "support/module_harness.h"

TESSIVANE_SCANNER(de_cut_yy, tessivane::DeCutState *)

using namespace tessivane;

namespace {

using test::Tokens;

// Each LNGST item as "text KIND" (a bracket item as its bracket), with " [input]" when its input
// text differs and " eos" when it carries a sentence mark.
Tokens cut(const std::string &text, int interpretAs = 0, std::string *trace = nullptr,
           bool withInput = false) {
    // With interpretAs 0 text gets its ordinary reading; the tests pass 3 to keep the minus of
    // "-5" as a hyphen and 4 to have the text spelled.
    return test::cutTokens<DeCutterModule>(text, "de-DE", interpretAs, trace, withInput);
}

// For readings whose brackets are not under test. A plain cut() compares them too, so there a
// stray bracket fails the test.
Tokens words(const Tokens &tokens) {
    return test::withoutBrackets(tokens);
}

} // namespace

TEST(DeCutter, TitlesNeedACapitalisedName) {
    EXPECT_EQ(cut("Dr. Meier", 0, nullptr, true), (Tokens{"Doktor _TITLE_ [Dr.]", "Meier _IC_"}));
    EXPECT_EQ(cut("Frl. M\xFCller", 0, nullptr, true),
              (Tokens{"Fr\xE4ulein _TITLE_ [Frl.]", "M\xFCller _IC_"}));
    EXPECT_EQ(cut("Prof. Dr. Xaver"),
              (Tokens{"Professor _TITLE_", "Doktor _TITLE_", "Xaver _IC_"}));
    // Before a lower-case word the title is not expanded: the letters stay a consonant cluster and
    // the full stop becomes a token of its own.
    EXPECT_EQ(cut("Dr. meier"), (Tokens{"Dr _CONSONANTS_", ".", "meier _LC_"}));
}

// The kind stands on the first word of a reading only: "3,5 kg" marks "dr^ei" as the decimal,
// leaves "komma" and "f^ünf" bare, and the unit then opens a reading of its own.
TEST(DeCutter, UnitsAfterNumbers) {
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"3,5 kg", {"dr^ei _DECIMAL_", "komma", "f^\xFCnf", "kilogramm _UNIT_"}},
        {"2,5 t", {"zw^ei _DECIMAL_", "komma", "f^\xFCnf", "tonnen _UNIT_"}},
        {"3,5 std", {"dr^ei _DECIMAL_", "komma", "f^\xFCnf", "stunden _UNIT_"}},
        // Every unit follows an integer; the singular follows exactly 1.
        {"5 kg", {"f^\xFCnf _NUMBER_", "kilogramm _UNIT_"}},
        {"1 t", {"^eins _NUMBER_", "tonne _UNIT_"}},
        {"2 h", {"zw^ei _NUMBER_", "stunden _UNIT_"}},
        {"5 km/h", {"f^\xFCnf _NUMBER_", "kilometer _SYMBOL_", "pro", "stunde"}},
        {"20 \xB0"
         "C",
         {"zw^anzig _NUMBER_", "grad _SYMBOL_", "celsius"}},
        {"1.000 MHz", {"^ein_t^ausend _REAL_NUMBER_", "megahertz _UNIT_"}},
        {"kg", {"kg _CONSONANTS_"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words(cut(c.text)), c.tokens);
    }
}

TEST(DeCutter, SignsAndAmounts) {
    EXPECT_EQ(words(cut("-5")), (Tokens{"minus _SYMBOL_", "f^\xFCnf _NUMBER_"}));
    EXPECT_EQ(words(cut("-5", 3)), (Tokens{"- _HYPHEN_", "f^\xFCnf _NUMBER_"}));
    // Cents below ten are joined with "und" (5,05), from ten on they follow directly (5,50). With
    // no whole euros, 0,50 leaves out "euro" and the kind moves to the cents. A single cent takes
    // the singular, as in 1,01.
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"5,50\x80", {"f^\xFCnf _REAL_NUMBER_", "euro", "f^\xFCnfzig", "cents"}},
        {"5,05\x80", {"f^\xFCnf _REAL_NUMBER_", "euro", "und", "f^\xFCnf", "cents"}},
        {"0,50\x80", {"f^\xFCnfzig _REAL_NUMBER_", "cents"}},
        {"1,01$", {"^eins _REAL_NUMBER_", "dollar", "und", "^eins", "cent"}},
        {"3\xA3", {"dr^ei _REAL_NUMBER_", "pfund"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words(cut(c.text)), c.tokens);
    }
}

TEST(DeCutter, SentenceEnds) {
    // A capital after the full stop makes a sure sentence end here, but only a "maybe" after a
    // unit or a consonant cluster, where the stop may belong to the abbreviation.
    EXPECT_EQ(cut("Ende. Neu"), (Tokens{"Ende _IC_", ". yes", "Neu _IC_"}));
    EXPECT_EQ(words(cut("3,5 kg. Der")), (Tokens{"dr^ei _DECIMAL_", "komma", "f^\xFCnf",
                                                 "kilogramm _UNIT_", ". maybe", "Der _IC_"}));
    EXPECT_EQ(cut("usw. und"), (Tokens{"usw _LC_", ".", "und _LC_"}));
    EXPECT_EQ(cut("Ende.. Neu"), (Tokens{"Ende _IC_", ".. yes", "Neu _IC_"}));
    // The newline makes the end sure although a lower-case word follows; after a space, as in
    // "usw. und", there is no mark.
    EXPECT_EQ(cut("Ende.\nneu"), (Tokens{"Ende _IC_", ". yes", "neu _LC_"}));
    // A cluster before a full stop is an abbreviation.
    EXPECT_EQ(words(cut("Nr. 5")), (Tokens{"Nr _CONSONANTS_", ".", "f^\xFCnf _NUMBER_"}));
    EXPECT_EQ(words(cut("bzw. Haus")), (Tokens{"bzw _CONSONANTS_", ". maybe", "Haus _IC_"}));
}

TEST(DeCutter, DottedTokensAndSpelling) {
    // With no space after its last stop this is not read as "zum beispiel", as "z.B. so" is;
    // letters and stops come out one by one.
    EXPECT_EQ(words(cut("z.B.x")),
              (Tokens{"z _LC_", ". _SYMBOL_URL_", "B _UC_", ". _SYMBOL_URL_", "x _LC_"}));
    // Spelling ends at the newline.
    EXPECT_EQ(words(cut("ab 1\nc", 4)),
              (Tokens{"a _SYMBOL_URL_", "b _SYMBOL_URL_", "  _SYMBOL_URL_", "1 _SYMBOL_URL_",
                      "c _CONSONANTS_"}));
}

TEST(DeCutter, WordKindsAndNumbers) {
    EXPECT_EQ(words(cut("HAUS haus Haus hAUS IV A380 3a")),
              (Tokens{"HAUS _UC_", "haus _LC_", "Haus _IC_", "hAUS _MC_", "IV _UC_", "A _ALPHANUM_",
                      "dr^ei_h^undert_^achtzig", "dr^ei _ALPHANUM_", "a"}));
    // The ordinal's ending follows the word before it.
    EXPECT_EQ(words(cut("3. Mai")), (Tokens{"dr^ittens _ORDINAL_", "Mai _IC_"}));
    EXPECT_EQ(words(cut("am 3. Mai")), (Tokens{"am _LC_", "dr^itten _ORDINAL_", "Mai _IC_"}));
    EXPECT_EQ(words(cut("12h30 12h")),
              (Tokens{"zw^\xF6lf _TIME_", "Uhr", "dr^ei\xDFig", "zw^\xF6lf _TIME_", "Uhr"}));
    // The year is split into thousands and rest, and without a word before the date both day and
    // month end in -er.
    EXPECT_EQ(words(cut("1.12.2003")),
              (Tokens{"^erster _DATE_", "zw^\xF6lfter", "zw^ei_t^ausend", "dr^ei"}));
}

// A clock time reads its "Uhr" once, the word after it included; a dotted abbreviation reads
// as its words, and its full stop ends no sentence before a lower-case word.
TEST(DeCutter, ClockTimesAndDottedAbbreviations) {
    // The input text stands on the first word of a reading. For "z.B." it leaves out the last
    // stop, which stays a separate token and can still carry a sentence mark, as before "Hunde".
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"14:30 Uhr", {"v^ier_zehn _TIME_ [14:30 Uhr]", "Uhr", "dr^ei\xDFig"}},
        {"um 8:15\xA0Uhr.",
         {"um _LC_", "^acht _TIME_ [8:15\xA0Uhr]", "Uhr", "f^\xFCnf_zehn", ". yes"}},
        {"10:00 Uhr ab", {"z^ehn _TIME_ [10:00 Uhr]", "Uhr", "ab _LC_"}},
        // Only the word "Uhr" joins the time.
        {"14:30 Uhrzeit", {"v^ier_zehn _TIME_ [14:30]", "Uhr", "dr^ei\xDFig", "Uhrzeit _IC_"}},
        {"14:30 uhr", {"v^ier_zehn _TIME_ [14:30]", "Uhr", "dr^ei\xDFig", "uhr _LC_"}},
        {"z.B. so", {"zum _SYMBOL_ [z.B]", "beispiel", ".", "so _LC_"}},
        {"z. B. Hunde", {"zum _SYMBOL_ [z. B]", "beispiel", ". maybe", "Hunde _IC_"}},
        {"d.h. es", {"das _SYMBOL_ [d.h]", "hei\xDFt", ".", "es _LC_"}},
        {"u.a. mit", {"unter _SYMBOL_ [u.a]", "anderem", ".", "mit _LC_"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words(cut(c.text, 0, nullptr, true)), c.tokens);
    }
    // A say-as reading the digits as a sequence leaves "Uhr" its own word.
    EXPECT_EQ(words(cut("14:30 Uhr", 3)).back(), "Uhr _IC_");
}

TEST(DeCutter, TheExampleSentence) {
    // The stop after "12" belongs to the date and gives no token, while the one after the amount
    // ends the sentence. "Am" puts both day and month in -en.
    EXPECT_EQ(words(cut("Am 24.12. kostet es um 12:30 Uhr 5,50\x80.")),
              (Tokens{"Am _IC_", "v^ier_und_zw^anzigsten _DATE_", "zw^\xF6lften", "kostet _LC_",
                      "es _LC_", "um _LC_", "zw^\xF6lf _TIME_", "Uhr", "dr^ei\xDFig",
                      "f^\xFCnf _REAL_NUMBER_", "euro", "f^\xFCnfzig", "cents", ". yes"}));
}

namespace {

// One run of the scanner over text with count tokens already in the ring.
using CutRun = test::CutScannerRun<de_cut_yy_traits>;

} // namespace

TEST(DeCutter, FullRingStopsWithTheEntriesNeeded) {
    // The result is the number of entries the refused reading needs. In all three runs held plus
    // needed comes to 127: 126 + 1 here, 113 + 9 + 5 for the speed and 114 + 9 + 4 for the
    // temperature. The refused text stays unread.
    CutRun full("Wort next\n", 126);
    EXPECT_EQ(full.result, 1);
    EXPECT_EQ(full.state.context.count, 126);
    ASSERT_NE(full.stoppedAt, nullptr);
    EXPECT_EQ(std::string(full.stoppedAt), "Wort next\n");
    // The decimal reading takes 9 entries first.
    CutRun speed("2,5 m/s\n", 113);
    EXPECT_EQ(speed.result, 5);
    EXPECT_EQ(std::string(speed.stoppedAt), "m/s\n");
    // The literal is split after \xB0 because C is a hex digit and would be taken into the escape.
    CutRun heat("2,5 \xB0"
                "C\n",
                114);
    EXPECT_EQ(heat.result, 4);
}

TEST(DeCutter, PreviousTokenTextSkipsReleasedEntries) {
    std::unique_ptr<CutterToken[]> ring{new CutterToken[CUT_RING_SIZE]};
    CutScannerContext c{nullptr, ring.get(), 0, 0, nullptr, nullptr};
    EXPECT_EQ(previousTokenText(c), nullptr);
    ring[1].punct = ",";
    ring[3].word = "am";
    c.writeIndex = 3;
    // The search starts before the write index, so "am" in slot 3 is not seen yet; empty slot 2 is
    // passed over and the punctuation in slot 1 counts as text.
    EXPECT_STREQ(previousTokenText(c), ",");
    c.writeIndex = 5;
    EXPECT_STREQ(previousTokenText(c), "am");
}

TEST(DeCutter, TooComplexReadingBecomesOneToken) {
    std::string digits;
    for (int i = 0; i < 140; i++)
        digits += static_cast<char>('0' + i % 10);
    std::string trace;
    EXPECT_EQ(cut(digits + " Ende", 0, &trace), (Tokens{digits + " _TOO_COMPLEX_", "Ende _IC_"}));
    const std::string warning = "de_cutter_flex (926): warning - input too complex";
    size_t at = trace.find(warning);
    ASSERT_NE(at, std::string::npos);
    // Searching on from behind the first match shows that the warning is traced once for the whole
    // number, not again for further digits.
    EXPECT_EQ(trace.find(warning, at + warning.size()), std::string::npos);
}
