/*
 * Checks how Portuguese numbers, dates, times, sequences and telephone numbers become spoken
 * pieces, in the European and Brazilian varieties. The helper read() loads a token into a fresh
 * ReadingList, hands it to one reader and flattens the resulting pieces into a string, so that a
 * table row can hold a whole reading as one literal. The last test bypasses it and drives
 * ptReadNumbers, which chooses a reading from the token's kind and say-as, and checks the kind it
 * leaves and the warnings it reports as well. Letters beyond ASCII are octal Latin-1 escapes, and
 * the parentheses and commas in expected readings are pieces of their own.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/pt/pt_lexique_lire.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// Selects the case that read() runs, so a new reader needs both a value here and a case there.
// CARDINAL, ORDINAL, DECIMAL, REAL and TELEPHONE are called without a say-as, so interpretAs and
// format have no effect on them.
enum Reader { CARDINAL, INTEGER, ORDINAL, DIGITS, DECIMAL, REAL, SEQUENCE, DATE, TIME, TELEPHONE };

// The pieces of a reading joined by "|"; a piece without text shows its input in brackets, and
// a word whose input differs from the whole token shows it after "=" when spans are asked for.
std::string read(Reader reader, const std::string &token, int variant = PT_EUROPEAN,
                 int interpretAs = 0, bool spans = false, const char *format = nullptr) {
    ReadingList list;
    // Must come before list.inputCopy is taken below: the readers work on the list's text, not on
    // the bytes of the token.
    setReadingInput(list, token.data(), token.size());
    SayAsItem sayAs;
    sayAs.interpretAs = interpretAs;
    if (format)
        sayAs.format = format;
    // A null pointer stands for a token without a say-as. A format alone is enough to pass the
    // item, even with interpretAs left at 0.
    const SayAsItem *governing = interpretAs || format ? &sayAs : nullptr;
    const char *text = list.inputCopy;
    const size_t n = token.size();
    int count = 0;
    switch (reader) {
    case CARDINAL:
        count = ptReadCardinal(list, text, n, 0, variant);
        break;
    case INTEGER:
        count = ptReadInteger(list, text, n, variant, governing);
        break;
    case ORDINAL:
        count = ptReadOrdinal(list, text, n, variant);
        break;
    case DIGITS:
        count = ptReadDigits(list, text, n, variant, governing);
        break;
    case DECIMAL:
        count = ptReadDecimal(nullptr, list, text, n, variant);
        break;
    case REAL:
        count = ptReadReal(nullptr, list, text, n, variant);
        break;
    case SEQUENCE:
        count = ptReadSequence(nullptr, list, text, n, variant, governing);
        break;
    case DATE:
        count = ptReadDate(nullptr, list, text, n, variant, governing);
        break;
    case TIME:
        count = ptReadTime(nullptr, list, text, n, variant, governing);
        break;
    case TELEPHONE:
        count = ptReadTelephone(list, text, n, variant);
        break;
    }
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += "|";
        // A piece may have a null input, which must not reach the std::string constructor. Here it
        // becomes an empty string; the spans check below still tells it apart from an input of
        // length zero.
        std::string input = p->input ? std::string(p->input, p->inputLength) : "";
        if (p->output)
            out += p->output;
        else
            out += "[" + input + "]";
        // The pointer is tested, not the length. A null input prints no "=", while a non-null
        // input of length zero leaves a bare "=", as after the hour word when "90" is read as
        // minutes. An input that covers the whole token is printed too, as in "cem=100".
        if (spans && p->output && p->input)
            out += "=" + input;
    }
    // Runs on every call, so a row that expects "" also proves that the reader returned 0 and left
    // no half-built pieces in the list when it refused the token.
    EXPECT_EQ(count == 0, out.empty()) << token << ": a reader that reads nothing leaves nothing";
    return out;
}

// One token with its reading in each variety. Only the cardinal and telephone tests compare the
// brazilian column, so their rows must fill it; the other tables put nullptr there and are read as
// European only.
struct ReaderCase {
    const char *token;
    const char *european;
    const char *brazilian;
};

} // namespace

// Covers the word choice and the grouping. Numbers below a thousand come without parentheses,
// larger ones wrap each scale group in its own. The varieties part at ten to the ninth: European
// nests a thousand inside the millions, so 1500000000 is 1500 times a million, while Brazilian has
// a scale word of its own and reads one of those plus 500 million.
TEST(PtLexiqueLire, Cardinals) {
    const ReaderCase cases[] = {
        {"0", "zero", "zero"},
        {"7", "sete", "sete"},
        {"21", "vinte|e|1", "vinte|e|1"},
        {"16", "dezasseis", "dezesseis"},
        {"19", "dezanove", "dezenove"},
        {"14", "catorze", "catorze"},
        {"110", "cento|e|dez", "cento|e|dez"},
        {"1000", "(|mil|)", "(|mil|)"},
        {"1001", "(|mil|e|1|)", "(|mil|e|1|)"},
        {"1100", "(|mil|e|cem|)", "(|mil|e|cem|)"},
        {"1234", "(|mil|)|(|duzentos|e|trinta|e|quatro|)",
         "(|mil|)|(|duzentos|e|trinta|e|quatro|)"},
        {"2017", "(|2|mil|e|dezassete|)", "(|2|mil|e|dezessete|)"},
        {"21000", "(|vinte|e|1|mil|)", "(|vinte|e|1|mil|)"},
        {"100000", "(|cem|mil|)", "(|cem|mil|)"},
        {"1000005", "(|um|milh\343o|)|e|(|cinco|)", "(|um|milh\343o|)|e|(|cinco|)"},
        {"2000000", "(|2|milh\365es|)", "(|2|milh\365es|)"},
        {"1000000000", "(|(|mil|)|milh\365es|)", "(|um|bilh\343o|)"},
        {"1000000000000", "(|um|bili\343o|)", "(|um|trilh\343o|)"},
        {"1000000000005", "(|um|bili\343o|)|e|(|cinco|)", "(|um|trilh\343o|)|e|(|cinco|)"},
        // "e" after a scale word before one group that is below a hundred or a round hundred.
        {"2500000", "(|2|milh\365es|)|e|(|quinhentos|mil|)",
         "(|2|milh\365es|)|e|(|quinhentos|mil|)"},
        {"1300000", "(|um|milh\343o|)|e|(|trezentos|mil|)", "(|um|milh\343o|)|e|(|trezentos|mil|)"},
        {"2350000", "(|2|milh\365es|)|(|trezentos|e|cinquenta|mil|)",
         "(|2|milh\365es|)|(|trezentos|e|cinquenta|mil|)"},
        {"2000350", "(|2|milh\365es|)|(|trezentos|e|cinquenta|)",
         "(|2|milh\365es|)|(|trezentos|e|cinquenta|)"},
        {"2001000", "(|2|milh\365es|)|e|(|mil|)", "(|2|milh\365es|)|e|(|mil|)"},
        {"1500000000", "(|(|mil|e|quinhentos|)|milh\365es|)",
         "(|um|bilh\343o|)|e|(|quinhentos|milh\365es|)"},
        {"1234567",
         "(|um|milh\343o|)|(|duzentos|e|trinta|e|quatro|mil|)|(|quinhentos|e|sessenta|e|sete|)",
         "(|um|milh\343o|)|(|duzentos|e|trinta|e|quatro|mil|)|(|quinhentos|e|sessenta|e|sete|)"},
        {"1234567890123456",
         "1|,|2|,|tr\352s|,|quatro|,|cinco|,|seis|,|sete|,|oito|,|nove|,|zero|,|1|,|2|,|tr\352s|,|"
         "quatro|,|cinco|,|seis",
         "1|,|2|,|tr\352s|,|quatro|,|cinco|,|seis|,|sete|,|oito|,|nove|,|zero|,|1|,|2|,|tr\352s|,|"
         "quatro|,|cinco|,|seis"},
    };
    for (const ReaderCase &c : cases) {
        EXPECT_EQ(read(CARDINAL, c.token), c.european) << c.token;
        // 76 is the variant number that gives the Brazilian reading throughout these tests.
        EXPECT_EQ(read(CARDINAL, c.token, 76), c.brazilian) << c.token;
    }
    // Fifteen digits still read as scale words, without a comma piece. With the sixteen-digit row
    // above, which falls back to single digits parted by commas, this fixes the limit from both
    // sides.
    EXPECT_EQ(read(CARDINAL, std::string(15, '9')).find(','), std::string::npos);
    // The words stand for their digits; leading zeros join the first word.
    EXPECT_EQ(read(CARDINAL, "100", PT_EUROPEAN, 0, true), "cem=100");
    // The zero of the tens has no word, so the hundred takes it: "cento" covers "10" and the last
    // word covers "1". The joining "e" has no input.
    EXPECT_EQ(read(CARDINAL, "101", PT_EUROPEAN, 0, true), "cento=10|e|1=1");
    EXPECT_EQ(read(CARDINAL, "1000", PT_EUROPEAN, 0, true), "(|mil=1000|)");
    EXPECT_EQ(read(CARDINAL, "007", PT_EUROPEAN, 0, true), "sete=007");
    // Zeros that no later word claims belong to the scale word: "um" covers the "1" and the scale
    // word the nine zeros after it.
    EXPECT_EQ(read(CARDINAL, "1000000000", 76, 0, true), "(|um=1|bilh\343o=000000000|)");
}

// ptReadInteger speaks leading zeros one by one and then the rest as a number, so "0123" is zero
// and 123. With say-as 3 the digits go in pairs, an odd count starting with three: 12345 gives 123
// and 45. ptReadDigits also takes letters, splitting the token where digits and letters meet, and
// pairs six digits even without a say-as.
TEST(PtLexiqueLire, IntegersAndDigitStrings) {
    struct Row {
        Reader reader;
        const char *token;
        // Number of the say-as, 0 for none; 3 is "telephone" in the names table of the dispatch
        // test. It also changes the sign: "-5" keeps "-" as a piece instead of "menos".
        int interpretAs;
        const char *reading;
    } rows[] = {
        {INTEGER, "-5", 0, "menos|cinco"},
        {INTEGER, "-5", 3, "-|cinco"},
        {INTEGER, "007", 0, "zero|zero|sete"},
        {INTEGER, "0123", 0, "zero|cento|e|vinte|e|tr\352s"},
        {INTEGER, "1234", 3, "doze|,|trinta|e|quatro"},
        {INTEGER, "12345", 3, "cento|e|vinte|e|tr\352s|,|quarenta|e|cinco"},
        {INTEGER, "12a", 0, ""},
        {INTEGER, "-", 0, ""},
        {INTEGER, "", 0, ""},
        {DIGITS, "A4", 0, "A|,|quatro"},
        {DIGITS, "12AB34", 0, "(|doze|)|,|(|AB|)|,|(|trinta|e|quatro|)"},
        {DIGITS, "2017", 0, "(|2|mil|e|dezassete|)"},
        {DIGITS, "2017", 3, "vinte|,|dezassete"},
        {DIGITS, "123456", 0, "doze|,|trinta|e|quatro|,|cinquenta|e|seis"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(read(r.reader, r.token, PT_EUROPEAN, r.interpretAs), r.reading) << r.token;
}

// The closing indicator sets the gender of every ordinal word before it, and a bare number such as
// "10" reads as masculine. The indicator stays in the list as a piece without text, hence the
// brackets. Zero has no ordinal, so "0", "00" with an indicator and an indicator alone all read as
// nothing.
TEST(PtLexiqueLire, Ordinals) {
    const ReaderCase cases[] = {
        {"1\272", "primeiro|[\272]", nullptr},
        {"1\252", "primeira|[\252]", nullptr},
        {"11\272", "d\351cimo|primeiro|[\272]", nullptr},
        {"19\252", "d\351cima|nona|[\252]", nullptr},
        {"20\252", "vig\351sima|[\252]", nullptr},
        {"123\272", "cent\351simo|vig\351simo|terceiro|[\272]", nullptr},
        {"1000\272", "(|mil\351simo|)|[\272]", nullptr},
        {"1234\272", "(|mil\351simo|)|(|ducent\351simo|trig\351simo|quarto|)|[\272]", nullptr},
        {"2000\272", "(|2|mil\351simo|)|[\272]", nullptr},
        {"1000000\272", "(|milion\351simo|)|[\272]", nullptr},
        {"21\252", "vig\351sima|primeira|[\252]", nullptr},
        {"10", "d\351cimo", nullptr},
        {"0", "", nullptr},
        {"00\272", "", nullptr},
        {"\272", "", nullptr},
    };
    for (const ReaderCase &c : cases)
        EXPECT_EQ(read(ORDINAL, c.token), c.european) << c.token;
    // The word covers only the digits "20"; the indicator is left to its own piece, so the two
    // together account for the whole token.
    EXPECT_EQ(read(ORDINAL, "20\252", PT_EUROPEAN, 0, true), "vig\351sima=20|[\252]");
}

// The two readers treat a dot differently: ptReadDecimal speaks it as "ponto", ptReadReal takes it
// as a thousands separator. In a fraction, leading zeros are spoken singly, so "05" is zero and
// five, and a long one is cut into groups, 14159 into 141 and 59. A half sign is joined to the
// number before it with "e", or stands alone. A stray letter makes either reader return nothing.
TEST(PtLexiqueLire, DecimalsAndGroupedNumbers) {
    struct Row {
        Reader reader;
        const char *token;
        const char *reading;
    } rows[] = {
        {DECIMAL, "3,5", "tr\352s|,|v\355rgula|cinco"},
        {DECIMAL, "3.14", "tr\352s|,|ponto|catorze"},
        {DECIMAL, "0,05", "zero|,|v\355rgula|zero|cinco"},
        {DECIMAL, "-2,5", "menos|2|,|v\355rgula|cinco"},
        {DECIMAL, "3,14159", "tr\352s|,|v\355rgula|cento|e|quarenta|e|1|,|cinquenta|e|nove"},
        {DECIMAL, "1\275", "1|e|um-meio"},
        {DECIMAL, "\275", "um-meio"},
        {DECIMAL, "1a,5", ""},
        {DECIMAL, "-", ""},
        {REAL, "-1.000,5", "menos|(|mil|)|,|v\355rgula|cinco"},
        {REAL, "2\275", "2|e|um-meio"},
        {REAL, "1.234.567,89",
         "(|um|milh\343o|)|(|duzentos|e|trinta|e|quatro|mil|)|(|quinhentos|e|sessenta|e|sete|)|,|"
         "v\355rgula|oitenta|e|nove"},
        {REAL, "1.2x4", ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(read(r.reader, r.token), r.reading) << r.token;
    EXPECT_EQ(read(REAL, "1.000", PT_EUROPEAN, 0, true), "(|mil=1.000|)");
    // Separators count as input too: the scale word takes both spaces along with the six zeros.
    EXPECT_EQ(read(REAL, "1 000 000", PT_EUROPEAN, 0, true), "(|um=1|milh\343o= 000 000|)");
    // When digits other than zero follow, the scale word has no input and each separator joins the
    // first word of the next group: ".2" for the hundreds of 234 and ".5" for those of 567.
    EXPECT_EQ(read(REAL, "1.234.567", PT_EUROPEAN, 0, true),
              "(|um=1|milh\343o|)|(|duzentos=.2|e|trinta=3|e|quatro=4|mil|)|(|quinhentos=.5|e|"
              "sessenta=6|e|sete=7|)");
    // The scale word takes everything up to the last digit that is spoken, here ".000.000.00", and
    // "cinco" keeps only the "5".
    EXPECT_EQ(read(REAL, "1.000.000.005", 76, 0, true),
              "(|um=1|bilh\343o=.000.000.00|)|e|(|cinco=5|)");
}

// Each number gets its own parentheses, and the separator between two numbers becomes one piece:
// hyphen and colon give "-", a space gives ",". A doubled hyphen counts once and a trailing one is
// kept. A single comma between digits is a decimal mark, which makes the hyphen in "1,5-2" a
// spoken word; with two commas, as in "1,2,3", each comma is a separator.
TEST(PtLexiqueLire, Sequences) {
    const ReaderCase cases[] = {
        {"12-34", "(|doze|)|-|(|trinta|e|quatro|)", nullptr},
        {"1,5-2", "(|1|,|v\355rgula|cinco|)|,|h\355fen|(|2|)", nullptr},
        {"12:30", "(|doze|)|-|(|trinta|)", nullptr},
        {"12 34", "(|doze|)|,|(|trinta|e|quatro|)", nullptr},
        {"1,2,3", "(|1|)|,|v\355rgula|(|2|)|,|v\355rgula|(|tr\352s|)", nullptr},
        {"007", "(|zero|zero|sete|)", nullptr},
        {"12--34", "(|doze|)|-|(|trinta|e|quatro|)", nullptr},
        {"12-", "(|doze|)|-", nullptr},
        {"12a", "", nullptr},
    };
    for (const ReaderCase &c : cases)
        EXPECT_EQ(read(SEQUENCE, c.token), c.european) << c.token;
    // Here "-=-" is the hyphen piece followed by the input it covers.
    EXPECT_EQ(read(SEQUENCE, "12-34", PT_EUROPEAN, 0, true),
              "(|doze=12|)|-=-|(|trinta=3|e|quatro=4|)");
}

// A telephone number is read digit by digit, the hyphen as a sequence's; a six is "meia" in the
// Brazilian reading only.
TEST(PtLexiqueLire, TelephoneNumbersDigitByDigit) {
    const ReaderCase cases[] = {
        {"3456-7890", "tr\352s|,|quatro|,|cinco|,|seis|-|sete|,|oito|,|nove|,|zero",
         "tr\352s|,|quatro|,|cinco|,|meia|-|sete|,|oito|,|nove|,|zero"},
        {"98765-4321", "nove|,|oito|,|sete|,|seis|,|cinco|-|quatro|,|tr\352s|,|2|,|1",
         "nove|,|oito|,|sete|,|meia|,|cinco|-|quatro|,|tr\352s|,|2|,|1"},
    };
    for (const ReaderCase &c : cases) {
        EXPECT_EQ(read(TELEPHONE, c.token), c.european) << c.token;
        EXPECT_EQ(read(TELEPHONE, c.token, 76), c.brazilian) << c.token;
    }
    // Nine digits together: five and four in Brazil, three times three in Portugal.
    EXPECT_EQ(read(TELEPHONE, "987654321", 76),
              "nove|,|oito|,|sete|,|meia|,|cinco|-|quatro|,|tr\352s|,|2|,|1");
    EXPECT_EQ(read(TELEPHONE, "987654321"),
              "nove|,|oito|,|sete|-|seis|,|cinco|,|quatro|-|tr\352s|,|2|,|1");
    // Repeated digits are not merged: each word covers exactly one digit and the hyphen covers
    // itself, while the commas have no input.
    EXPECT_EQ(read(TELEPHONE, "3333-4444", 76, 0, true),
              "tr\352s=3|,|tr\352s=3|,|tr\352s=3|,|tr\352s=3|-=-|quatro=4|,|quatro=4|,|quatro=4|,|"
              "quatro=4");
}

// Without a format the order is day, month, year, and the year may be missing; a format such as
// "mdy" or "ymd" reorders the fields. The separator may be a slash or a space. A month above 12,
// an empty field or a fourth field gives no reading, so "25-12-2017" fails as "mdy" because 25
// lands on the month.
TEST(PtLexiqueLire, Dates) {
    const std::string christmas = "vinte|e|cinco|(|de|dezembro|)|(|de|(|2|mil|e|dezassete|)|)";
    struct Row {
        const char *token;
        const char *format;
        std::string reading;
    } rows[] = {
        {"25/12/2017", nullptr, christmas},
        {"12/25/2017", "mdy", christmas},
        {"2017/12/25", "ymd", christmas},
        {"25 12 2017", nullptr, christmas},
        {"5/3", nullptr, "cinco|(|de|mar\347o|)"},
        {"01/01/2000", nullptr, "1|(|de|janeiro|)|(|de|(|2|mil|)|)"},
        {"25/13/2017", nullptr, ""},
        {"25-12-2017", "mdy", ""},
        {"25/12/2017/1", nullptr, ""},
        {"25//2017", nullptr, ""},
    };
    // A row with a format is read under say-as 1, "date" in the dispatch test's names table; the
    // others pass no say-as at all.
    for (const Row &r : rows)
        EXPECT_EQ(read(DATE, r.token, PT_EUROPEAN, r.format ? 1 : 0, false, r.format), r.reading)
            << r.token;
}

// Without a say-as the unit words start with an underscore; with a format they do not, and the
// hour gets "la" or "las" before it. Zero minutes or seconds are dropped, zero hours are not, and
// "e" precedes the last part spoken after the hour. Counts in one unit are carried over: 90
// minutes are 1 hour 30, and 3725 seconds are 3600 + 2 * 60 + 5. A decimal hour such as "1,5"
// stays a decimal.
TEST(PtLexiqueLire, TimesAndDurations) {
    struct Row {
        const char *token;
        const char *format;
        const char *reading;
    } rows[] = {
        {"12:30", nullptr, "doze|_h\363ras|(|e|trinta|)|_minutos"},
        {"12:00", nullptr, "doze|_h\363ras"},
        {"12:30:15", nullptr, "doze|_h\363ras|trinta|_minutos|(|e|quinze|)|_segundos"},
        {"12:00:15", nullptr, "doze|_h\363ras|(|e|quinze|)|_segundos"},
        {"12:30:00", nullptr, "doze|_h\363ras|(|e|trinta|)|_minutos"},
        {"1:05", nullptr, "1|_h\363ra|(|e|cinco|)|_minutos"},
        {"00:30", nullptr, "zero|_h\363ras|(|e|trinta|)|_minutos"},
        {"10h", nullptr, "dez|_h\363ras"},
        {"12:30:15:10", nullptr, ""},
        {"1234:30", nullptr, ""},
        {"12:30", "hms", "(|las|doze|)|h\363ras|(|e|trinta|)|minutos"},
        {"90", "m", "(|la|1|)|h\363ra|(|e|trinta|)|minutos"},
        {"45", "m", "quarenta|e|cinco|minutos"},
        {"2", "h", "(|las|2|)|h\363ras"},
        {"1,5", "h", "(|las|1|,|v\355rgula|cinco|)|h\363ras"},
        {"3725", "s", "(|la|1|)|h\363ra|2|minutos|(|e|cinco|)|segundos"},
    };
    // Say-as 2 is "time" in the dispatch test's names table and goes along with a format only.
    for (const Row &r : rows)
        EXPECT_EQ(read(TIME, r.token, PT_EUROPEAN, r.format ? 2 : 0, false, r.format), r.reading)
            << r.token << " " << (r.format ? r.format : "");
    // The minutes are not spoken, so the hour word takes ":00" and no input is lost.
    EXPECT_EQ(read(TIME, "12:00", PT_EUROPEAN, 0, true), "doze=12|_h\363ras=:00");
    EXPECT_EQ(read(TIME, "12h30", PT_EUROPEAN, 0, true),
              "doze=12|_h\363ras=h|(|e|trinta=30|)|_minutos");
    // The carried values have no digits of their own in "90". The first number takes the whole
    // token, and the hour word and "trinta" get an input of length zero, which shows as a bare
    // "=".
    EXPECT_EQ(read(TIME, "90", PT_EUROPEAN, 2, true, "m"),
              "(|la|1=90|)|h\363ra=|(|e|trinta=|)|minutos");
}

// Covers what happens when the kind and the say-as disagree. A say-as can override the kind, so
// "12:30" as a telephone number becomes a sequence. If the token cannot be read as asked, a plain
// reading is used: month 13 turns a date back into a sequence and adds a warning, while "-5" or
// "0" as an ordinal falls back without one. A Roman numeral without a say-as gives no reading.
TEST(PtLexiqueLire, DispatchByKindAndSayAs) {
    struct Row {
        const char *token;
        // Kind of the token going in; a row with 0, such as "casa", expects no reading and no
        // change.
        int32_t kinds;
        int interpretAs;
        const char *reading;
        // Kind expected after the call. It follows the reading actually used: "12a" comes in as a
        // number and leaves as alphanumeric, and an unread Roman numeral becomes a plain
        // upper-case or lower-case word.
        int32_t after;
        // Text that the trace must contain; nullptr demands that trace.texts(2) be empty, so an
        // unexpected message fails the row as well.
        const char *warning;
    } rows[] = {
        {"12:30", TOKEN_TIME, 0, "doze|_h\363ras|(|e|trinta|)|_minutos", TOKEN_TIME, nullptr},
        {"12:30", TOKEN_TIME, 3, "(|doze|)|-|(|trinta|)", TOKEN_NUMBER_SEQUENCE, nullptr},
        {"3,5", TOKEN_DECIMAL, 2, "tr\352s|_h\363ras|(|e|cinco|)|_minutos", TOKEN_TIME, nullptr},
        {"1.234,5", TOKEN_REAL_NUMBER, 3,
         "(|1|)|,|ponto|(|duzentos|e|trinta|e|quatro|,|v\355rgula|cinco|)", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"25/13/2017", TOKEN_NUMBER_SEQUENCE, 1,
         "(|vinte|e|cinco|)|-|(|treze|)|-|(|(|2|mil|e|dezassete|)|)", TOKEN_NUMBER_SEQUENCE,
         "text \"25/13/2017\" (NUMBER_SEQUENCE) is incompatible with \"date\" value"},
        // A sequence written as a date reads as one without a say-as: day and a month of two
        // digits, or day, month and year; other sequences as before.
        {"15/03", TOKEN_NUMBER_SEQUENCE, 0, "quinze|(|de|mar\347o|)", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"12/05/1990", TOKEN_NUMBER_SEQUENCE, 0,
         "doze|(|de|maio|)|(|de|(|mil|)|(|novecentos|e|noventa|)|)", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"1/2", TOKEN_NUMBER_SEQUENCE, 0, "(|1|)|-|(|2|)", TOKEN_NUMBER_SEQUENCE, nullptr},
        // Four or five digits, a hyphen and four are a telephone number, read digit by digit,
        // unless both halves could be years of a range; a say-as reads as it asks.
        {"3456-7890", TOKEN_NUMBER_SEQUENCE, 0,
         "tr\352s|,|quatro|,|cinco|,|seis|-|sete|,|oito|,|nove|,|zero", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"3333-4444", TOKEN_NUMBER_SEQUENCE, 3,
         "(|trinta|e|tr\352s|,|trinta|e|tr\352s|)|-|(|quarenta|e|quatro|,|quarenta|e|quatro|)",
         TOKEN_NUMBER_SEQUENCE, nullptr},
        // A range of years reads its hyphen "a", a later year written whole or by its last two
        // digits; two years the other way round stay a sequence.
        {"1939-1945", TOKEN_NUMBER_SEQUENCE, 0,
         "(|(|mil|)|(|novecentos|e|trinta|e|nove|)|)|a|(|(|mil|)|(|novecentos|e|quarenta|e|cinco|)|"
         ")",
         TOKEN_NUMBER_SEQUENCE, nullptr},
        {"2017-2018", TOKEN_NUMBER_SEQUENCE, 0,
         "(|(|2|mil|e|dezassete|)|)|a|(|(|2|mil|e|dezoito|)|)", TOKEN_NUMBER_SEQUENCE, nullptr},
        {"1990-95", TOKEN_NUMBER_SEQUENCE, 0,
         "(|(|mil|)|(|novecentos|e|noventa|)|)|a|(|noventa|e|cinco|)", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"1945-1939", TOKEN_NUMBER_SEQUENCE, 0,
         "(|(|mil|)|(|novecentos|e|quarenta|e|cinco|)|)|-|(|(|mil|)|(|novecentos|e|trinta|e|nove|)|"
         ")",
         TOKEN_NUMBER_SEQUENCE, nullptr},
        {"2017-05", TOKEN_NUMBER_SEQUENCE, 0, "(|(|2|mil|e|dezassete|)|)|-|(|zero|cinco|)",
         TOKEN_NUMBER_SEQUENCE, nullptr},
        // Eight or nine digits as a sequence (the cutter's telephone numbers), in the groups of
        // the variety's numbers; nine in threes without a say-as only as a sequence, or as a
        // European mobile number.
        {"34567890", TOKEN_NUMBER_SEQUENCE, 0,
         "tr\352s|,|quatro|,|cinco|,|seis|-|sete|,|oito|,|nove|,|zero", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"912345678", TOKEN_NUMBER_SEQUENCE, 0,
         "nove|,|1|,|2|-|tr\352s|,|quatro|,|cinco|-|seis|,|sete|,|oito", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"912 345 678", TOKEN_REAL_NUMBER, 0,
         "nove|,|1|,|2|-|tr\352s|,|quatro|,|cinco|-|seis|,|sete|,|oito", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"910 000 000", TOKEN_REAL_NUMBER, 0, "(|novecentos|e|dez|milh\365es|)", TOKEN_REAL_NUMBER,
         nullptr},
        {"2345-6789", TOKEN_NUMBER_SEQUENCE, 0,
         "2|,|tr\352s|,|quatro|,|cinco|-|seis|,|sete|,|oito|,|nove", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"345-6789", TOKEN_NUMBER_SEQUENCE, 0,
         "(|trezentos|e|quarenta|e|cinco|)|-|(|(|seis|mil|)|(|setecentos|e|oitenta|e|nove|)|)",
         TOKEN_NUMBER_SEQUENCE, nullptr},
        {"32/03", TOKEN_NUMBER_SEQUENCE, 0, "(|trinta|e|2|)|-|(|zero|tr\352s|)",
         TOKEN_NUMBER_SEQUENCE, nullptr},
        {"15/13/1990", TOKEN_NUMBER_SEQUENCE, 0,
         "(|quinze|)|-|(|treze|)|-|(|(|mil|)|(|novecentos|e|noventa|)|)", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"-5", TOKEN_NUMBER, 1, "menos|cinco", TOKEN_NUMBER,
         "text \"-5\" (NUMBER) is incompatible with \"date\" value"},
        {"-5", TOKEN_NUMBER, 6, "menos|cinco", TOKEN_NUMBER, nullptr},
        {"0", TOKEN_NUMBER, 6, "zero", TOKEN_NUMBER, nullptr},
        {"12a", TOKEN_NUMBER, 0, "doze|,|a", TOKEN_ALPHANUM, nullptr},
        {"1\272", TOKEN_ORDINAL, 0, "primeiro|[\272]", TOKEN_ORDINAL, nullptr},
        {"XXI\252", TOKEN_ROMAN_ORDINAL, 0, "vig\351sima|primeira|[]", TOKEN_ROMAN_ORDINAL,
         nullptr},
        {"XIV", TOKEN_ROMAN, 5, "catorze", TOKEN_ROMAN, nullptr},
        {"XIV", TOKEN_ROMAN, 0, "", TOKEN_UC, nullptr},
        {"xiv", TOKEN_ROMAN, 0, "", TOKEN_LC, nullptr},
        {"casa", 0, 0, "", 0, nullptr},
    };
    for (const Row &r : rows) {
        // Built anew for each row, so a warning cannot carry over to the next one. The reporter
        // holds its address, so the trace has to be declared first and is destroyed last.
        test::CaptureTrace trace;
        Reporter module{&trace, 1, nullptr, "module"};
        ReadingList list;
        setReadingInput(list, r.token, std::strlen(r.token));
        SayAsItem sayAs;
        sayAs.interpretAs = r.interpretAs;
        // Indexed by interpretAs, so the order must match the numbers used in the rows. The name
        // matters for the warnings, which quote it, as in "date".
        const char *names[] = {"",           "date",     "time",   "telephone",
                               "characters", "cardinal", "ordinal"};
        sayAs.sayAs = names[r.interpretAs];
        // A copy, because ptReadNumbers may change the kind in place and the row is const.
        int32_t kinds = r.kinds;
        int count =
            ptReadNumbers(&module, list, kinds, r.interpretAs ? &sayAs : nullptr, PT_EUROPEAN);
        std::string out;
        // Joins the pieces in the notation of read(), but without spans.
        for (size_t i = 0; i < getReadingCount(list); i++) {
            const ReadingPiece *p = getReadingPiece(list, i);
            out += (i ? "|" : "") + (p->output ? std::string(p->output)
                                               : "[" + std::string(p->input, p->inputLength) + "]");
        }
        EXPECT_EQ(out, r.reading) << r.token;
        // The same agreement that read() checks: a count of zero goes with an empty list, and any
        // other count with some text.
        EXPECT_EQ(count != 0, !out.empty()) << r.token;
        EXPECT_EQ(kinds, r.after) << r.token;
        if (r.warning)
            EXPECT_TRUE(trace.contains(r.warning)) << trace.texts();
        else
            EXPECT_EQ(trace.texts(2), "") << r.token;
    }
}
