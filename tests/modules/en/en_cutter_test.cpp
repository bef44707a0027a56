/*
 * Cuts short English texts and compares the tokens, written as their text with the kind and a
 * sentence mark if there is one. The text tests go through cut, which runs the whole cutter module
 * for a language and a say-as value, and often through words, which drops the brackets put round a
 * reading. In a reading of several words the first carries the kind and the plain ones after it
 * have none. CutRun drives the scanner alone instead, with a ring already partly full, to show
 * where it stops when tokens do not fit.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/en/en_cut_scanner.h"
#include "modules/en/en_cutter.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"
#include "support/cut_tokens.h"
#include "support/module_harness.h"

TESSIVANE_SCANNER(en_cut_yy, tessivane::EnCutState *)

using namespace tessivane;

namespace {

using test::Tokens;

// Each LNGST item as "text KIND" (a bracket item as its bracket), with " eos" when it carries a
// sentence mark.
Tokens cut(const std::string &text, const char *language = "en-GB", int interpretAs = 0,
           std::string *trace = nullptr) {
    return test::cutTokens<EnCutterModule>(text, language, interpretAs, trace);
}

Tokens words(const Tokens &tokens) {
    return test::withoutBrackets(tokens);
}

} // namespace

TEST(EnCutter, TitlesNeedACapitalisedName) {
    EXPECT_EQ(cut("Dr. Smith"), (Tokens{"Doctor _TITLE_", "Smith _IC_"}));
    EXPECT_EQ(cut("Dr. smith"), (Tokens{"Dr _CONSONANTS_", ".", "smith _LC_"}));
    EXPECT_EQ(cut("Mr. jones"), (Tokens{"Mr _CONSONANTS_", ".", "jones _LC_"}));
    // A full stop inside a word is a symbol; the one before a lower-case word marks nothing.
    EXPECT_EQ(words(cut("e.g. this")),
              (Tokens{"e _LC_", ". _SYMBOL_", "g _CONSONANTS_", ".", "this _LC_"}));
}

TEST(EnCutter, UnitsAfterNumbers) {
    // A unit takes the singular after one and the plural in the other cases, and in km/h only its
    // first word changes. 5 m stays a letter while 2.5 m reads as metres, and 5kg without a space
    // is one mixed token. The degree sign is written as one byte, and its literal is split because
    // C would otherwise be read as one more hex digit of the escape.
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"2.5 kg", {"two _DECIMAL_", "point", "five", "kilograms _UNIT_"}},
        {"5 kg", {"five _NUMBER_", "kilograms _UNIT_"}},
        {"1 kg", {"one _NUMBER_", "kilogram _UNIT_"}},
        {"5 m", {"five _NUMBER_", "m _CONSONANTS_"}},
        {"2.5 m", {"two _DECIMAL_", "point", "five", "metres _UNIT_"}},
        {"5 kN", {"five _NUMBER_", "kilonewtons _UNIT_"}},
        {"1 kN", {"one _NUMBER_", "kilonewton _UNIT_"}},
        {"1 km/h", {"one _NUMBER_", "kilometre _SYMBOL_", "per", "hour"}},
        {"3 km/h", {"three _NUMBER_", "kilometres _SYMBOL_", "per", "hour"}},
        {"20 \xB0"
         "C",
         {"twenty _NUMBER_", "degrees _SYMBOL_", "centigrade"}},
        {"5kg", {"5kg _ALPHANUM_"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words(cut(c.text)), c.tokens);
    }
}

TEST(EnCutter, CurrencyAmounts) {
    // In these cases an "and" stands before cents below ten: 5.05 gives and five cents, 5.25 just
    // twenty-five cents. A zero dollar part is left out. The currency name follows billion, but
    // cotillion, which merely ends alike, stays a word after it. The pound sign's literal is split
    // since 3 is a hex digit too.
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"$5.05", {"five _REAL_NUMBER_", "dollars", "and", "five", "cents"}},
        {"$5.25", {"five _REAL_NUMBER_", "dollars", "twenty-five", "cents"}},
        {"$1.01", {"one _REAL_NUMBER_", "dollar", "and", "one", "cent"}},
        {"$0.50", {"fifty _REAL_NUMBER_", "cents"}},
        {"\xA3"
         "3",
         {"three _REAL_NUMBER_", "pounds"}},
        {"$2 billion here", {"two _REAL_NUMBER_", "billion", "dollars", "here _LC_"}},
        {"$5 cotillion here", {"five _REAL_NUMBER_", "dollars", "cotillion _LC_", "here _LC_"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words(cut(c.text)), c.tokens);
    }
}

TEST(EnCutter, TimesWithMarks) {
    EXPECT_EQ(cut("10 pm"), (Tokens{"(", "ten _TIME_", "P.M _INITIALS_", ")"}));
    EXPECT_EQ(words(cut("7:45 a.m. Then")),
              (Tokens{"seven _TIME_", "forty-five", "A.M _INITIALS_", ". maybe", "Then _IC_"}));
    EXPECT_EQ(words(cut("10:30 now")), (Tokens{"ten _TIME_", "thirty", "now _LC_"}));
}

TEST(EnCutter, SentenceEnds) {
    // A stop after a unit may belong to the abbreviation, so it is only marked maybe, while the
    // one after the plain word end is a yes.
    EXPECT_EQ(words(cut("2.5 kg. The")), (Tokens{"two _DECIMAL_", "point", "five",
                                                 "kilograms _UNIT_", ". maybe", "The _IC_"}));
    EXPECT_EQ(cut("end. The"), (Tokens{"end _LC_", ". yes", "The _IC_"}));
    EXPECT_EQ(cut("Why? No! So"),
              (Tokens{"Why _CONSONANTS_", "? yes", "No _IC_", "! yes", "So _IC_"}));
    EXPECT_EQ(cut("U.S.A. The"), (Tokens{"U.S.A _INITIALS_", ". maybe", "The _IC_"}));
    // Inside a closing quote the marks end the sentence too, the quote cut after them.
    EXPECT_EQ(cut("a \"mistake.\" The"),
              (Tokens{"a _LC_", "\"", "mistake _LC_", ". yes", "\"", "The _IC_"}));
    // The byte 0x94 is a closing quote in Windows-1252 and comes out as a plain quote. With a
    // lower-case word next, the question mark ends nothing.
    EXPECT_EQ(cut("\"Why?\x94 she"), (Tokens{"\"", "Why _CONSONANTS_", "?", "\"", "she _LC_"}));
    EXPECT_EQ(cut("it ends.\""), (Tokens{"it _LC_", "ends _LC_", ". yes", "\""}));
}

TEST(EnCutter, WordKinds) {
    // Case and letters choose the kind. BBC and CD have no vowel, while XIV has one and so counts
    // as upper case; an apostrophe stays inside don't but is cut off after students.
    EXPECT_EQ(cut("BBC CD XIV Mix abc don't students' well-known"),
              (Tokens{"BBC _CONSONANTS_", "CD _CONSONANTS_", "XIV _UC_", "Mix _IC_", "abc _LC_",
                      "don't _LC_", "students _LC_", "' _POSSESSIVE_", "well _LC_", "- _HYPHEN_",
                      "known _LC_"}));
    EXPECT_EQ(words(cut("21st 1990s MP3")), (Tokens{"twenty-first _ORDINAL_", "nineteen _ALPHANUM_",
                                                    "nineties", "MP _ALPHANUM_", "three"}));
}

TEST(EnCutter, SayAsCharactersSpellsEveryCharacter) {
    // The third token is the space itself, spelled like the letters and the digit round it.
    EXPECT_EQ(words(cut("ab 1", "en-GB", 4)),
              (Tokens{"a _SYMBOL_", "b _SYMBOL_", "  _SYMBOL_", "1 _SYMBOL_"}));
}

TEST(EnCutter, TheExampleSentence) {
    const char *sentence = "Dr. Smith paid $5.25 for 2.5 kg of apples at 10 pm on 25/12/2003.";
    EXPECT_EQ(words(cut(sentence)), (Tokens{"Doctor _TITLE_",
                                            "Smith _IC_",
                                            "paid _LC_",
                                            "five _REAL_NUMBER_",
                                            "dollars",
                                            "twenty-five",
                                            "cents",
                                            "for _LC_",
                                            "two _DECIMAL_",
                                            "point",
                                            "five",
                                            "kilograms _UNIT_",
                                            "of _LC_",
                                            "apples _LC_",
                                            "at _LC_",
                                            "ten _TIME_",
                                            "P.M _INITIALS_",
                                            "on _LC_",
                                            "twenty-fifth _DATE_",
                                            "of",
                                            "December",
                                            "two",
                                            "thousand",
                                            "and",
                                            "three",
                                            ". yes"}));
    // Only the date differs from the British reading: the month is spoken first. The digits are
    // still taken as day 25 and month 12, although the day is written first.
    EXPECT_EQ(words(cut(sentence, "en-US")), (Tokens{"Doctor _TITLE_",
                                                     "Smith _IC_",
                                                     "paid _LC_",
                                                     "five _REAL_NUMBER_",
                                                     "dollars",
                                                     "twenty-five",
                                                     "cents",
                                                     "for _LC_",
                                                     "two _DECIMAL_",
                                                     "point",
                                                     "five",
                                                     "kilograms _UNIT_",
                                                     "of _LC_",
                                                     "apples _LC_",
                                                     "at _LC_",
                                                     "ten _TIME_",
                                                     "P.M _INITIALS_",
                                                     "on _LC_",
                                                     "December _DATE_",
                                                     "twenty-fifth",
                                                     "two",
                                                     "thousand",
                                                     "and",
                                                     "three",
                                                     ". yes"}));
}

namespace {

// One run of the scanner over text with count tokens already in the ring, for a British voice.
struct CutRun : test::CutScannerRun<en_cut_yy_traits> {
    // The scanner is run without its module here, so the voice's country is set straight in the
    // state.
    CutRun(const std::string &text, int count)
        : CutScannerRun(text, count, [](EnCutState &s) { s.voiceCountry = 826; }) {}
};

} // namespace

// A single token waits once 126 are in the ring, its text left intact in place.
TEST(EnCutter, RingOf126TokensStopsBeforeTheNextToken) {
    // With 126 tokens in the ring the next one is not stored: the result is 1, the number of
    // tokens that found no room, and the count is unchanged.
    CutRun full("word next\n", 126);
    EXPECT_EQ(full.result, 1);
    EXPECT_EQ(full.state.context.count, 126);
    ASSERT_NE(full.stoppedAt, nullptr);
    EXPECT_EQ(std::string(full.stoppedAt), "word next\n");
    CutRun room("word next\n", 125);
    EXPECT_EQ(room.result, 1);
    EXPECT_EQ(room.state.context.count, 126);
    EXPECT_STREQ(room.ring[125].word.get(), "word");
    EXPECT_EQ(std::string(room.stoppedAt), "next\n");
    // A reading of f tokens needs the count below 127 - f; the unit phrase of m/s takes 5.
    CutRun reading("2.5 m/s\n", 118);
    // The number goes in first: two, point, five and their brackets raise 118 to 123. That is not
    // below 127 - 5 = 122, so m/s waits as a whole and the result is its 5 tokens.
    EXPECT_EQ(reading.result, 5);
    EXPECT_EQ(std::string(reading.stoppedAt), "m/s\n");
}

TEST(EnCutter, TooComplexReadingBecomesOneToken) {
    std::string digits;
    // Read out, 130 digits would need at least 130 words, more than even an empty ring takes, so
    // waiting for room could not help. The digits come out whole as one token and the cutting goes
    // on with the next word.
    for (int i = 0; i < 130; i++)
        digits += static_cast<char>('0' + i % 10);
    std::string trace;
    EXPECT_EQ(cut(digits + " end", "en-GB", 0, &trace),
              (Tokens{digits + " _TOO_COMPLEX_", "end _LC_"}));
    EXPECT_NE(trace.find("en_cutter_flex (931): warning - input too complex"), std::string::npos);
}

TEST(EnCutter, LongTextIsCutOverSeveralRuns) {
    std::string text;
    for (int i = 0; i < 60; i++)
        text += "a; ";
    Tokens tokens = cut(text);
    ASSERT_EQ(tokens.size(), 120u);
    EXPECT_EQ(tokens[118], "a _LC_");
    EXPECT_EQ(tokens[119], ";");
}

// The SAY_AS in force chooses the reader of numbers, numerals and digit groups.
TEST(EnCutter, SayAsChoosesTheReader) {
    // The same text reads differently by the value given: XIV is fourteen under 5 and fourteenth
    // under 6. Under 3 the digits are read one by one and a leading minus is a hyphen, while under
    // 0 it is spoken as minus. 24/12/2017 under 5 is three numbers with commas between, not a
    // date, and 3/4 under 1 is day 3 of month 4 for this British voice.
    struct Case {
        int interpretAs;
        const char *text;
        Tokens tokens;
    } cases[] = {
        {5, "XIV", {"fourteen _ROMAN_"}},
        {6, "XIV", {"fourteenth _ROMAN_ORDINAL_"}},
        {6, "3", {"third _ORDINAL_"}},
        {3, "-112", {"- _HYPHEN_", "one _NUMBER_", "one", "two"}},
        {3, "1,234", {"one _NUMBER_SEQUENCE_", ",", "two", "three", "four"}},
        {5,
         "24/12/2017",
         {"twenty-four _NUMBER_SEQUENCE_", ",", "twelve", ",", "two", "thousand", "and",
          "seventeen"}},
        {1, "3/4", {"third _DATE_", "of", "April"}},
        {0, "-5", {"minus _SYMBOL_", "five _NUMBER_"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(words(cut(c.text, "en-GB", c.interpretAs)), c.tokens);
    }
}
