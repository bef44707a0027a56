/*
 * Checks how number-like tokens are turned into Italian words: integers, decimals, sequences,
 * times, dates and Roman numerals. readNumbers() puts a token into a reading list, runs
 * it_readNumbers with a token kind and an optional say-as request, and joins the resulting pieces
 * into one string. The kind goes in and comes back, possibly changed, so most cases compare both
 * the pieces and the kind afterwards. The tables go through expectReadings(); the cases on input
 * spans and warnings call readNumbers() directly.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/it/it_lexique_lire.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Reading {
    std::string pieces; // outputs joined by " | ", each input span in brackets when asked
    int kinds;
    int count;
};

// An interpretAs of 0 means no say-as item at all, and format is then ignored. The module may be
// null, as it is in all the tests but the one on warnings.
Reading readNumbers(const std::string &token, int kinds, int interpretAs = 0,
                    const char *format = nullptr, bool withInput = false,
                    const Reporter *module = nullptr) {
    std::unique_ptr<SayAsItem> sayAs;
    if (interpretAs) {
        sayAs = std::make_unique<SayAsItem>();
        sayAs->interpretAs = interpretAs;
        sayAs->sayAs = "as";
        if (format)
            sayAs->format = format;
    }
    ReadingList list;
    setReadingInput(list, token.data(), token.size());
    // kinds starts as the caller's value and is overwritten when the reader settles on another
    // kind, for example from TOKEN_NUMBER to TOKEN_TIME for "90" read as minutes.
    Reading r{"", kinds, 0};
    r.count = it_readNumbers(module, list, r.kinds, sayAs.get());
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            r.pieces += " | ";
        // A piece without output still takes its place between the separators, which is why some
        // expected strings hold two blanks in a row.
        r.pieces += p->output ? std::string(p->output, p->outputLength) : "";
        // Null input and empty input are told apart: a piece without input gets no brackets, one
        // with an empty span gets "[]".
        if (withInput && p->input)
            r.pieces += "[" + std::string(p->input, p->inputLength) + "]";
    }
    // The returned count and the list must agree on whether anything was read; a refused token
    // leaves the list empty.
    EXPECT_EQ(r.count == 0, getReadingCount(list) == 0) << token;
    return r;
}

// Values for interpretAs, which the cases set in place of a say-as element in the text.
constexpr int DATE = 1, TIME = 2, TELEPHONE = 3, CARDINAL = 5, ORDINAL = 6;

struct Case {
    const char *token;
    int kinds;
    int interpretAs;
    const char *format;
    const char *pieces;
    int kindsAfter; // 0: unchanged
};

// Takes the size separately because the array decays to a pointer in the call.
void expectReadings(const Case *cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const Case &c = cases[i];
        Reading r = readNumbers(c.token, c.kinds, c.interpretAs, c.format);
        EXPECT_EQ(r.pieces, c.pieces) << c.token;
        EXPECT_EQ(r.kinds, c.kindsAfter ? c.kindsAfter : c.kinds) << c.token;
    }
}

} // namespace

TEST(ItReaders, IntegersGroupedNumbersAndDecimals) {
    // Some literals are split after an escape because a hexadecimal escape takes as many hex
    // digits as follow: in "d\xF9" "e" the letter e would otherwise become part of the character
    // code. The cases also show that a leading zero is read out even for a cardinal ("05"), and
    // that 0 asked for as an ordinal stays "z\xE8ro".
    const Case cases[] = {
        {"-5", TOKEN_NUMBER, 0, nullptr, "meno | c\xECnque", 0},
        {"-5", TOKEN_NUMBER, TELEPHONE, nullptr, "- | c\xECnque", 0},
        {"3201234567", TOKEN_NUMBER, 0, nullptr,
         "( | tre | ) | , | ( | d\xF9"
         "e | ) | , | ( | z\xE8ro | ) | , | ( | \xF9no | ) | , | ( | d\xF9"
         "e | ) | , | ( | tre | ) | , | ( | qu\xE0ttro | ) | , | ( | c\xECnque | ) | , | ( | "
         "s\xE8i | ) | , | ( | s\xE8tte | )",
         0},
        {"05", TOKEN_NUMBER, CARDINAL, nullptr, "z\xE8ro | , | c\xECnque", 0},
        {"3,14", TOKEN_DECIMAL, 0, nullptr, "tre | , | virgola | quatt\xF3rdici", 0},
        {"2,5", TOKEN_DECIMAL, TIME, "h",
         "d\xF9"
         "e | , | virgola | c\xECnque | \xF3re",
         TOKEN_TIME},
        {"3\xAA", TOKEN_ORDINAL, 0, nullptr, "t\xE8rza", 0},
        {"0", TOKEN_NUMBER, ORDINAL, nullptr, "z\xE8ro", 0},
        {"A4", TOKEN_ALPHANUM, 0, nullptr, "A | , | qu\xE0ttro", 0},
        {"2017bis", TOKEN_ALPHANUM, 0, nullptr,
         "d\xF9"
         "em\xECladiciass\xE8tte | , | bis",
         0},
    };
    expectReadings(cases, std::size(cases));
    // Ten digits from 3 are a telephone number, unless a cardinal is asked for.
    EXPECT_EQ(readNumbers("3201234567", TOKEN_NUMBER, CARDINAL).pieces.rfind("tre | miliardi", 0),
              0u);
}

TEST(ItReaders, RealNumberSpansCoverTheTokenWithoutGaps) {
    // The bracketed spans put end to end give back the token: 1, an empty span, .234.567, the
    // comma and 5. The empty span marks a word that comes from a digit already covered, and the
    // pause before "virgola" has no span.
    Reading r = readNumbers("1.234.567,5", TOKEN_REAL_NUMBER, 0, nullptr, true);
    EXPECT_EQ(r.pieces, "un[1] | mili\xF3ne[] | d\xF9"
                        "ec\xE8ntotr\xE9nt(a)qu\xE0ttrom\xEC"
                        "lac\xECnquec\xE8ntosess\xE0nt(a)s\xE8tte[.234.567] | , | virgola[,] | "
                        "c\xECnque[5]");
    // "e" and "mezzo" carry no input, so the half sign is counted once, at "un".
    EXPECT_EQ(readNumbers("-1 000\xBD", TOKEN_REAL_NUMBER, 0, nullptr, true).pieces,
              "meno[-] | m\xEClle[1 000] | e | un[\xBD] | mezzo");
}

TEST(ItReaders, Sequences) {
    // Each group of a sequence stands in parentheses, with its separator between. A group with a
    // leading zero is read digit by digit ("02"), and a decimal group turns the hyphen into the
    // word "trattino". A cardinal asked for "12.30" keeps it from being a time, so the kind
    // changes to a sequence.
    const Case cases[] = {
        {"12-34-56", TOKEN_NUMBER_SEQUENCE, 0, nullptr,
         "( | d\xF3"
         "dici | ) | - | ( | tr\xE9nt(a)qu\xE0ttro | ) | - | ( | cinqu\xE0nt(a)s\xE8i | )",
         0},
        {"1,5-2", TOKEN_NUMBER_SEQUENCE, 0, nullptr,
         "( | \xF9no | , | virgola | c\xECnque | ) | , | trattino | ( | d\xF9"
         "e | )",
         0},
        {"02 1234", TOKEN_NUMBER_SEQUENCE, 0, nullptr,
         "( | z\xE8ro | , | d\xF9"
         "e | ) | , | ( | m\xEClled\xF9"
         "ec\xE8ntotr\xE9nt(a)qu\xE0ttro | )",
         0},
        {"12.30", TOKEN_TIME, CARDINAL, nullptr,
         "( | d\xF3"
         "dici | ) | - | ( | tr\xE9nt(a) | )",
         TOKEN_NUMBER_SEQUENCE},
        // Not a date (no month 30): read as the sequence it is.
        {"12:30:45", TOKEN_NUMBER_SEQUENCE, DATE, nullptr,
         "( | d\xF3"
         "dici | ) | - | ( | tr\xE9nt(a) | ) | - | ( | quar\xE0nt(a)c\xECnque | )",
         0},
    };
    expectReadings(cases, std::size(cases));
    // Digit mode holds across the groups: the long last group is read digit by digit too.
    for (const char *token : {"333 1234567", "02 12345678"}) {
        std::string pieces = readNumbers(token, TOKEN_NUMBER_SEQUENCE).pieces;
        // Read as a number, 1234567 would contain both the word for hundred and the one for
        // thousand; their absence shows that the digits were read singly.
        EXPECT_EQ(pieces.find("c\xE8nto"), std::string::npos) << token << ": " << pieces;
        EXPECT_EQ(pieces.find("m\xECla"), std::string::npos) << token << ": " << pieces;
    }
}

TEST(ItReaders, TimesAndDurations) {
    // Minutes of 00 are left out, but the empty piece after the hour stays. A count of 90 minutes
    // is split into 1 hour and 30 minutes, while 45 stays in minutes. Four parts do not fit a
    // time, so "12:30:15:10" is read as a sequence and keeps its kind.
    const Case cases[] = {
        {"12:30", TOKEN_TIME, 0, nullptr,
         "( | d\xF3"
         "dici | ) |  | ( | e | tr\xE9nt(a) | )",
         0},
        {"12:00", TOKEN_TIME, 0, nullptr,
         "( | d\xF3"
         "dici | ) | ",
         0},
        {"00:15", TOKEN_TIME, 0, nullptr, "( | m\xE8zzan\xF2tte | ) |  | ( | e | qu\xECndici | )",
         0},
        {"12:30:15", TOKEN_NUMBER_SEQUENCE, TIME, "hms",
         "( | d\xF3"
         "dici | ) | \xF3re | ( | e | tr\xE9nt(a) | ) | min\xF9ti | ( | e | qu\xECndici | ) | "
         "sec\xF3ndi",
         TOKEN_TIME},
        {"90", TOKEN_NUMBER, TIME, "m",
         "( | \xF9no | ) | \xF3ra | ( | e | tr\xE9nt(a) | ) | min\xF9ti", TOKEN_TIME},
        {"45", TOKEN_NUMBER, TIME, "m", "quar\xE0nt(a)c\xECnque | min\xF9ti", TOKEN_TIME},
        {"7", TOKEN_NUMBER, TIME, "h", "s\xE8tte | \xF3re", TOKEN_TIME},
        {"12:30:15:10", TOKEN_NUMBER_SEQUENCE, TIME, nullptr,
         "( | d\xF3"
         "dici | ) | - | ( | tr\xE9nt(a) | ) | - | ( | qu\xECndici | ) | - | ( | di\xE8"
         "ci | )",
         0},
    };
    expectReadings(cases, std::size(cases));
    // A rewritten duration gives the whole token to its first piece with input.
    Reading r = readNumbers("90", TOKEN_NUMBER, TIME, "m", true);
    // rfind() with position 0 can match only at the start, so a result of 0 means that the string
    // begins with this text.
    EXPECT_EQ(r.pieces.rfind("( | \xF9no[90] | ) | \xF3ra[] | (", 0), 0u) << r.pieces;
}

TEST(ItReaders, Dates) {
    // Day comes before month unless the format says otherwise: "12/25/2017" with "mdy" gives the
    // same words as "25/12/2017". The first of the month is an ordinal, the other days are
    // cardinals. A month of 13 gives no pieces and leaves the kind as it was.
    const Case cases[] = {
        {"25/12/2017", TOKEN_DATE, 0, nullptr,
         "v\xE9nt(i)c\xECnque | dic\xE8mbre | d\xF9"
         "em\xECladiciass\xE8tte",
         0},
        {"01.05.2017", TOKEN_DATE, 0, nullptr,
         "pr\xECmo | m\xE0ggio | d\xF9"
         "em\xECladiciass\xE8tte",
         0},
        {"12/25/2017", TOKEN_DATE, DATE, "mdy",
         "v\xE9nt(i)c\xECnque | dic\xE8mbre | d\xF9"
         "em\xECladiciass\xE8tte",
         0},
        {"31/13/2017", TOKEN_DATE, 0, nullptr, "", 0},
        {"12", TOKEN_NUMBER, DATE, nullptr,
         "d\xF3"
         "dici",
         0},
        {"1", TOKEN_NUMBER, DATE, nullptr, "pr\xECmo", 0},
    };
    expectReadings(cases, std::size(cases));
}

TEST(ItReaders, RomanNumeralsAndTheirLookalikes) {
    // A bare numeral is read only on request: without say-as, "XIV" gives no pieces and its kind
    // falls back to that of a plain word. An ordinal takes its gender and number from the ending,
    // so "Le" asked for as an ordinal is L, 50, with a feminine plural.
    const Case cases[] = {
        {"XIV", TOKEN_ROMAN_UC, 0, nullptr, "", TOKEN_UC},
        {"xiv", TOKEN_ROMAN_LC, 0, nullptr, "", TOKEN_LC},
        {"XIV", TOKEN_ROMAN_UC, CARDINAL, nullptr, "quatt\xF3rdici", 0},
        {"XIV\xAA", TOKEN_ROMAN_ORDINAL, 0, nullptr, "quattordic\xE8sima", 0},
        {"II\xAA", TOKEN_ROMAN_ORDINAL, 0, nullptr, "sec\xF3nda", 0},
        // The cutter's masculine indicator after a numeral that spells a word (Umberto I).
        {"I\xBA", TOKEN_ROMAN_ORDINAL, 0, nullptr, "pr\xECmo", 0},
        {"VI\xBA", TOKEN_ROMAN_ORDINAL, 0, nullptr, "s\xE8sto", 0},
        {"Le", TOKEN_ROMAN_ORDINAL, 0, nullptr, "", TOKEN_IC},
        {"Io", TOKEN_ROMAN_ORDINAL, 0, nullptr, "", TOKEN_IC},
        {"Le", TOKEN_ROMAN_ORDINAL, ORDINAL, nullptr, "cinquant\xE8sime", 0},
        // Longer than any numeral worth reading.
        {"MMMMMMMMMMMMMMMM", TOKEN_ROMAN_UC, CARDINAL, nullptr, "", TOKEN_UC},
    };
    expectReadings(cases, std::size(cases));
    EXPECT_EQ(readNumbers("XIV", TOKEN_ROMAN_UC, CARDINAL, nullptr, true).pieces,
              "quatt\xF3rdici[XIV]");
}

TEST(ItReaders, MismatchedSayAsWarnsAndReadsOn) {
    test::CaptureTrace trace;
    Reporter module(&trace, 1, nullptr, "module");
    // A telephone number does not fit a token with a decimal part, so the request is dropped with
    // a warning and the token is read as if none had been made.
    Reading r = readNumbers("1 000,5", TOKEN_REAL_NUMBER, TELEPHONE, nullptr, false, &module);
    EXPECT_EQ(r.pieces, "m\xEClle | , | virgola | c\xECnque");
    // The "as" quoted in the message is the text that readNumbers() puts into the say-as item.
    EXPECT_NE(trace.texts().find("text \"1 000,5\" (REAL_NUMBER) is incompatible with \"as\" value "
                                 "of the <say-as> 'interpret-as' attribute"),
              std::string::npos)
        << trace.texts();
}
