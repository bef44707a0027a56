/*
 * Tables of short texts are run through the number readers, and the spoken reading each one writes
 * into a HeapText is compared along with the item count it returns. A reading is a string of words
 * and group brackets separated by blanks. One dispatcher, run, maps a row to the reader it names,
 * passing flags, country and say-as where that reader takes them. The later tests cover what the
 * table cannot show: exact counts, appending against replacing, two countries at once, telephone
 * reading and warnings.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_readnums.h"
#include "modules/en/en_strings.h"
#include "support/capture_trace.h"
#include "support/cut_tokens.h"

using namespace tessivane;

namespace {

// The two countries differ in wording and order: 1984 is "nineteen hundred and eighty-four" for GB
// and "nineteen eighty-four" for US.
constexpr int GB = 826;
constexpr int US = 840;

// A reader over one text, with the country and the say-as it may take.
enum Reader {
    // The flags choose the form: 1100 is "one thousand one hundred" plainly and "eleven hundred"
    // with EN_HUNDREDS. EN_YEAR_PAIRS splits 1984 into 19 and 84 and puts an O into 1905, but 2005
    // stays "two thousand and five".
    SPELL,
    DIGITS,
    // The part before the point is spelled as a number and the part after it digit by digit, so
    // "12.05" ends in "zero five".
    DECIMAL,
    GROUPED,
    // Four digits without a leading zero are spelled as a number. A leading zero, as in "0123", or
    // five digits, as in "12345", lead to reading digit by digit; a lone "0" is still "zero".
    INTEGER,
    ORDINAL,
    PLURAL,
    // The length of the digit run decides: 380 is spelled as a number, 1234 digit by digit. Blanks
    // and parentheses of the text are dropped, since in a reading they would count as separators
    // and group marks.
    ALPHANUMERIC,
    // Each run of digits becomes a group of its own with a comma between them. One run that cannot
    // be read, as "12a4", makes the whole sequence fail.
    SEQUENCE,
    // "12/25/2003" is read as 25 December even for GB, because 25 cannot be a month. A say-as
    // format rules that exchange out: "1/13" as "dmy" reads nothing.
    DATE,
    // A format turns the time into a duration: "90" as "m" becomes one hour and thirty minutes,
    // while "45" stays below the hour and gets no hour group.
    TIME,
};

// The row holds its text as a string, and the readers receive pointer and length separately.
struct Case {
    Reader reader;
    std::string text;
    int flags; // the speller's and digit reader's flags; the time's mark letter
    int country;
    const char *format;  // say-as format, or null
    const char *reading; // null: the reader reads nothing
};

std::unique_ptr<SayAsItem> sayAs(const char *format, int interpretAs = 0) {
    return test::sayAsOf(format, interpretAs);
}

// Runs one row and returns the reader's item count. Only the integer, sequence, date and time
// readers use the country and the say-as; for the others these columns have no effect.
int run(const Reporter *module, HeapText &reading, const Case &c) {
    const char *t = c.text.data();
    const size_t n = c.text.size();
    // Held until the function returns, because the readers get only a plain pointer to it.
    auto s = sayAs(c.format);
    switch (c.reader) {
    case SPELL:
        return enSpellNumber(module, reading, t, n, c.flags);
    case DIGITS:
        return enReadDigits(module, reading, t, n, c.flags);
    case DECIMAL:
        return enReadDecimal(module, reading, t, n);
    case GROUPED:
        return enReadGroupedNumber(module, reading, t, n);
    case INTEGER:
        return enReadInteger(module, reading, t, n, c.country, s.get());
    case ORDINAL:
        return enReadOrdinal(module, reading, t, n);
    case PLURAL:
        return enReadPlural(module, reading, t, n);
    case ALPHANUMERIC:
        return enReadAlphanumeric(module, reading, t, n);
    case SEQUENCE:
        return enReadNumberSequence(module, reading, t, n, c.country, s.get());
    case DATE:
        // The 0 leaves the second country unset, so the row's country decides both the order and
        // the wording of the date.
        return enReadDate(module, reading, t, n, c.country, 0, s.get());
    case TIME:
        // For times the flags column carries a letter: "3:00" with 'p' is read as "three", without
        // the "o'clock".
        return enReadTime(module, reading, t, n, static_cast<char>(c.flags), c.country, s.get());
    }
    return 0;
}

const char *readerName(Reader r) {
    // Indexed by the enum value, so the names must stay in the order of Reader; a new reader needs
    // an entry at the same place.
    static const char *const names[] = {"spell",    "digits",  "decimal", "grouped",
                                        "integer",  "ordinal", "plural",  "alphanumeric",
                                        "sequence", "date",    "time"};
    return names[r];
}

} // namespace

// Every reading the readers' description quotes, with the count of its items.
TEST(EnReadNumbers, QuotedReadings) {
    const std::string oneMillionAndOne = "1000001";
    const std::string billionTwoHundredMillion = "1200000000";
    // A null reading marks text that the reader must refuse, such as "12a" for the speller or a
    // date with four fields.
    const Case cases[] = {
        {SPELL, "007", 0, GB, nullptr, "seven "},
        {SPELL, "21", 0, GB, nullptr, "twenty-one "},
        {SPELL, "21", EN_ORDINAL, GB, nullptr, "twenty-first "},
        {SPELL, "100", 0, GB, nullptr, "( one hundred ) "},
        {SPELL, "101", EN_ORDINAL, GB, nullptr, "( ( one hundred ) and first ) "},
        {SPELL, "1100", 0, GB, nullptr, "( one thousand ) ( one hundred ) "},
        {SPELL, "1100", EN_HUNDREDS, GB, nullptr, "( eleven hundred ) "},
        {SPELL, "1984", 0, GB, nullptr, "( ( one thousand ) ( nine hundred ) and eighty-four ) "},
        {SPELL, "1984", EN_HUNDREDS, GB, nullptr, "( ( nineteen hundred ) and eighty-four ) "},
        {SPELL, "1984", EN_YEAR_PAIRS | EN_HUNDREDS, GB, nullptr, "( nineteen eighty-four ) "},
        {SPELL, "1905", EN_YEAR_PAIRS | EN_HUNDREDS, GB, nullptr, "( nineteen O five ) "},
        {SPELL, "2005", EN_YEAR_PAIRS | EN_HUNDREDS, GB, nullptr, "( ( two thousand ) and five ) "},
        {SPELL, "1960", EN_YEAR_PAIRS | EN_HUNDREDS | EN_PLURAL, GB, nullptr,
         "( nineteen sixties ) "},
        {SPELL, "100000", 0, GB, nullptr, "( ( one hundred ) thousand ) "},
        {SPELL, oneMillionAndOne, 0, GB, nullptr, "( ( one million ) and one ) "},
        {SPELL, "1234567", 0, GB, nullptr,
         "( ( one million ) ( ( ( two hundred ) and thirty-four ) thousand ) ( five hundred ) "
         "and sixty-seven ) "},
        {SPELL, billionTwoHundredMillion, 0, GB, nullptr,
         "( one billion ) ( ( two hundred ) million ) "},
        // A round ten after a group word keeps no outer group.
        {SPELL, "120", 0, GB, nullptr, "( one hundred ) and twenty "},
        {SPELL, "125", 0, GB, nullptr, "( ( one hundred ) and twenty-five ) "},
        {SPELL, "", 0, GB, nullptr, nullptr},
        {SPELL, "12a", 0, GB, nullptr, nullptr},

        {DIGITS, "0044", EN_ZERO_O | EN_DOUBLE, GB, nullptr, "( double O double four ) "},
        {DIGITS, "0077", EN_ZERO_O | EN_DOUBLE, GB, nullptr, "( double O double seven ) "},
        {DIGITS, "7777", EN_ZERO_O | EN_DOUBLE, GB, nullptr, "( double seven double seven ) "},
        {DIGITS, "5", 0, GB, nullptr, "five "},
        {DIGITS, "x5", 0, GB, nullptr, nullptr},

        {INTEGER, "1984", 0, GB, nullptr, "( ( nineteen hundred ) and eighty-four ) "},
        {INTEGER, "1984", 0, US, nullptr, "( nineteen eighty-four ) "},
        {INTEGER, "0044", 0, GB, nullptr, "( double O double four ) "},
        {INTEGER, "12345", 0, GB, nullptr, "( one two three four five ) "},
        {INTEGER, "12345", 0, US, nullptr, "( one two three four five ) "},
        {INTEGER, "0123", 0, GB, nullptr, "( O one two three ) "},
        {INTEGER, "0", 0, GB, nullptr, "zero "},

        {DECIMAL, "12.05", 0, GB, nullptr, "( twelve ( point ( zero five ) ) ) "},
        {DECIMAL, "\xBD", 0, GB, nullptr, "( a half ) "},
        {DECIMAL, "3.14", 0, GB, nullptr, "( three ( point ( one four ) ) ) "},
        {DECIMAL, ".5", 0, GB, nullptr, "( point five ) "},
        {DECIMAL, "3\xBD", 0, GB, nullptr, "( three ( and ( a half ) ) ) "},
        {DECIMAL, "3.", 0, GB, nullptr, "three "}, // a point without digits is dropped

        {GROUPED, "1,234.56", 0, GB, nullptr,
         "( ( ( one thousand ) ( two hundred ) and thirty-four ) ( point ( five six ) ) ) "},

        {ORDINAL, "21", 0, GB, nullptr, "twenty-first "},
        {PLURAL, "00", 0, GB, nullptr, "( zero zeros ) "},
        {PLURAL, "1960", 0, GB, nullptr, "( nineteen sixties ) "},
        {PLURAL, "60", 0, GB, nullptr, "sixties "},
        {PLURAL, "1900", 0, GB, nullptr, "( nineteen hundreds ) "},

        {ALPHANUMERIC, "A380", 0, GB, nullptr, "A ( three hundred ) and eighty "},
        {ALPHANUMERIC, "X1234", 0, GB, nullptr, "X ( one two three four ) "},
        // Copied runs never bring blanks or group marks of their own.
        {ALPHANUMERIC, "x (1)", 0, GB, nullptr, "x one "},

        {SEQUENCE, "0171 555 1234", 0, GB, nullptr,
         "( ( ( O one seven one ) ) , ( ( five double five ) ) , ( one two three four ) ) "},
        {SEQUENCE, "1.5-2.5", 0, GB, nullptr, "( ( one point five ) , hyphen two point five ) "},
        {SEQUENCE, "192.168.0.1", 0, GB, nullptr,
         "( ( ( ( one hundred ) and ninety-two ) ) , dot ( ( ( one hundred ) and sixty-eight ) ) "
         ", dot ( zero ) , dot one ) "},
        {SEQUENCE, "555-1234", 0, GB, nullptr,
         "( ( ( ( five hundred ) and fifty-five ) ) , ( ( twelve hundred ) and thirty-four ) ) "},
        {SEQUENCE, "555-12a4", 0, GB, nullptr, nullptr},

        {DATE, "25/12/2003", 0, GB, nullptr,
         "( ( twenty-fifth ( of December ) ) ( ( two thousand ) and three ) ) "},
        {DATE, "25/12/2003", 0, US, nullptr,
         "( ( December twenty-fifth ) ( ( two thousand ) and three ) ) "},
        {DATE, "12/25/2003", 0, GB, nullptr,
         "( ( twenty-fifth ( of December ) ) ( ( two thousand ) and three ) ) "},
        {DATE, "1/2", 0, GB, nullptr, "( ( first ( of February ) ) ) "},
        {DATE, "1/2", 0, US, nullptr, "( ( January second ) ) "},
        {DATE, "5.6.05", 0, GB, nullptr, "( ( fifth ( of June ) ) ( zero five ) ) "},
        {DATE, "1/2", 0, US, "ymd", "( February one ) "},
        {DATE, "1/13", 0, GB, "dmy", nullptr},
        {DATE, "1/2/3/4", 0, GB, nullptr, nullptr},

        {TIME, "10:30", 0, GB, nullptr, "( ( ten ) ( thirty ) ) "},
        {TIME, "3:00", 0, GB, nullptr, "( three o'clock ) "},
        {TIME, "15:00", 0, GB, nullptr, "( fifteen hundred hours ) "},
        {TIME, "10:30:15", 0, GB, nullptr, "( ( ten ) ( thirty ) ( fifteen seconds ) ) "},
        {TIME, "1:30:05", 0, GB, "hms", "( ( one hour ) ( thirty minutes ) ( five seconds ) ) "},
        {TIME, "3:00", 'p', GB, nullptr, "( three ) "},
        {TIME, "08:00", 0, GB, nullptr, "( eight hundred hours ) "},
        {TIME, "14:45", 0, GB, nullptr, "( ( fourteen ) ( forty-five ) ) "},
        {TIME, "1:2:3:4", 0, GB, nullptr, nullptr},
        {TIME, "", 0, GB, nullptr, nullptr},
        // Durations: the count rewritten, a signed field, an absent hour writing no group.
        {TIME, "90", 0, GB, "m", "( ( one hour ) ( thirty minutes ) ) "},
        {TIME, "45", 0, GB, "m", "( forty-five minutes ) "},
        {TIME, "-1.5", 0, GB, "h", "minus ( one ( point five ) ) hours "},
    };
    // This reporter has no trace, so the table checks readings and counts but not warnings.
    Reporter module(nullptr, "en_cutter");
    for (const Case &c : cases) {
        // Names the row in failures reported from inside the shared check. The format is tested
        // first, since a std::string cannot be built from null.
        SCOPED_TRACE(std::string(readerName(c.reader)) + " '" + c.text + "' country " +
                     std::to_string(c.country) + (c.format ? std::string(" ") + c.format : ""));
        // New for each row, because several readers append to what they are given and would carry
        // over the previous reading.
        HeapText reading;
        const int count = run(&module, reading, c);
        test::expectReading(count, reading, c.reading);
    }
}

TEST(EnReadNumbers, CountsOfTheLongReadings) {
    Reporter module(nullptr, "en_cutter");
    HeapText reading;
    // Brackets count as items too: "( ( one hundred ) and first )" has four brackets and four
    // words, eight in all.
    EXPECT_EQ(enSpellNumber(&module, reading, "101", 3, EN_ORDINAL), 8);
    // Needed before the next call, as the speller would otherwise add to the text already there.
    reading.reset();
    EXPECT_EQ(enSpellNumber(&module, reading, "1234567", 7, 0), 23);
    reading.reset();
    EXPECT_EQ(enReadDigits(&module, reading, "0077", 4, EN_ZERO_O | EN_DOUBLE), 6);
    reading.reset();
    EXPECT_EQ(enReadDecimal(&module, reading, "\xBD", 1), 4);
}

// The building blocks append to the reading they are given; the readers that start a reading
// replace it.
TEST(EnReadNumbers, HoldersGrowOrStartAfresh) {
    Reporter module(nullptr, "en_cutter");
    HeapText reading;
    appendString(reading, "so ");
    enSpellNumber(&module, reading, "2", 1, 0);
    enReadInteger(&module, reading, "3", 1, GB, nullptr);
    // The speller and the integer reader have both added to the "so " put there first.
    EXPECT_STREQ(reading.get(), "so two three ");
    enReadOrdinal(&module, reading, "3", 1);
    // The ordinal reader starts afresh, so nothing of "so two three " is left.
    EXPECT_STREQ(reading.get(), "third ");
    // Under "dmy" the month would be 13, so the date fails. The old "third " must be gone as well:
    // a failed reading leaves the holder null, not with its former text.
    enReadDate(&module, reading, "1/13/5", 6, GB, 0, sayAs("dmy").get());
    EXPECT_EQ(reading, nullptr);
}

TEST(EnReadNumbers, DatesFollowTheLanguageCountryBeforeTheVoice) {
    Reporter module(nullptr, "en_cutter");
    HeapText reading;
    // The second country decides which number is the month, the first the wording. With US second,
    // "1/2" is 2 January, spoken the GB way as "second of January"; the swapped call gives 1
    // February as "February first".
    enReadDate(&module, reading, "1/2", 3, GB, US, nullptr);
    EXPECT_STREQ(reading.get(), "( ( second ( of January ) ) ) ");
    enReadDate(&module, reading, "1/2", 3, US, GB, nullptr);
    EXPECT_STREQ(reading.get(), "( ( February first ) ) ");
}

TEST(EnReadNumbers, TelephoneReadsDigitByDigit) {
    Reporter module(nullptr, "en_cutter");
    HeapText reading;
    // Requests the telephone reading by its number alone, without a format.
    auto phone = sayAs(nullptr, 3);
    enReadInteger(&module, reading, "1122", 4, GB, phone.get());
    EXPECT_STREQ(reading.get(), "( double one double two ) ");
    reading.reset();
    // Pairs are counted from the end.
    enReadInteger(&module, reading, "112", 3, GB, phone.get());
    // From the end the pair is "12", which is no double, and the first 1 stands alone. Counted
    // from the front, "11" would have become "double one".
    EXPECT_STREQ(reading.get(), "( one one two ) ");
    reading.reset();
    enReadInteger(&module, reading, "1122", 4, US, phone.get());
    // Equal pairs are joined to "double" for GB only; US reads each digit.
    EXPECT_STREQ(reading.get(), "( one one two two ) ");
}

// The unknown fraction goes to the module's reporter as a warning.
TEST(EnReadNumbers, UnknownFractionWarnsThroughTheModule) {
    test::CaptureTrace trace;
    // Unlike the other tests this one gives the reporter a trace, so that the warning can be
    // looked up.
    Reporter module(&trace, 0, nullptr, "en_cutter");
    HeapText reading;
    // The unknown fraction also returns a count of 0, so a caller can notice it without the trace.
    EXPECT_EQ(enReadFraction(&module, reading, "x"), 0);
    EXPECT_TRUE(trace.contains("en_cutter_readnums (367): unknown fraction 'x'"));
}
