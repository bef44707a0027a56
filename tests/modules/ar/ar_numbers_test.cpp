/*
 * Checks what the Arabic number readers put into a ReadingList, from the spelling of plain digits
 * up to ar_readNumbers, which picks a reader from a word's token kinds and say-as. A case loads
 * its text into a fresh list with setReadingInput and runs the reader over the list's own
 * inputCopy. It then compares the returned count and the list as pieces() renders it. The two are
 * checked apart because the list also shows brackets and some pauses that the count leaves out.
 * Expected pieces are written in UTF-8 and pass through cp1256() before they are compared.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_lexique_lire.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"
#include "support/cp1256_text.h"

using namespace tessivane;
using test::cp1256;

namespace {

// The pieces of the list, blank-separated, each its output with "=" and its input when the
// input is not empty.
std::string pieces(const ReadingList &list) {
    // The input shown after "=" is the span of text a piece stands for, so a comparison checks the
    // spans as well as the words. In "1_n=21 وَ 20_" the unit holds both digits and the other two
    // pieces hold none.
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        // The blank depends on the text so far, not on the index, so leading pieces that render as
        // nothing add no blank.
        if (!out.empty())
            out += ' ';
        // A null output is rendered as nothing, which keeps std::string from being built on a null
        // pointer.
        out += p->output ? std::string(p->output, p->outputLength) : "";
        if (p->input && p->inputLength)
            out += "=" + std::string(p->input, p->inputLength);
    }
    return out;
}

// One expectation, shared by all the tables. The speller tables leave text empty because their
// digits stand in a field of their own.
struct Case {
    const char *text;
    const char *pieces; // UTF-8
    // The value the reader returns, not the number of pieces: "( 100_=1 وَ 3_n=23 وَ 20_ )" counts
    // 5, without its brackets.
    int count;
};

} // namespace

// Leading zeros are not said but stay in the span ("7_=0007"), and a text of zeros alone gives one
// zero. Zeros inside or at the end fall to a neighbouring piece: 305 gives "3_=3", then the
// hundred with "0", then "5_=5", while 1000005 puts its first six digits on the million and the
// last on "5_". Units come before tens, so 21 starts with "1_n".
TEST(ArSpeller, CardinalsAndOrdinals) {
    const struct {
        const char *digits;
        ArForm form;
        Case expected;
    } cases[] = {
        {"7", ArForm::CARDINAL, {"", "7_=7", 1}},
        {"0", ArForm::CARDINAL, {"", "0=0", 1}},
        {"00", ArForm::CARDINAL, {"", "0=00", 1}},
        {"0007", ArForm::CARDINAL, {"", "7_=0007", 1}},
        {"13", ArForm::CARDINAL, {"", "13_=13 _1x", 2}},
        {"21", ArForm::CARDINAL, {"", "1_n=21 وَ 20_", 3}},
        {"21", ArForm::ORDINAL, {"", "1_ord_twenties=21 وَ 20_ord", 3}},
        {"100", ArForm::CARDINAL, {"", "100_=100", 1}},
        {"305", ArForm::CARDINAL, {"", "3_=3 مِائَةٍ=0 وَ 5_=5", 4}},
        {"1001", ArForm::CARDINAL, {"", "1000_=100 وَ 1_=1", 3}},
        {"5000", ArForm::CARDINAL, {"", "5_=5 آلافِ=000", 2}},
        {"5300", ArForm::CARDINAL, {"", "5_=5 آلافٍ وَ 3_=3 مِائَةِ=00", 5}},
        {"12000", ArForm::CARDINAL, {"", "12_=12 _1x أَلْفْ=000", 3}},
        {"2000000", ArForm::CARDINAL, {"", "20^6_=2000000", 1}},
        {"200000", ArForm::CARDINAL, {"", "200_=200 أَلْفْ=000", 2}},
        {"1000005", ArForm::CARDINAL, {"", "10^6_=100000 وَ 5_=5", 3}},
        {"3000000000", ArForm::CARDINAL, {"", "3_=3 مَلايِيرْ=000000000", 2}},
        {"300", ArForm::ORDINAL, {"", "3_ord=3 مِائَةِ=00", 2}},
        {"2000", ArForm::ORDINAL, {"", "2000_ord=2000", 1}},
        {"11000000000000", ArForm::CARDINAL, {"", "11_=11 _1x بِلْيُونْ=000000000000", 3}},
        {"1234567890123456", ArForm::CARDINAL, {"", "", 16}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        ReadingList list;
        setReadingInput(list, c.digits, std::strlen(c.digits));
        const int count = ar_spellNumber(list, list.inputCopy, list.inputLength, c.form);
        EXPECT_EQ(count, c.expected.count);
        // Empty pieces mean that only the count is checked. That is the sixteen-digit row, whose
        // kind of result the next test compares in full.
        if (*c.expected.pieces) {
            EXPECT_EQ(pieces(list), cp1256(c.expected.pieces));
        }
    }
}

// The fourteen digits of 11000000000000 are still spelled as one number; sixteen are said singly
// with a pause between neighbours. The pauses are not counted, so the result is 16: the 1,
// fourteen zeros and the 2.
TEST(ArSpeller, SixteenDigitsAreSaidOneByOne) {
    ReadingList list;
    setReadingInput(list, "1000000000000002", 16);
    EXPECT_EQ(ar_spellNumber(list, list.inputCopy, 16, ArForm::CARDINAL), 16);
    std::string expected = "1_=1";
    for (int i = 0; i < 14; i++)
        expected += " ، صِفْرْ=0";
    expected += " ، 2_=2";
    EXPECT_EQ(pieces(list), cp1256(expected));
}

// Groups are cut from the left, so a remainder ends up last: 2345 by 3 gives 234 and 5. Zeros that
// lead a group are said one by one. The pause between groups is not counted: 0123456789 by 2 gives
// 2 for "01" and 3 for each of the four other pairs, 14 in all.
TEST(ArSpeller, DigitGroups) {
    const struct {
        const char *digits;
        size_t group;
        Case expected;
    } cases[] = {
        {"0012", 2, {"", "صِفْرْ=0 صِفْرْ=0 ، 12_=12 _1x", 4}},
        {"0123456789",
         2,
         {"", "صِفْرْ=0 1_=1 ، 3_n=23 وَ 20_ ، 5_n=45 وَ 40_ ، 7_n=67 وَ 60_ ، 9_n=89 وَ 80_", 14}},
        {"000", 3, {"", "صِفْرْ=0 صِفْرْ=0 صِفْرْ=0", 3}},
        {"2345", 3, {"", "200_=2 وَ 4_n=34 وَ 30_ ، 5_=5", 6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        ReadingList list;
        setReadingInput(list, c.digits, std::strlen(c.digits));
        EXPECT_EQ(ar_readDigitGroups(list, list.inputCopy, list.inputLength, c.group),
                  c.expected.count);
        EXPECT_EQ(pieces(list), cp1256(c.expected.pieces));
    }
}

// Decimals after the mark are read as a number when they are few (25), with a leading zero said
// first (05), and in groups of three when there are more: 2345 becomes 234, a pause and 5. A
// fraction sign joins the whole part with "وَ", or stands alone when there is none. For ¾, said in
// two pieces, only the first holds the span.
TEST(ArSpeller, DecimalsAndFractions) {
    const Case cases[] = {
        {"3,25", "( 3_=3 ، فاصِلْ=, 5_n=25 وَ 20_ )", 5},
        {"-0.5", "( ناقِصْ=- 0=0 ، فاصِلْ=. 5_=5 )", 4},
        {"2½", "( 2_=2 وَ نِصْفْ=½ )", 3},
        {"½", "( نِصْفْ=½ )", 1},
        {"1¾", "( 1_=1 وَ ثَلاثْ=¾ أَرْباعْ )", 4},
        {"2", "( 2_=2 )", 1},
        {"1,05", "( 1_=1 ، فاصِلْ=, صِفْرْ=0 5_=5 )", 4},
        {"1,2345", "( 1_=1 ، فاصِلْ=, 200_=2 وَ 4_n=34 وَ 30_ ، 5_=5 )", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The input is converted too, since ½ and ¾ are one byte in cp1256 but two in UTF-8.
        const std::string text = cp1256(c.text);
        ReadingList list;
        setReadingInput(list, text.data(), text.size());
        EXPECT_EQ(ar_readDecimal(nullptr, list, list.inputCopy, list.inputLength), c.count);
        EXPECT_EQ(pieces(list), cp1256(c.pieces));
    }
}

namespace {

// Names the function a row runs, so that one table can cover readers with different parameters.
enum Reader { INTEGER, DIGITS, REAL, SEQUENCE, ORDINAL };

// Runs one reader on a list of its own and returns the rendered pieces, with the reader's result
// in *count. REAL and ORDINAL ignore sayAs, because their functions take none.
std::string readWith(Reader reader, const std::string &text, const SayAsItem *sayAs, int *count) {
    ReadingList list;
    setReadingInput(list, text.data(), text.size());
    const char *t = list.inputCopy;
    const size_t n = list.inputLength;
    switch (reader) {
    case INTEGER:
        *count = ar_readInteger(list, t, n, sayAs);
        break;
    case DIGITS:
        *count = ar_readDigitString(list, t, n, sayAs);
        break;
    case REAL:
        *count = ar_readRealNumber(nullptr, list, t, n);
        break;
    case SEQUENCE:
        *count = ar_readNumberSequence(nullptr, list, t, n, sayAs);
        break;
    case ORDINAL:
        *count = ar_readOrdinal(list, t, n);
        break;
    }
    return pieces(list);
}

} // namespace

// With the phone say-as a minus stays "-" instead of becoming a word, and 1234 is cut into 12 and
// 34. A thousands separator goes into the span of the piece after it (".2" in 1.234,5). Between
// whole numbers a dash stays a mark outside the count; between decimals it is said as "خَطْ" and
// counted, so 1,5-2,5 gives 3 + 1 + 3 = 7. A text that does not fit its reader must give 0 and
// leave no pieces.
TEST(ArNumberReaders, PiecesAndSpans) {
    SayAsItem phone;
    phone.interpretAs = 3;
    const struct {
        Reader reader;
        const SayAsItem *sayAs;
        Case expected;
    } cases[] = {
        {INTEGER, nullptr, {"123", "( 100_=1 وَ 3_n=23 وَ 20_ )", 5}},
        {INTEGER, nullptr, {"0123", "( صِفْرْ=0 100_=1 وَ 3_n=23 وَ 20_ )", 6}},
        {INTEGER, nullptr, {"-5", "( ناقِصْ=- 5_=5 )", 2}},
        {INTEGER, &phone, {"-5", "( -=- 5_=5 )", 2}},
        {INTEGER, nullptr, {"5a", "", 0}},
        {INTEGER, nullptr, {"-", "", 0}},
        {DIGITS, nullptr, {"A320", "A=A ، 3_=3 مِائَةٍ وَ 20_=20", 5}},
        {DIGITS, nullptr, {"A1B", "( A=A ) ، ( 1_=1 ) ، ( B=B )", 3}},
        {DIGITS, &phone, {"1234", "12_=12 _1x ، 4_n=34 وَ 30_", 5}},
        {REAL, nullptr, {"1.234,5", "( 1000_=1 وَ 200_=.2 وَ 4_n=34 وَ 30_ ، فاصِلْ=, 5_=5 )", 9}},
        {REAL, nullptr, {"1 000 000", "( 10^6_=1 000 000 )", 1}},
        {SEQUENCE, nullptr, {"1-2-3", "( 1_=1 ) -=- ( 2_=2 ) -=- ( 3_=3 )", 3}},
        {SEQUENCE, nullptr, {"1,5-2,5", "( 1_=1 ، فاصِلْ=, 5_=5 ) ، خَطْ=- ( 2_=2 ، فاصِلْ=, 5_=5 )", 7}},
        {SEQUENCE, nullptr, {"1 2", "( 1_=1 ) ، ( 2_=2 )", 2}},
        {SEQUENCE, nullptr, {"12:30", "( 12_=12 _1x ) -=: ( 30_=30 )", 3}},
        {SEQUENCE, nullptr, {"1-a", "", 0}},
        {ORDINAL, nullptr, {"1", "( 1_ord_first=1 )", 1}},
        {ORDINAL, nullptr, {"01", "( 1_ord_first=01 )", 1}},
        {ORDINAL, nullptr, {"ال1", "( 1_ord_first=ال1 )", 1}},
        {ORDINAL, nullptr, {"3", "( 3_ord=3 )", 1}},
        {ORDINAL, nullptr, {"ال 21", "( 1_ord_twenties=ال 21 وَ 20_ord )", 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.text);
        // No row expects -1, so a count left unset would show. The call below fills it in, so it
        // has to come before the check of the count.
        int count = -1;
        EXPECT_EQ(readWith(c.reader, cp1256(c.expected.text), c.sayAs, &count),
                  cp1256(c.expected.pieces));
        EXPECT_EQ(count, c.expected.count);
    }
}

// The country changes the month names (818 turns "جانفِي" into "يَنايَرْ"), and a final "ه" or
// "هـ" selects the other calendar, where month 9 is "رَمَضانْ". Unlike in the number readers, the
// pause before the year is counted: 12/05/2010 gives 12_, _1x, the month, the pause, 2000_, "وَ"
// and 10_, which makes 7. Month 0 or 13, a longer suffix or a fourth field gives 0 and no pieces.
TEST(ArDateReader, FieldsCalendarsAndMonths) {
    SayAsItem ymd;
    // With this format 2010-05-12 must give the same pieces as 12/05/2010 without a say-as.
    ymd.interpretAs = 1;
    ymd.format = "ymd";
    const struct {
        int country;
        const SayAsItem *sayAs;
        Case expected;
    } cases[] = {
        {0, nullptr, {"12/05/2010", "( 12_=12 _1x ( مايُو=05 ) ، 2000_=20 وَ 10_=10 )", 7}},
        {0, nullptr, {"01/01/2010", "( صِفْرْ=0 1_=1 ( جانفِي=01 ) ، 2000_=20 وَ 10_=10 )", 7}},
        {818, nullptr, {"01/01/2010", "( صِفْرْ=0 1_=1 ( يَنايَرْ=01 ) ، 2000_=20 وَ 10_=10 )", 7}},
        {0,
         nullptr,
         {"1/9/1430ه", "( 1_=1 ( رَمَضانْ=9 ) ( ، 1000_=1 وَ 4_=4 مِائَةٍ وَ 30_=30 هِجْرِي=ه ) )", 10}},
        {0, nullptr, {"1.2.2010 هـ", "( 1_=1 ( صَفَرْ=2 ) ( ، 2000_=20 وَ 10_=10 هِجْرِي=ه ) )", 7}},
        {0,
         nullptr,
         {"1/3/1430ه", "( 1_=1 ( رَبِيعُ=3 الأَوَّل ) ( ، 1000_=1 وَ 4_=4 مِائَةٍ وَ 30_=30 هِجْرِي=ه ) )", 11}},
        {0, &ymd, {"2010-05-12", "( 12_=12 _1x ( مايُو=05 ) ، 2000_=20 وَ 10_=10 )", 7}},
        {0, nullptr, {"1/13/2010", "", 0}},
        {0, nullptr, {"1/0/2010", "", 0}},
        {0, nullptr, {"1/9/1430هج", "", 0}},
        {0, nullptr, {"1/9/14/30", "", 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.text);
        const std::string text = cp1256(c.expected.text);
        ReadingList list;
        setReadingInput(list, text.data(), text.size());
        EXPECT_EQ(ar_readDate(list, list.inputCopy, list.inputLength, c.country, c.sayAs),
                  c.expected.count);
        EXPECT_EQ(pieces(list), cp1256(c.expected.pieces));
    }
}

// Three quarters is said as the next hour less a quarter, so 10:45 says 11 with the span "10", and
// 12:45 wraps round to one. The "وَ" that joins minutes or seconds is not counted: 10:05:30 gives
// 1 + 2 + 2 = 5. Ninety minutes become one hour and thirty minutes, with the whole span "90" on
// the hour.
TEST(ArTimeReader, ClockTimesAndDurations) {
    SayAsItem hm24, minutes, hours;
    // All three share one interpretAs, so the format alone separates a clock time (hm24) from a
    // duration in minutes or hours.
    hm24.interpretAs = minutes.interpretAs = hours.interpretAs = 2;
    hm24.format = "hm24";
    minutes.format = "m";
    hours.format = "h";
    const struct {
        const SayAsItem *sayAs;
        Case expected;
    } cases[] = {
        {nullptr, {"10:30", "( 10_ord=10 ) ( وَالنِصْفْ=30 )", 2}},
        {nullptr, {"10:45", "( 11_ord=10 _1x ) ( إِلّا الرُبْعَ=45 )", 3}},
        {nullptr, {"12:45", "( الواحِدَةْ=12 ) ( إِلّا الرُبْعَ=45 )", 2}},
        {nullptr, {"10:00", "10_ord=10", 1}},
        {nullptr, {"10:05:30", "( 10_ord=10 ) ( وَ 5_=05 دَقائِقْ=: ) ( وَ 30_=30 ثانِيَةْ )", 5}},
        {&hm24, {"22:15", "( 10_ord=22 ) ( وَالرُبْعْ=15 ) لَيْلاً", 3}},
        {nullptr, {"09:30", "( 9_ord=09 ) ( وَالنِصْفْ=30 ) صَباحاً", 3}},
        {nullptr, {"00:00", "مُنْتَصَفِ اللَيْلِ", 2}},
        {nullptr, {"00:30", "( ) ( 30_=30 دَقِيقَةْ ) بَعْدَ مُنْتَصَفِ اللَيْلِ", 5}},
        {nullptr, {"12:30 سا", "( الساعَة 12_ord=12 _1x ) ( وَالنِصْفْ=30 )", 4}},
        {&minutes, {"90", "( ( 1_=90 ) ساعَةْ ) ( وَ ( 30_ ) دَقِيقَةْ )", 4}},
        {&hours, {"2", "( 2_=2 ) ساعَةْ", 2}},
        {&minutes, {"2", "( 2_minutes=2 )", 1}},
        {&minutes, {"-1,5", "( ( ناقِصْ=- 1_=1 ، فاصِلْ=, 5_=5 ) دَقِيقَةْ )", 5}},
        {nullptr, {"1:2:3:4", "", 0}},
        {nullptr, {"1:2:3 4", "", 0}},
        {nullptr, {":30", "", 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.text);
        const std::string text = cp1256(c.expected.text);
        ReadingList list;
        setReadingInput(list, text.data(), text.size());
        EXPECT_EQ(ar_readTime(nullptr, list, list.inputCopy, list.inputLength, c.sayAs),
                  c.expected.count);
        EXPECT_EQ(pieces(list), cp1256(c.expected.pieces));
    }
}

// Besides the pieces, this checks the kind handed back, which tells how the text was read in the
// end: a TOKEN_TIME with the date say-as comes back as TOKEN_NUMBER_SEQUENCE, and a Roman numeral
// that is not read comes back as 0. The ordinal say-as does not apply to -5, which is read as a
// cardinal.
TEST(ArReadNumbers, KindsAndSayAsPickTheReaders) {
    SayAsItem date, time, phone, cardinal, ordinal;
    date.interpretAs = 1;
    time.interpretAs = 2;
    phone.interpretAs = 3;
    cardinal.interpretAs = 5;
    ordinal.interpretAs = 6;
    // The warning quotes this name, so the say-as of the row that warns needs it.
    date.sayAs = "date";
    const struct {
        uint32_t kinds;
        const SayAsItem *sayAs;
        Case expected;
        uint32_t kindsAfter;
        bool warns;
    } cases[] = {
        {0, nullptr, {"123", "", 0}, 0, false},
        {TOKEN_SYMBOL, nullptr, {"123", "", 0}, TOKEN_SYMBOL, false},
        {TOKEN_NUMBER, nullptr, {"123", "( 100_=1 وَ 3_n=23 وَ 20_ )", 5}, TOKEN_NUMBER, false},
        {TOKEN_NUMBER, &ordinal, {"-5", "( ناقِصْ=- 5_=5 )", 2}, TOKEN_NUMBER, false},
        {TOKEN_NUMBER, &ordinal, {"3", "( 3_ord=3 )", 1}, TOKEN_NUMBER, false},
        {TOKEN_NUMBER, &date, {"12", "( 12_=12 _1x )", 2}, TOKEN_NUMBER, false},
        {TOKEN_NUMBER_SEQUENCE,
         &date,
         {"1/13/2010", "( 1_=1 ) -=/ ( 13_=13 _1x ) -=/ ( 2000_=20 وَ 10_=10 )", 6},
         TOKEN_NUMBER_SEQUENCE,
         true},
        {TOKEN_TIME,
         &date,
         {"12:30", "( 12_=12 _1x ) -=: ( 30_=30 )", 3},
         TOKEN_NUMBER_SEQUENCE,
         false},
        {TOKEN_NUMBER, &time, {"10", "10_ord=10", 1}, TOKEN_TIME, false},
        {TOKEN_DATE, nullptr, {"1/9/1430ه", "", 10}, TOKEN_DATE, false},
        {TOKEN_DATE, nullptr, {"1/13/2010", "", 0}, TOKEN_DATE, false},
        {TOKEN_ORDINAL, nullptr, {"ال1", "( 1_ord_first=ال1 )", 1}, TOKEN_ORDINAL, false},
        {TOKEN_ALPHANUM, nullptr, {"A320", "A=A ، 3_=3 مِائَةٍ وَ 20_=20", 5}, TOKEN_ALPHANUM, false},
        {TOKEN_ROMAN, &cardinal, {"XIV", "( 14_=XIV _1x )", 2}, TOKEN_ROMAN, false},
        {TOKEN_ROMAN, &ordinal, {"III", "( 3_ord=III )", 1}, TOKEN_ROMAN, false},
        {TOKEN_ROMAN, nullptr, {"XIV", "", 0}, 0, false},
        {TOKEN_ROMAN, &cardinal, {"hello", "", 0}, 0, false},
        {TOKEN_ROMAN, &cardinal, {"Mabcdefghijklmnopqrstuvwxyzabcdefg", "", 0}, 0, false},
        {TOKEN_ROMAN_ORDINAL,
         nullptr,
         {"XIV", "( 14_ord=XIV _1x )", 2},
         TOKEN_ROMAN_ORDINAL,
         false},
        {TOKEN_REAL_NUMBER,
         &phone,
         {"1 000", "( 1_=1 ) ، ( صِفْرْ=0 صِفْرْ=0 صِفْرْ=0 )", 4},
         TOKEN_NUMBER_SEQUENCE,
         false},
        {TOKEN_DECIMAL,
         nullptr,
         {"3,25", "( 3_=3 ، فاصِلْ=, 5_n=25 وَ 20_ )", 5},
         TOKEN_DECIMAL,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.text);
        // A trace for each case keeps one row's warning from showing up in the next.
        test::CaptureTrace trace;
        Reporter reporter{&trace, 1, nullptr, "module"};
        const std::string text = cp1256(c.expected.text);
        ReadingList list;
        setReadingInput(list, text.data(), text.size());
        LexiqueWord word;
        word.text = text;
        word.tokenKinds = static_cast<int>(c.kinds);
        word.sayAs = c.sayAs;
        // No row expects 99, so the check below also proves that the call wrote the kind, even
        // where it is 0.
        uint32_t kinds = 99;
        EXPECT_EQ(ar_readNumbers(&reporter, list, word, 0, kinds), c.expected.count);
        // Empty pieces with a count above 0 skip the comparison, as for 1/9/1430ه, whose pieces
        // the date test checks. With a count of 0 the comparison stays, to prove that a refused
        // text leaves nothing in the list.
        if (*c.expected.pieces || c.expected.count == 0) {
            EXPECT_EQ(pieces(list), cp1256(c.expected.pieces));
        }
        EXPECT_EQ(kinds, c.kindsAfter);
        // Compared in both branches, so a warning from a row that expects none fails too.
        const std::string warnings = trace.texts(2);
        if (c.warns)
            EXPECT_EQ(warnings, "text \"1/13/2010\" (NUMBER_SEQUENCE) is incompatible with "
                                "\"date\" value of the <say-as> 'interpret-as' attribute\n");
        else
            EXPECT_EQ(warnings, "");
    }
}

// A letter before or after the decimal mark, or a second sign, makes both readers return 0. The
// texts skip cp1256() because \xE6 is already a single byte of that encoding and not valid UTF-8
// by itself.
TEST(ArNumberReaders, TextsOfAnotherShapeAreNotRead) {
    for (const char *text : {" c\n0\xE6", "1a,5", "1,5a", "--5"}) {
        SCOPED_TRACE(text);
        ReadingList list;
        setReadingInput(list, text, std::strlen(text));
        EXPECT_EQ(ar_readRealNumber(nullptr, list, list.inputCopy, list.inputLength), 0);
        // Drops whatever the first reader left, so the final count of pieces speaks for
        // ar_readDecimal alone. The input is used again afterwards without being set anew.
        clearReadings(list);
        EXPECT_EQ(ar_readDecimal(nullptr, list, list.inputCopy, list.inputLength), 0);
        EXPECT_EQ(getReadingCount(list), 0u);
    }
}
