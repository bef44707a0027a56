#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/de/de_readnums.h"
#include "modules/en/en_readnums.h"
#include "modules/en/en_strings.h"
#include "support/capture_trace.h"
#include "support/cut_tokens.h"

using namespace tessivane;

namespace {

enum Reader {
    SPELL,
    DIGITS,
    DECIMAL,
    GROUPED,
    INTEGER,
    ORDINAL,
    ALPHANUMERIC,
    SEQUENCE,
    DATE,
    TIME
};

struct Case {
    Reader reader;
    std::string text;
    int flags;            // speller and digit reader flags
    const char *previous; // previous token text of ordinals and dates
    const char *format;   // say-as format, or null
    int interpretAs;
    const char *reading; // null: the reader reads nothing
};

std::unique_ptr<SayAsItem> sayAs(const char *format, int interpretAs = 0) {
    return test::sayAsOf(format, interpretAs);
}

int run(const Reporter *module, HeapText &reading, const Case &c) {
    const char *t = c.text.data();
    const size_t n = c.text.size();
    auto s = sayAs(c.format, c.interpretAs);
    switch (c.reader) {
    case SPELL:
        return deSpellNumber(module, reading, t, n, c.flags);
    case DIGITS:
        return deReadDigits(module, reading, t, n, c.flags);
    case DECIMAL:
        return deReadDecimal(module, reading, t, n);
    case GROUPED:
        return deReadGroupedNumber(module, reading, t, n);
    case INTEGER:
        return deReadInteger(module, reading, t, n, s.get());
    case ORDINAL:
        return deReadOrdinal(module, reading, t, n, c.previous);
    case ALPHANUMERIC:
        return deReadAlphanumeric(module, reading, t, n);
    case SEQUENCE:
        return deReadNumberSequence(module, reading, t, n, s.get());
    case DATE:
        return deReadDate(module, reading, t, n, s.get(), c.previous);
    case TIME:
        return deReadTime(module, reading, t, n, s.get());
    }
    return 0;
}

} // namespace

