#include <gtest/gtest.h>
#include <string>

#include "kernel/items/items.h"
#include "modules/polyglot/reading_list.h"
#include "modules/pt/pt_lexique_lire.h"

using namespace tessivane;

namespace {

enum Reader { CARDINAL, INTEGER, ORDINAL, DIGITS };

// The pieces of a reading joined by "|"; a piece without text shows its input in brackets, and
// a word whose input differs from the whole token shows it after "=" when spans are asked for.
std::string read(Reader reader, const std::string &token, int variant = PT_EUROPEAN,
                 int interpretAs = 0, bool spans = false) {
    ReadingList list;
    setReadingInput(list, token.data(), token.size());
    SayAsItem sayAs;
    sayAs.interpretAs = interpretAs;
    const SayAsItem *governing = interpretAs ? &sayAs : nullptr;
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
    }
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += "|";
        std::string input = p->input ? std::string(p->input, p->inputLength) : "";
        if (p->output)
            out += p->output;
        else
            out += "[" + input + "]";
        if (spans && p->output && p->input)
            out += "=" + input;
    }
    EXPECT_EQ(count == 0, out.empty()) << token << ": a reader that reads nothing leaves nothing";
    return out;
}

struct Case {
    const char *token;
    const char *european;
    const char *brazilian;
};

} // namespace

TEST(PtLexiqueLire, Cardinals) {
    const Case cases[] = {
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
        {"1000005", "(|um|milh\343o|)|(|cinco|)", "(|um|milh\343o|)|(|cinco|)"},
        {"2000000", "(|2|milh\365es|)", "(|2|milh\365es|)"},
        {"1000000000", "(|(|mil|)|milh\365es|)", "(|um|bilh\343o|)"},
        {"1000000000000", "(|um|bili\343o|)", "(|um|trilh\343o|)"},
        {"1000000000005", "(|um|bili\343o|)|(|cinco|)", "(|um|trilh\343o|)|(|cinco|)"},
        {"1234567",
         "(|um|milh\343o|)|(|duzentos|e|trinta|e|quatro|mil|)|(|quinhentos|e|sessenta|e|sete|)",
         "(|um|milh\343o|)|(|duzentos|e|trinta|e|quatro|mil|)|(|quinhentos|e|sessenta|e|sete|)"},
        {"1234567890123456",
         "1|,|2|,|tr\352s|,|quatro|,|cinco|,|seis|,|sete|,|oito|,|nove|,|zero|,|1|,|2|,|tr\352s|,|"
         "quatro|,|cinco|,|seis",
         "1|,|2|,|tr\352s|,|quatro|,|cinco|,|seis|,|sete|,|oito|,|nove|,|zero|,|1|,|2|,|tr\352s|,|"
         "quatro|,|cinco|,|seis"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(read(CARDINAL, c.token), c.european) << c.token;
        EXPECT_EQ(read(CARDINAL, c.token, 76), c.brazilian) << c.token;
    }
    EXPECT_EQ(read(CARDINAL, std::string(15, '9')).find(','), std::string::npos);
    // The words stand for their digits; leading zeros join the first word.
    EXPECT_EQ(read(CARDINAL, "100", PT_EUROPEAN, 0, true), "cem=100");
    EXPECT_EQ(read(CARDINAL, "101", PT_EUROPEAN, 0, true), "cento=10|e|1=1");
    EXPECT_EQ(read(CARDINAL, "1000", PT_EUROPEAN, 0, true), "(|mil=1000|)");
    EXPECT_EQ(read(CARDINAL, "007", PT_EUROPEAN, 0, true), "sete=007");
    EXPECT_EQ(read(CARDINAL, "1000000000", 76, 0, true), "(|um=1|bilh\343o=000000000|)");
}

TEST(PtLexiqueLire, IntegersAndDigitStrings) {
    struct Row {
        Reader reader;
        const char *token;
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

TEST(PtLexiqueLire, Ordinals) {
    const Case cases[] = {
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
    for (const Case &c : cases)
        EXPECT_EQ(read(ORDINAL, c.token), c.european) << c.token;
    EXPECT_EQ(read(ORDINAL, "20\252", PT_EUROPEAN, 0, true), "vig\351sima=20|[\252]");
}
