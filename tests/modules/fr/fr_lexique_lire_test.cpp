/*
 * Checks how French numbers, dates, times, ordinals, amounts and measures are turned into words. A
 * text is set as the input of a ReadingList, one of the reading functions fills the list with
 * pieces, and the tests compare the pieces' words joined by spaces. The same pieces also tell
 * which input characters each word stands for, so spans describes whatever the latest reading left
 * in the list. The token kind, the variant number and an optional say-as item steer the reading,
 * and warnings are picked up from a captured trace.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/fr/fr_lexique_lire.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// GoogleTest builds a new fixture for each test, so list and trace start fresh there. Within one
// test the list is reused by each call, while the trace keeps gathering records.
class FrNumbers : public ::testing::Test {
protected:
    // The pieces' texts, space-separated; a piece of no text shows as "~".
    static std::string texts(const ReadingList &list) {
        std::string out;
        for (size_t i = 0; i < getReadingCount(list); i++) {
            const ReadingPiece *p = getReadingPiece(list, i);
            // The separator is added before each piece but the first, even when the piece itself
            // is empty. In spans an empty piece therefore shows as two spaces in a row.
            if (i)
                out += ' ';
            // A piece's text is a pointer with a length, so the string is built from both and does
            // not count on a terminating zero.
            out += p->output ? std::string(p->output, p->outputLength) : "~";
        }
        return out;
    }
    // Reads text through the dispatcher with the given kinds.
    std::string read(const std::string &text, uint32_t kinds, int variant = 250,
                     const SayAsItem *sayAs = nullptr, uint32_t *kindsOut = nullptr) {
        setReadingInput(list, text.data(), text.size());
        // The reader can change kinds, which is why a local copy is passed and handed back through
        // kindsOut. A Roman numeral, for instance, may come back as a plain word kind.
        int n = fr_readNumbers(&reporter, list, kinds, sayAs, variant);
        if (kindsOut)
            *kindsOut = kinds;
        // A result of 0 means that the text was not read as a number; it is reported as an empty
        // string whatever the list holds.
        return n ? texts(list) : "";
    }
    std::string cardinal(const std::string &digits, int flags = 0, int variant = 250) {
        setReadingInput(list, digits.data(), digits.size());
        // The digits are passed from the list's own buffer and not from the argument. The result
        // is not looked at, so refused input such as "1001e" shows up as a list without pieces.
        fr_readCardinal(&reporter, list, list.inputCopy, digits.size(), variant, flags);
        return texts(list);
    }
    // The input text each piece stands for, "-" for none.
    std::string spans() const {
        std::string out;
        for (size_t i = 0; i < getReadingCount(list); i++) {
            const ReadingPiece *p = getReadingPiece(list, i);
            if (i)
                out += ' ';
            // A null input and an empty one are kept apart: "-" marks a piece tied to no place in
            // the text, such as a bracket or a pause, while an empty span has a place but no
            // characters.
            out += p->input ? std::string(p->input, p->inputLength) : "-";
        }
        return out;
    }
    // Builds a say-as item from its numeric code. As the tests use them, 1 asks for a date, 2 for
    // a time, 3 for a telephone number, 5 for a cardinal and 6 for an ordinal; code 0 comes with a
    // text such as "currency" that names the meaning. Format and text stay unset when null.
    static std::unique_ptr<SayAsItem> sayAs(int code, const char *format = nullptr,
                                            const char *text = nullptr) {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = code;
        if (format)
            s->format = format;
        if (text)
            s->sayAs = text;
        return s;
    }

    // Declared before reporter, which keeps its address: members are destroyed in reverse order,
    // so the trace outlives the reporter.
    test::CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "fr_lexique"};
    ReadingList list;
};

TEST_F(FrNumbers, Cardinals) {
    // The rows come in pairs that show where a rule stops. "cents" and "quatre-vingts" take their
    // s only with nothing after them: 200 is "deux cents", but 201 is "deux cent 1_" and 200000
    // "deux cent mille". A pause follows the thousands or millions only if something remains, as
    // in 1001 against 1000. FR_YEAR counts 1984 in hundreds but leaves 1066 with "mille". Variants
    // 56 and 756 change the words for the tens, and the ordinal of 80 in 756 is built on another
    // word than its cardinal.
    struct Case {
        const char *digits;
        int flags;
        int variant;
        const char *words;
    } cases[] = {
        {"0", 0, 250, "z\xE9ro"},
        {"1", 0, 250, "1_"},
        {"17", 0, 250, "dix-sept"},
        {"21", 0, 250, "vingt-et-1_"},
        {"71", 0, 250, "soixante-et-onze"},
        {"77", 0, 250, "soixante-dix-sept"},
        {"80", 0, 250, "quatre-vingts"},
        {"81", 0, 250, "quatre-vingt-1_"},
        {"97", 0, 250, "quatre-vingt-dix-sept"},
        {"80000", 0, 250, "quatre-vingt mille"},
        {"100", 0, 250, "cent"},
        {"200", 0, 250, "deux cents"},
        {"201", 0, 250, "deux cent 1_"},
        {"200000", 0, 250, "deux cent mille"},
        {"1000", 0, 250, "mille"},
        {"1001", 0, 250, "mille , 1_"},
        {"2006", 0, 250, "deux mille , six"},
        {"1000000", 0, 250, "1_ million"},
        {"2000000", 0, 250, "deux millions"},
        {"3000000000", 0, 250, "trois milliards"},
        {"1000001", 0, 250, "1_ million , 1_"},
        {"1001e", 0, 250, ""}, // not digits
        {"1001", FR_ORDINAL, 250, "mille et uni\xE8me"},
        {"1000000", FR_ORDINAL, 250, "millioni\xE8me"},
        {"80", FR_ORDINAL, 250, "quatre-vingti\xE8me"},
        {"100", FR_ORDINAL, 250, "centi\xE8me"},
        {"21", FR_ORDINAL, 250, "vingt-et-uni\xE8me"},
        {"1984", FR_YEAR, 250, "dix-neuf cent quatre-vingt-quatre"},
        {"1900", FR_YEAR, 250, "dix-neuf cents"},
        {"1066", FR_YEAR, 250, "mille , soixante-six"},
        {"1984", 0, 250, "mille , neuf cent quatre-vingt-quatre"},
        {"70", 0, 56, "septante"},
        {"71", 0, 56, "septante-et-1_"},
        {"80", 0, 56, "quatre-vingts"},
        {"90", 0, 56, "nonante"},
        {"80", 0, 756, "octante"},
        {"80", FR_ORDINAL, 756, "huitanti\xE8me"},
        {"007", 0, 250, "sept"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cardinal(c.digits, c.flags, c.variant), c.words) << c.digits;
}

// Each digit must fall to some word, including zeros that are not spoken. In "201" the 0 goes to
// "cent"; in "0081" the leading zeros join the single word; in "1001" "mille" takes "100", the
// pause takes nothing and the last 1 stands for itself.
TEST_F(FrNumbers, CardinalSpansCoverTheirDigits) {
    EXPECT_EQ(cardinal("201"), "deux cent 1_");
    EXPECT_EQ(spans(), "2 0 1");
    EXPECT_EQ(cardinal("0081"), "quatre-vingt-1_");
    EXPECT_EQ(spans(), "0081");
    EXPECT_EQ(cardinal("1001"), "mille , 1_");
    EXPECT_EQ(spans(), "100 - 1");
}

// A number of sixteen digits is no longer grouped into thousands and millions but spelled out,
// with ";" between the digits.
TEST_F(FrNumbers, LongNumbersAreReadDigitByDigitInBoundedTime) {
    EXPECT_EQ(cardinal("1234567890123456"),
              "1_ ; deux ; trois ; quatre ; cinq ; six ; sept ; huit ; neuf ; z\xE9ro ; 1_ ; "
              "deux ; trois ; quatre ; cinq ; six");
    std::string thousand(1000, '7');
    setReadingInput(list, thousand.data(), thousand.size());
    // The result counts the pieces: 1000 digits and the 999 separators between them make 1999, so
    // the work grows in step with the length.
    EXPECT_EQ(fr_readCardinal(&reporter, list, list.inputCopy, thousand.size(), 250, 0), 1999);
}

TEST_F(FrNumbers, DispatcherByKind) {
    // The kind decides the reading, not the look of the text: "3.14" under TOKEN_TIME is an hour
    // with minutes. A leading zero is spoken here, "012" giving "zéro douze", although
    // fr_readCardinal drops it. A sequence is a date, a fraction, a range or a plain list
    // depending on its values: 3/4 is a fraction, while 24/7 is not because its numerator exceeds
    // the denominator, nor is 1/20, whose denominator is above 10. Minutes of 00 are left out, and
    // "chat" shows that a kind without digits gives nothing.
    struct Case {
        const char *text;
        uint32_t kinds;
        const char *words;
    } cases[] = {
        {"1er", TOKEN_ORDINAL, "premier"},
        {"1re", TOKEN_ORDINAL, "premi\xE8re"},
        {"1\xE8re", TOKEN_ORDINAL, "premi\xE8re"},
        {"2nd", TOKEN_ORDINAL, "second"},
        {"2nde", TOKEN_ORDINAL, "seconde"},
        {"21e", TOKEN_ORDINAL, "vingt-et-uni\xE8me"},
        {"80e", TOKEN_ORDINAL, "quatre-vingti\xE8me"},
        {"100e", TOKEN_ORDINAL, "centi\xE8me"},
        {"XIXe", TOKEN_ROMAN_ORDINAL, "dix-neuvi\xE8me"},
        {"Ve", TOKEN_ROMAN_ORDINAL, "cinqui\xE8me"},
        {"71", TOKEN_NUMBER, "( soixante-et-onze )"},
        {"-5", TOKEN_NUMBER, "( moins cinq )"},
        {"0123", TOKEN_NUMBER, "( z\xE9ro cent vingt-trois )"},
        {"012", TOKEN_NUMBER, "( z\xE9ro douze )"},
        {"A4", TOKEN_ALPHANUM, "A , quatre"},
        {"24h00x", TOKEN_ALPHANUM, "( vingt-quatre ) , ( h ) , ( z\xE9ro z\xE9ro ) , ( x )"},
        {"3,14", TOKEN_DECIMAL, "( trois , virgule quatorze )"},
        {"3,05", TOKEN_DECIMAL, "( trois , virgule z\xE9ro cinq )"},
        {"\xBD", TOKEN_DECIMAL, "( demi )"},
        {"1\xBD", TOKEN_DECIMAL, "( 1_ et demi )"},
        {"12 345,5", TOKEN_REAL_NUMBER,
         "( douze mille , trois cent quarante-cinq , virgule cinq )"},
        {"1.000.000", TOKEN_REAL_NUMBER, "( 1_ million )"},
        {"12h30", TOKEN_TIME, "douze heure trente"},
        {"3.14", TOKEN_TIME, "trois heure quatorze"},
        {"12h00", TOKEN_TIME, "douze heure"},
        {"12h", TOKEN_TIME, "douze heure"},
        {"12 h", TOKEN_TIME, "douze heure"},
        // Hours and minutes are feminine.
        {"1h21", TOKEN_TIME, "une heure vingt-et-une"},
        {"1 h 01", TOKEN_TIME, "une heure une"},
        {"00:30", TOKEN_TIME, "z\xE9ro heure trente"},
        // A written date in the French or the international order reads as a date.
        {"12/05/2006", TOKEN_NUMBER_SEQUENCE, "( douze mai ) ( deux mille , six )"},
        {"14.07.1789", TOKEN_NUMBER_SEQUENCE,
         "( quatorze juillet ) ( dix-sept cent quatre-vingt-neuf )"},
        {"2024-07-01", TOKEN_NUMBER_SEQUENCE, "( premier juillet ) ( deux mille , vingt-quatre )"},
        {"1/2/24", TOKEN_NUMBER_SEQUENCE, "( premier f\xE9vrier ) ( vingt-quatre )"},
        // A fraction whose denominator is from 2 to 10, its numerator below it.
        {"1/2", TOKEN_NUMBER_SEQUENCE, "( 1_ demi )"},
        {"2/3", TOKEN_NUMBER_SEQUENCE, "( deux tiers )"},
        {"3/4", TOKEN_NUMBER_SEQUENCE, "( trois quarts )"},
        {"1/10", TOKEN_NUMBER_SEQUENCE, "( 1_ dixi\xE8me )"},
        {"24/7", TOKEN_NUMBER_SEQUENCE, "( vingt-quatre ) - ( sept )"},
        {"1/20", TOKEN_NUMBER_SEQUENCE, "( 1_ ) - ( vingt )"},
        // No date: a thirteenth month, a thirty-second day, two-digit years after points.
        {"12/13/2006", TOKEN_NUMBER_SEQUENCE, "( douze ) - ( treize ) - ( deux mille , six )"},
        {"32-01-2006", TOKEN_NUMBER_SEQUENCE,
         "( trente-deux ) - ( z\xE9ro 1_ ) - ( deux mille , six )"},
        {"12.05.06", TOKEN_NUMBER_SEQUENCE, "( douze ) - ( z\xE9ro cinq ) - ( z\xE9ro six )"},
        {"01 23 45", TOKEN_NUMBER_SEQUENCE, "( z\xE9ro 1_ ) , ( vingt-trois ) , ( quarante-cinq )"},
        {"1,5-2,5", TOKEN_NUMBER_SEQUENCE, "( 1_ , virgule cinq ) , tiret ( deux , virgule cinq )"},
        {"1.2.3", TOKEN_NUMBER_SEQUENCE, "( 1_ ) - ( deux ) - ( trois )"},
        // Two numbers joined by a hyphen are a range or a score; a leading zero keeps the
        // sequence, as do three numbers.
        {"10-12", TOKEN_NUMBER_SEQUENCE, "( dix ) \xE0 ( douze )"},
        {"10-5", TOKEN_NUMBER_SEQUENCE, "( dix ) \xE0 ( cinq )"},
        {"1914-1918", TOKEN_NUMBER_SEQUENCE,
         "( mille , neuf cent quatorze ) \xE0 ( mille , neuf cent dix-huit )"},
        {"01-23", TOKEN_NUMBER_SEQUENCE, "( z\xE9ro 1_ ) - ( vingt-trois )"},
        {"10-20-30", TOKEN_NUMBER_SEQUENCE, "( dix ) - ( vingt ) - ( trente )"},
        // Plural ordinals of both genders.
        {"1ers", TOKEN_ORDINAL, "premiers"},
        {"1res", TOKEN_ORDINAL, "premi\xE8res"},
        {"1\xE8res", TOKEN_ORDINAL, "premi\xE8res"},
        {"2es", TOKEN_ORDINAL, "deuxi\xE8mes"},
        {"21\xE8mes", TOKEN_ORDINAL, "vingt-et-uni\xE8mes"},
        {"chat", TOKEN_LC, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.text, c.kinds), c.words) << c.text;
}

// The decimal comma is the span of "virgule", while the space that groups the thousands belongs to
// no word. The brackets and the pauses stand for no input and show as "-".
TEST_F(FrNumbers, RealNumberSpansCoverTheSeparators) {
    EXPECT_EQ(read("12 345,5", TOKEN_REAL_NUMBER),
              "( douze mille , trois cent quarante-cinq , virgule cinq )");
    // "mille" and "cent" stand for no digit of their own: empty spans.
    EXPECT_EQ(spans(), "- 12  - 3  45 - , 5 -");
}

TEST_F(FrNumbers, TimeSpans) {
    EXPECT_EQ(read("12h30", TOKEN_TIME), "douze heure trente");
    // "heure" stands for the "h", so the three spans put together give back the whole token.
    EXPECT_EQ(spans(), "12 h 30");
}

// L, C, D and M are Roman digits and a final "e" marks an ordinal, so "Le" could be taken for a
// fiftieth and "Ce" for a hundredth.
TEST_F(FrNumbers, SentenceInitialArticlesAndPronounsAreNotOrdinals) {
    for (const char *w : {"Le", "Ce", "De", "Me"})
        EXPECT_EQ(read(w, TOKEN_ROMAN_ORDINAL), "") << w;
    // The refusal covers those words and not short numerals or the letter L as such: "Ie" and
    // "LVe" are still read as ordinals.
    EXPECT_EQ(read("Ie", TOKEN_ROMAN_ORDINAL), "premier");
    EXPECT_EQ(read("LVe", TOKEN_ROMAN_ORDINAL), "cinquante-cinqui\xE8me");
}

// Without a say-as the numeral is given up and its kind is rewritten to plain capitals or small
// letters, so that the caller can treat "XIV" as a word.
TEST_F(FrNumbers, RomanNumeralsAreNumbersOnlyUnderCardinalOrOrdinal) {
    uint32_t kinds = 0;
    EXPECT_EQ(read("XIV", TOKEN_ROMAN_UC, 250, nullptr, &kinds), "");
    EXPECT_EQ(kinds, TOKEN_UC);
    EXPECT_EQ(read("xiv", TOKEN_ROMAN_LC, 250, nullptr, &kinds), "");
    EXPECT_EQ(kinds, TOKEN_LC);
    // The same token and kind now give a number, because the say-as code settles what the letters
    // alone leave open.
    auto cardinalSay = sayAs(5);
    EXPECT_EQ(read("XIV", TOKEN_ROMAN_UC, 250, cardinalSay.get()), "( quatorze )");
    auto ordinalSay = sayAs(6);
    EXPECT_EQ(read("XIV", TOKEN_ROMAN_UC, 250, ordinalSay.get()), "quatorzi\xE8me");
    // One word covers the whole numeral; its span is not split by Roman digit.
    EXPECT_EQ(spans(), "XIV");
}

TEST_F(FrNumbers, SayAsReadings) {
    // A dala amount is converted and not merely given a unit name: 12 is read as two dala. The CFA
    // amount below keeps its number and takes "francs".
    auto dala = sayAs(0, "dala", "currency");
    EXPECT_EQ(read("12", TOKEN_NUMBER, 250, dala.get()), "( deux dala )");
    auto cfa = sayAs(0, "CFA", "currency");
    EXPECT_EQ(read("500", TOKEN_NUMBER, 250, cfa.get()), "( cinq cents francs )");
    // Ten digits are read as five pairs with ";" between them. The first pair, 01, keeps its zero
    // as a word of its own.
    auto phone = sayAs(3);
    EXPECT_EQ(read("0123456789", TOKEN_NUMBER, 250, phone.get()),
              "( z\xE9ro 1_ ; vingt-trois ; quarante-cinq ; soixante-sept ; quatre-vingt-neuf )");
    // Without a format this date is taken as day, month, year. On success the kind becomes
    // TOKEN_DATE, and 1999 is read in hundreds as a year, unlike the plain cardinal.
    auto date = sayAs(1);
    uint32_t kinds = 0;
    EXPECT_EQ(read("31/12/1999", TOKEN_NUMBER_SEQUENCE, 250, date.get(), &kinds),
              "( trente-et-1_ d\xE9"
              "cembre ) ( dix-neuf cent quatre-vingt-dix-neuf )");
    EXPECT_EQ(kinds, TOKEN_DATE);
    EXPECT_EQ(read("01/01/2000", TOKEN_NUMBER_SEQUENCE, 250, date.get()),
              "( premier janvier ) ( deux mille )");
    // The format gives the order in which the fields are written; the spoken order stays day,
    // month, year.
    auto ymd = sayAs(1, "ymd");
    EXPECT_EQ(read("2006-05-12", TOKEN_NUMBER_SEQUENCE, 250, ymd.get()),
              "( douze mai ) ( deux mille , six )");
    // Each letter of the format gives its field a unit word, which stays in the singular even for
    // 12, 30 and 15.
    auto hms = sayAs(2, "hms");
    EXPECT_EQ(read("12:30:15", TOKEN_NUMBER_SEQUENCE, 250, hms.get()),
              "( douze heure ) ( trente minute ) ( quinze seconde )");
    // A count of minutes above an hour is divided up: 90 is 60 and 30, hence one hour and thirty
    // minutes.
    auto minutes = sayAs(2, "m");
    EXPECT_EQ(read("90", TOKEN_NUMBER, 250, minutes.get()),
              "( ( 1_ ) heure ) ( ( trente ) minute )");
}

// There is no month 13, so the text is read as three separate numbers. The kind stays
// NUMBER_SEQUENCE, and 1999 becomes a cardinal with "mille" again. The say-as text "date" is set
// here because the warning quotes it.
TEST_F(FrNumbers, ABadMonthFallsBackToTheSequenceWithAWarning) {
    auto date = sayAs(1, nullptr, "date");
    uint32_t kinds = 0;
    EXPECT_EQ(read("31/13/1999", TOKEN_NUMBER_SEQUENCE, 250, date.get(), &kinds),
              "( trente-et-1_ ) - ( treize ) - ( mille , neuf cent quatre-vingt-dix-neuf )");
    EXPECT_EQ(kinds, TOKEN_NUMBER_SEQUENCE);
    EXPECT_TRUE(trace.contains("text \"31/13/1999\" (NUMBER_SEQUENCE) is incompatible with "
                               "\"date\" value of the <say-as> 'interpret-as' attribute"));
}

TEST_F(FrNumbers, UnknownFractionWarns) {
    // The reader takes a pointer to a single byte, so no terminated string is needed. The letter x
    // is no fraction sign; the result is 0 and the reason goes to the trace.
    const char byte = 'x';
    EXPECT_EQ(fr_readFraction(&reporter, list, &byte, 250), 0);
    // Stops the test before records[0] is read if nothing was traced.
    ASSERT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].level, TessivaneTrace::TRACE_WARNING);
    // The message is matched in two parts, around the text in the brackets, so that what stands
    // there is left open.
    EXPECT_NE(trace.records[0].text.find("fr_lexique_lire ("), std::string::npos);
    EXPECT_NE(trace.records[0].text.find("): unknown fraction 'x'"), std::string::npos);
}

// The amount has eleven digits and is too large for the conversion, so it is read as an ordinary
// number with no "dala" after it. It splits into 99 milliards and three groups of 999.
TEST_F(FrNumbers, TooLargeDalaAmountWarnsAndReadsTheDigits) {
    auto dala = sayAs(0, "dala", "currency");
    EXPECT_EQ(read("99999999999", TOKEN_NUMBER, 250, dala.get()),
              "( quatre-vingt-dix-neuf milliards , neuf cent quatre-vingt-dix-neuf millions , "
              "neuf cent quatre-vingt-dix-neuf mille , neuf cent quatre-vingt-dix-neuf )");
    // Only the part about the format attribute is matched, not the whole message.
    EXPECT_TRUE(trace.contains("format of the <say-as> 'format' attribute"));
}

} // namespace

// A number with its unit, as the cutter joins them: the unit after the number, plural from two
// on (the integer part deciding), a final one feminine before a feminine unit; money and metres
// read their two decimals after the unit, a zero amount of euros its cents as centimes.
TEST_F(FrNumbers, MeasuresReadTheirUnitAfterTheNumber) {
    // For euros and metres the unit moves in front of the decimals, which count as two digits:
    // "2,5" euros gives "cinquante", "3,05" gives "cinq" and "7,00" gives nothing. With a zero
    // before the comma, euros turn into centimes, while "0,80 m" keeps the ordinary decimal
    // reading. The feminine "une" appears for 1, 21 and 81 but not for 11, which is a word of its
    // own. A 1 before thousands of euros is not spoken, and a unit written before its number is
    // still read after it.
    struct Case {
        const char *text;
        uint32_t kinds;
        const char *words;
    } cases[] = {
        {"3 kg", TOKEN_NUMBER, "( trois ) kilogrammes"},
        {"3kg", TOKEN_NUMBER, "( trois ) kilogrammes"},
        {"1 kg", TOKEN_NUMBER, "( 1_ ) kilogramme"},
        {"0 \xB0"
         "C",
         TOKEN_NUMBER, "( z\xE9ro ) degr\xE9 celsius"},
        {"-5 \xB0"
         "C",
         TOKEN_NUMBER, "( moins cinq ) degr\xE9s celsius"},
        {"1 t", TOKEN_NUMBER, "( une ) tonne"},
        {"21 t", TOKEN_NUMBER, "( vingt-et-une ) tonnes"},
        {"81 min", TOKEN_NUMBER, "( quatre-vingt-une ) minutes"},
        {"11 t", TOKEN_NUMBER, "( onze ) tonnes"},
        {"1,5 kg", TOKEN_DECIMAL, "( 1_ , virgule cinq ) kilogramme"},
        {"2,5 km", TOKEN_DECIMAL, "( deux , virgule cinq ) kilom\xE8tres"},
        {"90 km/h", TOKEN_NUMBER, "( quatre-vingt-dix ) kilom\xE8tres par heure"},
        {"20 m\xB2", TOKEN_NUMBER, "( vingt ) m\xE8tres carr\xE9s"},
        {"1,80 m", TOKEN_DECIMAL, "( 1_ ) m\xE8tre quatre-vingts"},
        {"0,80 m", TOKEN_DECIMAL, "( z\xE9ro , virgule quatre-vingts ) m\xE8tre"},
        {"15 \x80", TOKEN_NUMBER, "( quinze ) euros"},
        {"12,50 \x80", TOKEN_DECIMAL, "( douze ) euros cinquante"},
        {"2,5 \x80", TOKEN_DECIMAL, "( deux ) euros cinquante"},
        {"3,05 \x80", TOKEN_DECIMAL, "( trois ) euros cinq"},
        {"7,00 \x80", TOKEN_DECIMAL, "( sept ) euros"},
        {"0,50 \x80", TOKEN_DECIMAL, "cinquante centimes"},
        {"0,01 \x80", TOKEN_DECIMAL, "1_ centime"},
        {"1 500 \x80", TOKEN_REAL_NUMBER, "( mille , cinq cents ) euros"},
        {"1\xA0"
         "500,25 \x80",
         TOKEN_REAL_NUMBER, "( mille , cinq cents ) euros vingt-cinq"},
        {"$5", TOKEN_NUMBER, "( ( cinq ) ) dollars"},
        {"\x80 12,50", TOKEN_DECIMAL, "( ( douze ) ) euros cinquante"},
        {"1 \xA3", TOKEN_NUMBER, "( une ) livre"},
        {"10 CHF", TOKEN_NUMBER, "( dix ) francs suisses"},
        {"16 Go", TOKEN_NUMBER, "( seize ) gigaoctets"},
        {"7 j/7", TOKEN_NUMBER, "( sept ) jours sur sept"},
        {"24 h/24", TOKEN_NUMBER, "( vingt-quatre ) heures sur vingt-quatre"},
        // Amounts in thousands, millions and billions of euros, and cents.
        {"5 k\x80", TOKEN_NUMBER, "( cinq ) mille euros"},
        {"1 k\x80", TOKEN_NUMBER, "mille euros"},
        // A whole number of millions or billions takes "de" before the unit.
        {"1 000 000 \x80", TOKEN_REAL_NUMBER, "( 1_ million ) d' euros"},
        {"2 000 000 000 $", TOKEN_REAL_NUMBER, "( deux milliards ) de dollars"},
        {"1 500 000 \x80", TOKEN_REAL_NUMBER, "( 1_ million , cinq cent mille ) euros"},
        {"3 M\x80", TOKEN_NUMBER, "( trois ) millions d'euros"},
        {"1,5 M\x80", TOKEN_DECIMAL, "( 1_ , virgule cinq ) million d'euros"},
        {"2 Md\x80", TOKEN_NUMBER, "( deux ) milliards d'euros"},
        {"50 cts", TOKEN_NUMBER, "( cinquante ) centimes"},
        {"1 ct", TOKEN_NUMBER, "( 1_ ) centime"},
        {"14,90 euros", TOKEN_DECIMAL, "( quatorze ) euros quatre-vingt-dix"},
        {"0,92 euro", TOKEN_DECIMAL, "quatre-vingt-douze centimes"},
        {"12 M$", TOKEN_NUMBER, "( douze ) millions de dollars"},
        {"150 ch", TOKEN_NUMBER, "( cent cinquante ) chevaux"},
        // A unit per another, the second in the singular after "par".
        {"19,3 g/cm3", TOKEN_DECIMAL,
         "( dix-neuf , virgule trois ) grammes par centim\xE8tre cube"},
        {"80 \xB5g/m3", TOKEN_NUMBER, "( quatre-vingts ) microgrammes par m\xE8tre cube"},
        {"1 t/ha", TOKEN_NUMBER, "( une ) tonne par hectare"},
        {"0,25 \x80/kWh", TOKEN_DECIMAL, "vingt-cinq centimes par kilowattheure"},
        // A consumption reads "aux cent kilom\xE8tres", not "par".
        {"5,2 l/100 km", TOKEN_DECIMAL, "( cinq , virgule deux ) litres aux cent kilom\xE8tres"},
        {"1 L/100\xA0km", TOKEN_NUMBER, "( 1_ ) litre aux cent kilom\xE8tres"},
    };
    // The same list serves each case in turn, so pieces left over from one reading would show in
    // the words of the next.
    for (const Case &c : cases)
        EXPECT_EQ(read(c.text, c.kinds), c.words) << c.text;
    // Every unit of the table is one the reader knows.
    for (size_t i = 0; fr_measureUnitSymbol(i); i++)
        EXPECT_TRUE(
            fr_isMeasureUnit(fr_measureUnitSymbol(i), std::strlen(fr_measureUnitSymbol(i))));
}