// Every reading the readers' description quotes; the count is that of the reading's items.
TEST(DeNumbers, QuotedReadings) {
    const Case cases[] = {
        {SPELL, "1", 0, nullptr, nullptr, 0, "( ^eins ) "},
        {SPELL, "21", 0, nullptr, nullptr, 0, "( ^ein_und_zw^anzig ) "},
        {SPELL, "101", 0, nullptr, nullptr, 0, "( ^ein_h^undert_^eins ) "},
        {SPELL, "1001", 0, nullptr, nullptr, 0, "( ^ein_t^ausend ) ( ^eins ) "},
        {SPELL, "1984", 0, nullptr, nullptr, 0,
         "( ^ein_t^ausend ) ( n^eun_h^undert_v^ier_und_^achtzig ) "},
        {SPELL, "1984", DE_HUNDREDS, nullptr, nullptr, 0,
         "( n^eun_zehn_h^undert_v^ier_und_^achtzig ) "},
        {SPELL, "1000000", 0, nullptr, nullptr, 0, "( eine milli^on ) "},
        {SPELL, "2000000", 0, nullptr, nullptr, 0, "( ( zw^ei ) milli^onen ) "},
        {SPELL, "2500", DE_HUNDREDS, nullptr, nullptr, 0, "( f^\xFCnf_und_zw^anzig_h^undert ) "},
        {SPELL, "100000", 0, nullptr, nullptr, 0, "( ^ein_h^undert_t^ausend ) "},
        {SPELL, "1500000000", 0, nullptr, nullptr, 0,
         "( eine milli^arde ) ( ( f^\xFCnf_h^undert ) milli^onen ) "},
        {SPELL, "1000000", DE_ORDINAL | DE_ENDING_E, nullptr, nullptr, 0, "( eine milli^onste ) "},
        {SPELL, "100", DE_ORDINAL | DE_ENDING_N, nullptr, nullptr, 0, "( ^ein_h^undertsten ) "},
        {SPELL, "0007", 0, nullptr, nullptr, 0, "( s^ieben ) "},
        {SPELL, "1234567890123456", 0, nullptr, nullptr, 0,
         "( ^eins zw^ei dr^ei v^ier f^\xFCnf s^echs s^ieben ^acht n^eun n^ull ^eins zw^ei dr^ei "
         "v^ier f^\xFCnf s^echs ) "},
        {SPELL, "", 0, nullptr, nullptr, 0, nullptr},

        {DIGITS, "0123", 0, nullptr, nullptr, 0, "( n^ull ^eins zw^ei dr^ei ) "},
        {DIGITS, "12", DE_ORDINAL | DE_ENDING_S, nullptr, nullptr, 0, "( ^eins zw^eitens ) "},
        {DIGITS, "x1", 0, nullptr, nullptr, 0, nullptr},

        {INTEGER, "12345", 0, nullptr, nullptr, 0, "( ^eins zw^ei dr^ei v^ier f^\xFCnf ) "},
        {INTEGER, "0123", 0, nullptr, nullptr, 0, "( n^ull ^eins zw^ei dr^ei ) "},
        {INTEGER, "1984", 0, nullptr, nullptr, 0, "( n^eun_zehn_h^undert_v^ier_und_^achtzig ) "},
        {INTEGER, "112", 0, nullptr, nullptr, 3, "( ^eins ^eins zw^ei ) "},

        {ORDINAL, "1", 0, nullptr, nullptr, 0, "( ^erstens ) "},
        {ORDINAL, "1", 0, "an", nullptr, 0, "( ^erster ) "},
        {ORDINAL, "1", 0, "AN", nullptr, 0, "( ^erster ) "},
        {ORDINAL, "1", 0, "am", nullptr, 0, "( ^ersten ) "},
        {ORDINAL, "1", 0, "der", nullptr, 0, "( ^erste ) "},

        {GROUPED, "1.234,56", 0, nullptr, nullptr, 0,
         "( ( ^ein_t^ausend ) ( zw^ei_h^undert_v^ier_und_dr^ei\xDFig ) ( komma ( f^\xFCnf "
         "s^echs ) ) ) "},
        {GROUPED, "1 000 000", 0, nullptr, nullptr, 0, "( eine milli^on ) "},
        {DECIMAL, "3,14", 0, nullptr, nullptr, 0, "( ( dr^ei ) ( komma ( ^eins v^ier ) ) ) "},
        {DECIMAL, "3\xBD", 0, nullptr, nullptr, 0, "( ( dr^ei ) ( ^ein h^alb ) ) "},
        {DECIMAL, "\xBE", 0, nullptr, nullptr, 0, "( dr^ei v^iertel ) "},

        {ALPHANUMERIC, "A380", 0, nullptr, nullptr, 0, "A ( dr^ei_h^undert_^achtzig ) "},

        {SEQUENCE, "030 1234567", 0, nullptr, nullptr, 0,
         "( ( ( n^ull dr^ei n^ull ) ) , ( ^eins zw^ei dr^ei v^ier f^\xFCnf s^echs s^ieben ) ) "},
        {SEQUENCE, "1,5-2", 0, nullptr, nullptr, 0,
         "( ( ( ^eins ) komma f^\xFCnf ) , strich ( zw^ei ) ) "},
        {SEQUENCE, "1.5-2.5", 0, nullptr, nullptr, 0, nullptr},
        {SEQUENCE, "3a-4", 0, nullptr, nullptr, 0, nullptr},

        {DATE, "24.12.", 0, nullptr, nullptr, 0, "( v^ier_und_zw^anzigster ) ( zw^\xF6lfter ) "},
        {DATE, "1.12.2003", 0, "am", nullptr, 0,
         "( ^ersten ) ( zw^\xF6lften ) ( zw^ei_t^ausend ) ( dr^ei ) "},
        {DATE, "1.12.2003", 0, "am", "dMy", 0,
         "( ^ersten ) Dezember ( zw^ei_t^ausend ) ( dr^ei ) "},
        {DATE, "1.12.", 0, "der", nullptr, 0, "( ^erste ) ( zw^\xF6lfte ) "},
        {DATE, "1.13.2003", 0, "am", "dMy", 0, nullptr},
        {DATE, "1.2.3.4", 0, "am", nullptr, 0, nullptr},

        {TIME, "12:30", 0, nullptr, nullptr, 0, "( zw^\xF6lf ) Uhr ( dr^ei\xDFig ) "},
        {TIME, "12:00", 0, nullptr, nullptr, 0, "( zw^\xF6lf ) Uhr "},
        {TIME, "1:15", 0, nullptr, nullptr, 0, "ein Uhr ( f^\xFCnf_zehn ) "},
        {TIME, "90", 0, nullptr, "m", 0, "( ( eine Stunde ) ( ( dr^ei\xDFig ) Minuten ) ) "},
        {TIME, "12:", 0, nullptr, nullptr, 0, "( zw^\xF6lf ) Uhr "},
        {TIME, "12:x3", 0, nullptr, nullptr, 0, nullptr},
    };
    Reporter module(nullptr, "de_cutter");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + " reader " + std::to_string(c.reader));
        HeapText reading;
        const int count = run(&module, reading, c);
        test::expectReading(count, reading, c.reading);
    }
}

// A compound part is no item of its own; the building blocks append, the readers that start a
// reading replace it.
TEST(DeNumbers, CountsAndHolders) {
    Reporter module(nullptr, "de_cutter");
    HeapText reading;
    EXPECT_EQ(deSpellNumber(&module, reading, "25", 2, DE_COMPOUND), 0);
    EXPECT_STREQ(reading.get(), "f^\xFCnf_und_zw^anzig_");
    EXPECT_EQ(deReadDigits(&module, reading, "0123", 4, 0), 6);
    EXPECT_EQ(deReadFraction(&module, reading, "\xBE"), 4);
    deReadOrdinal(&module, reading, "3", 1, "die");
    EXPECT_STREQ(reading.get(), "( dr^itte ) ");
    deReadDate(&module, reading, "1.13.2003", 9, sayAs("dMy", 0).get(), nullptr);
    EXPECT_EQ(reading, nullptr);
}

TEST(DeNumbers, UnknownFractionIsAWarning) {
    test::CaptureTrace trace;
    Reporter module(&trace, 0, nullptr, "de_cutter");
    HeapText reading;
    EXPECT_EQ(deReadFraction(&module, reading, "x"), 0);
    EXPECT_EQ(trace.texts(2), "de_cutter_readnums (410): unknown fraction 'x'\n");
}
