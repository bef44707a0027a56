/*
 * Checks the words a Dutch number reader produces for numbers, dates, times, fractions and Roman
 * numerals. Each text goes into a ReadingList, a reader appends pieces to it, and the pieces are
 * flattened to one string and compared with the expected words. Most cases go through the
 * dispatcher nl_readNumbers, which also reports the token kind it settled on and may warn through
 * the reporter; the last test calls the cardinal and fraction readers directly. The list, the
 * resulting kinds and the captured trace are shared by the fixture's helpers, so the input must be
 * set before a reader runs and the kinds are only meaningful after it.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/nl/nl_lexique_lire.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// Short names so that a row of the case table stays readable. They are uint32_t, like
// LexiqueCase::kinds and kindsOut, so the comparisons in the tests do not mix signedness.
constexpr uint32_t TIME = TOKEN_TIME, REAL = TOKEN_REAL_NUMBER, SEQ = TOKEN_NUMBER_SEQUENCE,
                   ORD = TOKEN_ORDINAL, RORD = TOKEN_ROMAN_ORDINAL, ALNUM = TOKEN_ALPHANUM,
                   NUM = TOKEN_NUMBER, DEC = TOKEN_DECIMAL, ROMAN = TOKEN_ROMAN;

// One list serves all the reads of a test: setReadingInput starts each read afresh, which is why
// the expected strings hold only their own text's pieces. The reporter is built on the trace's
// address, so the trace is declared before it and is destroyed after it.
class NlNumbers : public ::testing::Test {
protected:
    // The pieces, space-separated: the output ("~" for none), with "@" and the span when the
    // piece spans input and spans are asked for.
    std::string pieces(bool spans) const {
        std::string out;
        for (size_t i = 0; i < getReadingCount(list); i++) {
            const ReadingPiece *p = getReadingPiece(list, i);
            if (i)
                out += ' ';
            // The output is taken by its stored length, not up to a terminator. Brackets, commas
            // and semicolons in the expected strings are pieces like the words, so a change in
            // grouping or pauses fails a test as much as a wrong word does.
            out += p->output ? std::string(p->output, p->outputLength) : "~";
            // A piece with a null or zero-length span prints without "@", so a word that stands
            // for no input of its own shows as the bare word.
            if (spans && p->input && p->inputLength)
                out += "@" + std::string(p->input, p->inputLength);
        }
        return out;
    }
    // Spans lie in the input, in order (a date's in the order day, month, year), without
    // overlapping.
    void expectSpansInOrder() const {
        // Dates are exempt because their words may run against the text: "05-06" read as month and
        // day gives zes from 06 and then mei from 05. The test relies on kindsOut, so this check
        // has to follow the call that sets it.
        if (kindsOut == TOKEN_DATE)
            return;
        // Spans point into the list's own copy of the input, so positions are compared with
        // inputCopy and not with the caller's string.
        const char *at = list.inputCopy;
        for (size_t i = 0; i < getReadingCount(list); i++) {
            const ReadingPiece *p = getReadingPiece(list, i);
            // Brackets, pauses and words without input of their own leave the position where it
            // was.
            if (!p->input)
                continue;
            // A span may start exactly where the last one ended, or later; starting earlier means
            // an overlap or a step back. Gaps are accepted, since not every character has to be
            // claimed by a word.
            EXPECT_GE(p->input, at) << "piece " << i;
            EXPECT_LE(p->input + p->inputLength, list.inputCopy + list.inputLength) << i;
            at = p->input + p->inputLength;
        }
    }
    // Reads text through the dispatcher; the pieces, or "" when it did not read the text.
    std::string read(const std::string &text, uint32_t kinds, int country = 528, int code = 0,
                     const char *format = nullptr, bool spans = false) {
        // The length is passed along with the data, and the spans checked later refer to the copy
        // made here, so this comes before the reader is called.
        setReadingInput(list, text.data(), text.size());
        LexiqueWord word;
        word.text = text;
        word.tokenKinds = static_cast<int>(kinds);
        // Declared outside the branch because word keeps its address, which must stay valid until
        // nl_readNumbers returns.
        SayAsItem sayAs;
        // Code 0 stands for a text without say-as: word.sayAs is then left as LexiqueWord
        // initialises it.
        if (code) {
            sayAs.interpretAs = code;
            // Indexed by the code, so the order must follow the interpret-as codes and a code
            // above 6 would run past the end. For example 3 selects "telephone" and 6 "ordinal".
            static const char *const names[] = {"",           "date",     "time",   "telephone",
                                                "characters", "cardinal", "ordinal"};
            sayAs.sayAs = names[code];
            if (format)
                sayAs.format = format;
            word.sayAs = &sayAs;
        }
        int n = nl_readNumbers(&reporter, list, word, country, kindsOut);
        // Runs even when the reader declined the text, so pieces left behind by a refused reading
        // must have orderly spans too.
        expectSpansInOrder();
        return n ? pieces(spans) : "";
    }

    test::CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
    ReadingList list;
    uint32_t kindsOut = 0;
};

// One row of the table. Texts and expected pieces are single-byte strings with accented letters
// and fractions written as hex escapes. Such an escape swallows any hex digits that follow it, so
// a letter from a to f straight after one needs the literal split in two.
struct LexiqueCase {
    const char *text;
    uint32_t kinds;
    int country;
    int code; // interpret-as
    const char *format;
    // An empty string means that the reader declined the text, not that it read it as silence.
    const char *pieces;
    uint32_t kindAfter; // 0: the kinds given
    // A fragment that the trace must contain; null demands that nothing at all was traced.
    const char *warning;
};

} // namespace

// Each row gives a text, the kinds it arrives with, the country (528, or 56 for the Belgian
// readings), a say-as code and format, and then what must come out. The same text appears under
// several settings because these change the reading: 101 is "honderd één" for 528 and "honderd en
// één" for 56, and XIV is declined as a plain Roman numeral, becoming an upper-case word, but read
// as veertien with the cardinal code.
TEST_F(NlNumbers, ReadingsByKindCountryAndSayAs) {
    // Some rows mark limits. Fifteen digits are read in groups of thousands, sixteen digit by
    // digit. A telephone number goes in pairs, 02 01 23 45 67, where a pair starting with zero is
    // spoken as two digits. Ninety minutes become one hour and thirty minutes, while 45 stays in
    // minutes. Forty times M makes 40 x 1000, "veertig duizend". De, Me, LE and Ce could be
    // numerals with an ordinal ending but are left as words, whereas Ve is read as vijfde.
    const LexiqueCase cases[] = {
        // Integers, leading zeros, long numbers.
        {"21", NUM, 528, 0, nullptr, "( \xE9\xE9nentwintig )", 0, nullptr},
        {"101", NUM, 528, 0, nullptr, "( honderd \xE9\xE9n )", 0, nullptr},
        {"12345", NUM, 528, 0, nullptr, "( ( twaalf duizend ) ( drie honderd vijfenveertig ) )", 0,
         nullptr},
        {"2500000", NUM, 528, 0, nullptr, "( ( twee miljoen ) ( vijf honderd duizend ) )", 0,
         nullptr},
        {"1010", NUM, 528, 0, nullptr, "( ( duizend ) ( tien ) )", 0, nullptr},
        {"0612", NUM, 528, 0, nullptr, "( nul zes honderd twaalf )", 0, nullptr},
        {"00", NUM, 528, 0, nullptr, "( nul nul )", 0, nullptr},
        {"-42", NUM, 528, 0, nullptr, "( min twee\xEBnveertig )", 0, nullptr},
        {"123456789012345", NUM, 528, 0, nullptr,
         "( ( honderd drie\xEBntwintig biljoen ) ( vier honderd zesenvijftig miljard ) ( zeven "
         "honderd negenentachtig miljoen ) ( twaalf duizend ) ( drie honderd vijfenveertig ) )",
         0, nullptr},
        {"1234567890123456", NUM, 528, 0, nullptr,
         "( \xE9\xE9n ; twee ; drie ; vier ; vijf ; zes ; zeven ; acht ; negen ; nul ; \xE9\xE9n "
         "; twee ; drie ; vier ; vijf ; zes )",
         0, nullptr},
        // Belgian readings.
        {"101", NUM, 56, 0, nullptr, "( honderd en \xE9\xE9n )", 0, nullptr},
        {"2012", NUM, 56, 0, nullptr, "( ( twee duizend ) ( en twaalf ) )", 0, nullptr},
        {"1010", NUM, 56, 0, nullptr, "( ( duizend ) ( en tien ) )", 0, nullptr},
        {"113", NUM, 56, 0, nullptr, "( honderd dertien )", 0, nullptr},
        {"1013", NUM, 56, 0, nullptr, "( ( duizend ) ( dertien ) )", 0, nullptr},
        {"125", NUM, 56, 0, nullptr, "( honderd vijfentwintig )", 0, nullptr},
        // Telephone numbers.
        {"0201234567", NUM, 528, 3, nullptr,
         "( nul twee ; nul \xE9\xE9n ; drie\xEBntwintig ; vijfenveertig ; zevenenzestig )", 0,
         nullptr},
        {"1234", NUM, 528, 3, nullptr, "( twaalf ; vierendertig )", 0, nullptr},
        {"-42", NUM, 528, 3, nullptr, "( - twee\xEBnveertig )", 0, nullptr},
        // Ordinals, each with its silent suffix.
        {"7ste", ORD, 528, 0, nullptr, "zevenste ~", 0, nullptr},
        {"8ste", ORD, 528, 0, nullptr, "achtste ~", 0, nullptr},
        {"0e", ORD, 528, 0, nullptr, "nulde ~", 0, nullptr},
        {"101e", ORD, 528, 0, nullptr, "honderd eerste ~", 0, nullptr},
        {"1100e", ORD, 528, 0, nullptr, "( duizend ) ( honderdste ) ~", 0, nullptr},
        {"1000000e", ORD, 528, 0, nullptr, "( \xE9\xE9n miljoenste ) ~", 0, nullptr},
        {"3", NUM, 528, 6, nullptr, "derde ~", 0, nullptr},
        {"-3", NUM, 528, 6, nullptr, "( min drie )", 0, nullptr},
        // Years and dates.
        {"1984", NUM, 528, 1, "y", "( negentien honderd vierentachtig )", TOKEN_DATE, nullptr},
        {"1066", NUM, 528, 1, "y", "( duizend ) ( zesenzestig )", TOKEN_DATE, nullptr},
        {"25-12-2016", SEQ, 528, 1, nullptr,
         "( vijfentwintig december ) ( ( twee duizend ) ( zestien ) )", TOKEN_DATE, nullptr},
        {"2016-12-25", SEQ, 528, 1, "ymd",
         "( vijfentwintig december ) ( ( twee duizend ) ( zestien ) )", TOKEN_DATE, nullptr},
        {"1 2 1984", SEQ, 528, 1, "dmy",
         "( \xE9\xE9n februari ) ( ( negentien honderd vierentachtig ) )", TOKEN_DATE, nullptr},
        {"25/12", SEQ, 528, 1, nullptr, "vijfentwintig december", TOKEN_DATE, nullptr},
        {"05-06", SEQ, 528, 1, "md", "zes mei", TOKEN_DATE, nullptr},
        {"12.2016", SEQ, 528, 1, "my", "december ( ( twee duizend ) ( zestien ) )", TOKEN_DATE,
         nullptr},
        {"25122016", NUM, 528, 1, nullptr,
         "( vijfentwintig miljoen ) ( honderd twee\xEBntwintig duizend ) ( zestien )", TOKEN_DATE,
         nullptr},
        {"31.13.2016", SEQ, 528, 1, nullptr,
         "( \xE9\xE9nendertig ) - ( dertien ) - ( ( twee duizend ) ( zestien ) )", 0,
         "text \"31.13.2016\" (NUMBER_SEQUENCE) is incompatible with \"date\" value of the "
         "<say-as> 'interpret-as' attribute"},
        {"13", NUM, 528, 1, "m", "( dertien )", 0, "(NUMBER) is incompatible with \"date\""},
        // Letters and digits.
        {"12ab345", ALNUM, 528, 0, nullptr, "( twaalf ) , ( ab ) , ( drie honderd vijfenveertig )",
         0, nullptr},
        {"A4", ALNUM, 528, 0, nullptr, "A , vier", 0, nullptr},
        {"1984abc", ALNUM, 528, 0, nullptr, "( duizend ) ( negen honderd vierentachtig ) , abc", 0,
         nullptr},
        {"1984abc", ALNUM, 528, 3, nullptr, "negentien ; vierentachtig , abc", 0, nullptr},
        // Decimals and real numbers.
        {"3,14159", DEC, 528, 0, nullptr,
         "( drie , komma honderd \xE9\xE9nenveertig ; negenenvijftig )", 0, nullptr},
        {"12.5", DEC, 528, 0, nullptr, "( twaalf , punt vijf )", 0, nullptr},
        {"-0,5", DEC, 528, 0, nullptr, "( min nul , komma vijf )", 0, nullptr},
        {"0,05", DEC, 528, 0, nullptr, "( nul , komma nul vijf )", 0, nullptr},
        {"2\xBD", DEC, 528, 0, nullptr, "( twee en half )", 0, nullptr},
        {"1\xBD", DEC, 528, 0, nullptr, "( anderhalf )", 0, nullptr},
        {"\xBC", DEC, 528, 0, nullptr, "( \xE9\xE9n-kwart )", 0, nullptr},
        // What stands before a mark and is no number is not said.
        {"a,5", DEC, 528, 0, nullptr, "( , komma vijf )", 0, nullptr},
        {"1.250,5", REAL, 528, 0, nullptr, "( ( duizend ) ( twee honderd vijftig ) , komma vijf )",
         0, nullptr},
        {"-3.000,25", REAL, 528, 0, nullptr, "( min ( drie duizend ) , komma vijfentwintig )", 0,
         nullptr},
        {"1.250,5", REAL, 528, 3, nullptr,
         "( \xE9\xE9n ) , punt ( twee honderd vijftig , komma "
         "vijf )",
         SEQ, nullptr},
        {"1 250,5", REAL, 528, 3, nullptr, "( ( duizend ) ( twee honderd vijftig ) , komma vijf )",
         0, "(REAL_NUMBER) is incompatible with \"telephone\""},
        // Separated numbers.
        {"12-34-56", SEQ, 528, 0, nullptr, "( twaalf ) - ( vierendertig ) - ( zesenvijftig )", 0,
         nullptr},
        {"12.30", SEQ, 528, 0, nullptr, "( twaalf ) - ( dertig )", 0, nullptr},
        {"06/12", SEQ, 528, 0, nullptr, "( nul zes ) - ( twaalf )", 0, nullptr},
        {"12 34 56", SEQ, 528, 0, nullptr, "( twaalf ) , ( vierendertig ) , ( zesenvijftig )", 0,
         nullptr},
        {"1,2,3", SEQ, 528, 0, nullptr, "( \xE9\xE9n ) , komma ( twee ) , komma ( drie )", 0,
         nullptr},
        {"1.2,5", SEQ, 528, 0, nullptr, "( \xE9\xE9n ) , punt ( twee , komma vijf )", 0, nullptr},
        {"12/34,5", SEQ, 528, 0, nullptr,
         "( twaalf ) , schuine-streep ( vierendertig , komma vijf )", 0, nullptr},
        {"3,5-4,25", SEQ, 528, 0, nullptr,
         "( drie , komma vijf ) , koppelteken ( vier , komma vijfentwintig )", 0, nullptr},
        {"--12", SEQ, 528, 0, nullptr, "( twaalf )", 0, nullptr},
        {"1-2-3-", SEQ, 528, 0, nullptr, "( \xE9\xE9n ) - ( twee ) - ( drie ) -", 0, nullptr},
        {"1\xBD/2", SEQ, 528, 0, nullptr, "( anderhalf ) - ( twee )", 0, nullptr},
        // Times and durations.
        {"14:30", TIME, 528, 0, nullptr, "veertien uur dertig", 0, nullptr},
        {"12h05", TIME, 528, 0, nullptr, "twaalf uur nul vijf", 0, nullptr},
        {"12:00", TIME, 528, 0, nullptr, "twaalf uur nul nul", 0, nullptr},
        {"8u", TIME, 528, 0, nullptr, "acht uur", 0, nullptr},
        {"14:30:15", TIME, 528, 0, nullptr, "( veertien uur dertig ) ( vijftien )", 0, nullptr},
        {"14:30:15", SEQ, 528, 2, "hms",
         "( veertien uur ) ( dertig minuten ) ( vijftien seconden )", TIME, nullptr},
        {"1:01", TIME, 528, 2, "hm", "( \xE9\xE9n uur ) ( nul \xE9\xE9n minuut )", 0, nullptr},
        {"90", NUM, 528, 2, "m", "( ( \xE9\xE9n ) uur ) ( ( dertig ) minuten )", TIME, nullptr},
        {"45", NUM, 528, 2, "m", "( vijfenveertig ) minuten", TIME, nullptr},
        {"1,5", DEC, 528, 2, "h", "( \xE9\xE9n , komma vijf ) uur", TIME, nullptr},
        {"\xBD", DEC, 528, 2, "h", "( half )", 0, "(DECIMAL) is incompatible with \"time\""},
        {"12:30", TIME, 528, 1, nullptr, "( twaalf ) - ( dertig )", SEQ, nullptr},
        {"3600", NUM, 528, 2, "s", "( ( \xE9\xE9n ) uur ) ( ( nul ) minuten ) ( ( nul ) seconden )",
         TIME, nullptr},
        {"12 : 30", TIME, 528, 0, nullptr, "", 0, nullptr},
        {"25 - 12 - 2016", SEQ, 528, 1, nullptr,
         "( vijfentwintig december ) ( ( twee duizend ) ( zestien ) )", TOKEN_DATE, nullptr},

        // Roman numerals.
        {"XIV", ROMAN, 528, 0, nullptr, "", TOKEN_UC, nullptr},
        {"xiv", ROMAN, 528, 0, nullptr, "", TOKEN_LC, nullptr},
        {"XIV", TOKEN_ROMAN_UC, 528, 0, nullptr, "", TOKEN_UC, nullptr},
        {"XIV", ROMAN, 528, 5, nullptr, "( veertien )", 0, nullptr},
        {"xiv", ROMAN, 528, 6, nullptr, "veertiende ~", 0, nullptr},
        {"XIVe", RORD, 528, 0, nullptr, "veertiende ~", 0, nullptr},
        {"Ve", RORD, 528, 0, nullptr, "vijfde ~", 0, nullptr},
        {"IIe", RORD, 528, 0, nullptr, "tweede ~", 0, nullptr},
        {"De", RORD, 528, 0, nullptr, "", TOKEN_UC, nullptr},
        {"Me", RORD, 528, 0, nullptr, "", TOKEN_UC, nullptr},
        {"LE", RORD, 528, 0, nullptr, "", TOKEN_UC, nullptr},
        {"Ce", RORD, 528, 0, nullptr, "", TOKEN_UC, nullptr},
        // A rewrite of the numeral's digits and the rest that does not fit is no numeral.
        {"MCMXCIVabcdefghijklmnopqrstuvwxyzabcdefg", ROMAN, 528, 5, nullptr, "", TOKEN_UC, nullptr},
        {"mcmxcivabcdefghijklmnopqrstuvwxyzabcdefe", RORD, 528, 0, nullptr, "", TOKEN_LC, nullptr},
        {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", ROMAN, 528, 5, nullptr,
         "( ( veertig duizend ) )", 0, nullptr},
        // Words of no number kind.
        {"huis", TOKEN_LC, 528, 0, nullptr, "", 0, nullptr},
    };
    for (const LexiqueCase &c : cases) {
        // All rows share one test, so a failure names its row; kinds and code are included because
        // the same text recurs with different ones.
        SCOPED_TRACE(std::string(c.text) + " kinds " + std::to_string(c.kinds) + " say-as " +
                     std::to_string(c.code));
        // Without this a warning from an earlier row would still be in the trace and fail the rows
        // that expect it to be empty.
        trace.clear();
        EXPECT_EQ(read(c.text, c.kinds, c.country, c.code, c.format), c.pieces);
        // read must have run first, as it fills kindsOut. A row with kindAfter 0 states that the
        // kinds come back as they went in.
        EXPECT_EQ(kindsOut, c.kindAfter ? c.kindAfter : c.kinds);
        if (c.warning)
            EXPECT_TRUE(trace.contains(c.warning)) << trace.texts();
        else
            EXPECT_EQ(trace.texts(), "");
    }
}

// The spans tie each word to the characters it speaks for. Words that come from a calculation or
// from grammar carry none.
TEST_F(NlNumbers, SpansCoverWhatEachWordSays) {
    // A bare honderd takes the 1 and the zero after it, leaving the last 1 for één.
    EXPECT_EQ(read("101", NUM, 528, 0, nullptr, true), "( honderd@10 \xE9\xE9n@1 )");
    // A thousands separator belongs to the digits after it, so twee covers ".2". Here the hundreds
    // digit has its own word, and honderd therefore has no span, unlike in 101.
    EXPECT_EQ(read("1.250,5", REAL, 528, 0, nullptr, true),
              "( ( duizend@1 ) ( twee@.2 honderd vijftig@50 ) , komma@, vijf@5 )");
    // The zero groups have no words, so miljoen takes both of them with their separators.
    EXPECT_EQ(read("1.000.000", REAL, 528, 0, nullptr, true),
              "( ( \xE9\xE9n@1 miljoen@.000.000 ) )");
    // The colon is what uur speaks for.
    EXPECT_EQ(read("14:30", TIME, 528, 0, nullptr, true), "veertien@14 uur@: dertig@30");
    EXPECT_EQ(read("05-06", SEQ, 528, 1, "md", true), "zes@06 mei@05");
    // The whole text, ending included, goes to the ordinal; the silent suffix has no span.
    EXPECT_EQ(read("XIVe", RORD, 528, 0, nullptr, true), "veertiende@XIVe ~");
    // 90 minutes is split into 1 hour and 30 minutes, numbers that do not stand in the text. The
    // first one takes the whole input and the second none, so no span is claimed twice.
    EXPECT_EQ(read("90", NUM, 528, 2, "m", true),
              "( ( \xE9\xE9n@90 ) uur ) ( ( dertig ) minuten )");
    EXPECT_EQ(read("007", NUM, 528, 0, nullptr, true), "( nul@0 nul@0 zeven@7 )");
}

TEST_F(NlNumbers, CardinalOptions) {
    // Calls the cardinal reader without the dispatcher, to show what each option does by itself.
    // The digits must be handed over as a pointer into the list's copy, so the input is set first.
    auto cardinal = [&](const char *digits, int options) {
        setReadingInput(list, digits, std::strlen(digits));
        nl_readCardinal(list, list.inputCopy, list.inputLength, options, 528);
        return pieces(false);
    };
    // Zeros collapse to a single nul here, whereas the dispatcher reads the same text as "( nul
    // nul )".
    EXPECT_EQ(cardinal("00", 0), "nul");
    // In a year the first two digits count hundreds: 1100 is 11 hundreds, and 1905 is 19 hundreds
    // and 5. This does not apply to 1000 or 2016, which keep duizend.
    EXPECT_EQ(cardinal("1100", CARDINAL_YEAR), "( elf honderd )");
    EXPECT_EQ(cardinal("1905", CARDINAL_YEAR), "( negentien honderd vijf )");
    EXPECT_EQ(cardinal("1000", CARDINAL_YEAR), "( duizend )");
    EXPECT_EQ(cardinal("2016", CARDINAL_YEAR), "( twee duizend ) ( zestien )");
    // CARDINAL_STE asks for the ending -ste on a number that would otherwise end in -de, as
    // veertiende does in the table above. Number 1 is eerste in any case.
    EXPECT_EQ(cardinal("19", CARDINAL_ORDINAL | CARDINAL_STE), "negentienste");
    EXPECT_EQ(cardinal("1", CARDINAL_ORDINAL | CARDINAL_STE), "eerste");
    EXPECT_EQ(cardinal("1000", CARDINAL_ORDINAL), "( duizendste )");
    // The unknown fraction warning names the character.
    trace.clear();
    setReadingInput(list, "x", 1);
    // A character that is no known fraction yields 0 and a warning, not a piece.
    EXPECT_EQ(nl_readFraction(&reporter, list, list.inputCopy), 0);
    EXPECT_TRUE(trace.contains("unknown fraction 'x'")) << trace.texts();
}
