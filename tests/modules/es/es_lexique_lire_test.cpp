/*
 * Checks how number tokens become Spanish words: a test gives a text, its token kind and, if
 * wanted, a say-as code, and compares the pieces written. read() runs es_readNumbers over the
 * fixture's reading list and joins the outputs; covered() then joins the input spans of that same
 * list, so it describes the latest read() only. Warnings and errors pass through the reporter into
 * the captured trace, where the tests of refused input look for them.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/es/es_lexique_lire.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

class EsNumbers : public ::testing::Test {
protected:
    // The pieces' texts joined by "|"; empty when the text was not read.
    std::string read(const std::string &text, uint32_t kinds, int code = 0,
                     const char *format = nullptr, uint32_t *kindsOut = nullptr) {
        // Stays null when code is 0, which stands for a text outside any say-as.
        std::unique_ptr<SayAsItem> s;
        if (code) {
            s = std::make_unique<SayAsItem>();
            s->interpretAs = code;
            // The same name is set whatever the code, so the warning expected for a bad date below
            // speaks of "cardinal" although the code asked for is 1.
            s->sayAs = "cardinal";
            if (format)
                s->format = format;
        }
        setReadingInput(list, text.data(), text.size());
        const int n = es_readNumbers(&reporter, list, kinds, s.get());
        // es_readNumbers can change the kinds it is given, as it does for Roman numerals; the
        // caller sees the change only through this copy.
        if (kindsOut)
            *kindsOut = kinds;
        std::string out;
        // A result of 0 skips the loop, so pieces left in the list by a refused reading are not
        // reported.
        for (size_t i = 0; n && i < getReadingCount(list); i++) {
            const ReadingPiece *p = getReadingPiece(list, i);
            out += (i ? "|" : "") + std::string(p->output ? p->output : "~", p->outputLength);
        }
        return out;
    }
    // The input spans of the pieces written, in order, joined.
    std::string covered() const {
        std::string out;
        for (size_t i = 0; i < getReadingCount(list); i++) {
            const ReadingPiece *p = getReadingPiece(list, i);
            // Pieces with no input span are words the reader added. When the spans join up to the
            // written text, no character was lost or claimed twice.
            if (p->input)
                out += std::string(p->input, p->inputLength);
        }
        return out;
    }

    test::CaptureTrace trace;
    // Declared after `trace`, whose address it takes.
    Reporter reporter{&trace, 1, nullptr, "es_lexique"};
    ReadingList list;
};

// A final 1 stays a digit ("veinti1") because its gender depends on the noun after it. 100 alone
// is "cien" but "_100" with more after it, and exact millions end in "_de" while 1000001 does not.
// The scale is the long one: 1000000000 is "mil millones", and "billón" starts at twelve zeros.
TEST_F(EsNumbers, Cardinals) {
    struct Case {
        const char *digits;
        const char *reading;
    } cases[] = {
        {"0", "cero"},
        {"21", "veinti1"},
        {"31", "treinta|y|1"},
        {"100", "cien"},
        {"101", "_100|1"},
        {"250", "_200|cincuenta"},
        {"1000", "mil"},
        {"2000", "dos|mil"},
        {"2017", "dos|mil|,|diecisiete"},
        {"21000", "veinti1|mil"},
        {"1000000", "un|mill\xF3n|_de"},
        {"1000001", "un|mill\xF3n|,|1"},
        {"2500000", "dos|millones|,|_500|mil"},
        {"1000000000", "mil|millones|_de"},
        {"1000000000000", "un|bill\xF3n|_de"},
        {"3000000000005", "tres|billones|,|cinco"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.digits, TOKEN_NUMBER), c.reading) << c.digits;
    // Every digit stands in one word's input, in order.
    for (const char *digits : {"2017", "1000001", "3000000000005", "101"}) {
        read(digits, TOKEN_NUMBER);
        EXPECT_EQ(covered(), digits);
    }
}

TEST_F(EsNumbers, IntegersAndDigitStrings) {
    // Leading zeros are spoken one by one and the rest as a number: 0123 gives "cero", then 123.
    EXPECT_EQ(read("007", TOKEN_NUMBER), "cero|cero|siete");
    EXPECT_EQ(read("0123", TOKEN_NUMBER), "cero|_100|veintitr\xE9s");
    EXPECT_EQ(read("-5", TOKEN_NUMBER), "menos|cinco");
    EXPECT_EQ(read("-5", TOKEN_NUMBER, 3), "-|cinco");
    // Code 3 reads the digits in pairs, 12 and 34, and leaves the minus sign as written. Without
    // it, sixteen digits are read singly, while the thirteen of 3000000000005 still make a
    // cardinal.
    EXPECT_EQ(read("1234", TOKEN_NUMBER, 3), "doce|,|treinta|y|cuatro");
    EXPECT_EQ(read("1234567890123456", TOKEN_NUMBER),
              "1|,|dos|,|tres|,|cuatro|,|cinco|,|seis|,|siete|,|ocho|,|nueve|,|cero|,|1|,|dos|,|"
              "tres|,|cuatro|,|cinco|,|seis");
}

TEST_F(EsNumbers, Ordinals) {
    // In CP1252 \xBA is the masculine and \xAA the feminine ordinal sign, and the ending of the
    // word follows it.
    EXPECT_EQ(read("1\xBA", TOKEN_ORDINAL), "primero");
    EXPECT_EQ(read("1\xAA", TOKEN_ORDINAL), "primera");
    EXPECT_EQ(read("21\xBA", TOKEN_ORDINAL), "vig\xE9simo|primero");
    EXPECT_EQ(read("300\xAA", TOKEN_ORDINAL), "tricent\xE9sima");
    // before its noun, masculine 1.er and 3.er drop the -o
    EXPECT_EQ(read("1.er", TOKEN_ORDINAL), "primer");
    EXPECT_EQ(read("3er", TOKEN_ORDINAL), "tercer");
    EXPECT_EQ(read("21.er", TOKEN_ORDINAL), "vig\xE9simo|primer");
    EXPECT_EQ(read("XIV\xBA", TOKEN_ROMAN_ORDINAL), "decimocuarto");
    // An ordinal of nothing: the number is read as a cardinal.
    EXPECT_EQ(read("0", TOKEN_NUMBER, 6), "cero");
    // Code 6 asks for an ordinal from plain digits.
    EXPECT_EQ(read("3", TOKEN_NUMBER, 6), "tercero");
}

TEST_F(EsNumbers, RomanNumeralsAreReadOnlyWhenAsked) {
    uint32_t kinds = 0;
    // Letters that could be a Roman numeral are refused without a say-as, and the kind falls back
    // to upper or lower case so that they can be handled as ordinary letters. Codes 5 and 6 then
    // ask for the cardinal and the ordinal.
    EXPECT_EQ(read("XIV", TOKEN_ROMAN, 0, nullptr, &kinds), "");
    EXPECT_EQ(kinds, TOKEN_UC);
    EXPECT_EQ(read("vi", TOKEN_ROMAN, 0, nullptr, &kinds), "");
    EXPECT_EQ(kinds, TOKEN_LC);
    EXPECT_EQ(read("XIV", TOKEN_ROMAN, 5), "catorce");
    EXPECT_EQ(read("XIV", TOKEN_ROMAN, 6), "decimocuarto");
}

TEST_F(EsNumbers, TimesAndDates) {
    EXPECT_EQ(read("12:30", TOKEN_TIME), "doce|_horas|(|y|treinta|)|_minutos");
    EXPECT_EQ(covered(), "12:30");
    // Zero minutes are not spoken, but their characters still belong to a piece, so the spans give
    // "1:00". The noun is singular for 1 only: 0:05 takes "_horas".
    EXPECT_EQ(read("1:00", TOKEN_TIME), "1|_hora");
    EXPECT_EQ(covered(), "1:00");
    EXPECT_EQ(read("0:05", TOKEN_TIME), "cero|_horas|(|y|cinco|)|_minutos");
    // The "y" goes before the last field spoken, so with seconds present the minutes lose it.
    EXPECT_EQ(read("12:30:45", TOKEN_NUMBER_SEQUENCE, 2),
              "doce|_horas|treinta|_minutos|(|y|cuarenta|y|cinco|)|_segundos");
    // A clock time in words: "a las doce".
    EXPECT_EQ(read("12:30", TOKEN_TIME, 2, "hm"), "(|las|doce|)|horas|(|y|treinta|)|minutos");
    // Spanish writes clock times with a period; say-as cardinal reads it as a sequence.
    EXPECT_EQ(read("3.14", TOKEN_TIME), "tres|_horas|(|y|catorce|)|_minutos");
    EXPECT_EQ(read("3.14", TOKEN_TIME, 5), "(|tres|)|-|(|catorce|)");

    EXPECT_EQ(read("12-05-2017", TOKEN_NUMBER_SEQUENCE, 1),
              "doce|(|de|mayo|)|(|de|dos|mil|,|diecisiete|)");
    // Read in another order than written: the first word stands for the whole date.
    EXPECT_EQ(read("05/12", TOKEN_NUMBER_SEQUENCE, 1, "md"), "doce|(|de|mayo|)");
    // All five characters lie on the first piece; the day is spoken first but written last, so
    // separate spans would join up as "12" before "05".
    EXPECT_EQ(getReadingPiece(list, 0)->inputLength, 5u);
    EXPECT_EQ(covered(), "05/12");
    // A month of 13 or a fourth field: read as a sequence, with a warning.
    trace.clear();
    EXPECT_EQ(read("12-13-2017", TOKEN_NUMBER_SEQUENCE, 1),
              "(|doce|)|-|(|trece|)|-|(|dos|mil|,|diecisiete|)");
    EXPECT_NE(trace.texts().find("text \"12-13-2017\" (NUMBER_SEQUENCE) is incompatible with "
                                 "\"cardinal\" value of the <say-as> 'interpret-as' attribute"),
              std::string::npos);
    // With four fields no date is possible, and the hyphens are kept as pieces between the groups.
    EXPECT_EQ(read("1-2-3-4", TOKEN_NUMBER_SEQUENCE, 1), "(|1|)|-|(|dos|)|-|(|tres|)|-|(|cuatro|)");
}

TEST_F(EsNumbers, SequencesDecimalsAndGroupedNumbers) {
    // Each field is a group of its own in parentheses, and 05 keeps its zero here, where the date
    // reading turned it into "mayo".
    EXPECT_EQ(read("12-05-2017", TOKEN_NUMBER_SEQUENCE),
              "(|doce|)|-|(|cero|cinco|)|-|(|dos|mil|,|diecisiete|)");
    EXPECT_EQ(read("1,2,3", TOKEN_NUMBER_SEQUENCE), "(|1|)|,|coma|(|dos|)|,|coma|(|tres|)");
    // The comma joins 1 and 5 into one decimal group because another separator divides the
    // sequence; in "1,2,3" it is the separator itself.
    EXPECT_EQ(read("1,5-2", TOKEN_NUMBER_SEQUENCE), "(|1|,|coma|cinco|)|,|gui\xF3n|(|dos|)");
    EXPECT_EQ(read("91 555", TOKEN_NUMBER_SEQUENCE),
              "(|noventa|y|1|)|,|(|_500|cincuenta|y|cinco|)");
    EXPECT_EQ(read("3,14", TOKEN_DECIMAL), "tres|,|coma|catorce");
    EXPECT_EQ(read(",5", TOKEN_DECIMAL), "coma|cinco");
    EXPECT_EQ(read("\xBD", TOKEN_DECIMAL), "medio");
    EXPECT_EQ(read("2\xBD", TOKEN_DECIMAL), "dos|y|medio");
    EXPECT_EQ(read("-10,5", TOKEN_DECIMAL), "menos|diez|,|coma|cinco");
    // The grouping period is not spoken but stays inside the spans, as the blanks do in "1 000
    // 000,25".
    EXPECT_EQ(read("10.000", TOKEN_REAL_NUMBER), "diez|mil");
    EXPECT_EQ(covered(), "10.000");
    EXPECT_EQ(read("1 000 000,25", TOKEN_REAL_NUMBER), "un|mill\xF3n|_de|,|coma|veinticinco");
    EXPECT_EQ(covered(), "1 000 000,25");
    EXPECT_EQ(read("1.234,5", TOKEN_REAL_NUMBER), "mil|,|_200|treinta|y|cuatro|,|coma|cinco");
    EXPECT_EQ(covered(), "1.234,5");
    // The text is split wherever digits and letters meet.
    EXPECT_EQ(read("12h30", TOKEN_ALPHANUM), "(|doce|)|,|(|h|)|,|(|treinta|)");
    EXPECT_EQ(read("abc", TOKEN_LC), "");
}

TEST_F(EsNumbers, UnknownFractionsAreRefused) {
    // es_readFraction is called directly with the list's own copy of the input, so the input has
    // to be set first.
    setReadingInput(list, "x", 1);
    EXPECT_EQ(es_readFraction(&reporter, list, list.inputCopy), 0);
    EXPECT_NE(trace.texts().find("es_lexique_lire (416): unknown fraction 'x'"), std::string::npos);
}

} // namespace
