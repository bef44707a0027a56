/*
 * Checks the Wolof number readers by comparing both the value each returns and the pieces it
 * leaves in a reading list, flattened into one line of text. Most readers run through a shared
 * table loop, with a small lambda fitting the reader's own signature to the common one. Say-as
 * settings reach those lambdas through a namespace-level pointer, which a test sets before its
 * cases and clears again before its items die. The last test goes through the dispatcher instead,
 * which picks a reader from token kinds and say-as and may change the kinds. Warnings go to one
 * trace shared by all tests here.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/wo/wo_numbers.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// The pieces as "text [span]" joined by " · ": "–" for a piece without text, no brackets for
// a piece without span.
std::string pieces(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += " · ";
        // A null output and an output of length zero both show as the dash, so an expected text
        // cannot tell them apart.
        out += p->output && p->outputLength ? std::string(p->output, p->outputLength) : "–";
        // Only a null input drops the brackets. A span of length zero still prints "[]", as for
        // the téeméer of "250", where the 2 and the 50 belong to the neighbouring pieces.
        if (p->input)
            out += " [" + std::string(p->input, p->inputLength) + "]";
    }
    return out;
}

// One row of a table: the text, the value the reader must return and the rendering from pieces().
// The two expectations are kept apart because they can disagree: the ordinal reader returns 0 for
// "eelu" and still leaves one piece.
struct NumberCase {
    const char *text;
    int result;
    const char *pieces;
};

using Reader = int (*)(ReadingList &list, const char *text, size_t length);

// Runs one reader over a table. A failed row does not stop the loop, since only EXPECT checks are
// used, so one run reports all rows that differ.
void expectReadings(Reader read, const std::vector<NumberCase> &cases) {
    for (const NumberCase &c : cases) {
        // Names the row in a failure message, as the checks below are the same source lines for
        // all rows.
        SCOPED_TRACE(c.text);
        // A fresh list for each row, so that the pieces of one text cannot show up in the next.
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        // The reader walks the list's own inputCopy, not c.text, so the text it is given belongs
        // to the same list as the pieces it adds.
        EXPECT_EQ(read(list, list.inputCopy, list.inputLength), c.result);
        EXPECT_EQ(pieces(list), c.pieces);
    }
}

// Must stay above the reporter, which takes its address. Messages pile up across rows and tests
// until clear() is called, so a search for a general message needs a clear() first.
test::CaptureTrace trace;
Reporter reporter{&trace, 1, nullptr, "wo_lexique"};

// Builds a say-as item for one test. A null argument leaves its field as the item was constructed.
// The caller owns the result and must keep it alive for as long as currentSayAs or a word points
// at it.
std::unique_ptr<SayAsItem> sayAs(int interpretAs, const char *name = nullptr,
                                 const char *format = nullptr, const char *detail = nullptr) {
    auto s = std::make_unique<SayAsItem>();
    s->interpretAs = interpretAs;
    if (name)
        s->sayAs = name;
    if (format)
        s->format = format;
    if (detail)
        s->detail = detail;
    return s;
}

// Reader is a plain function pointer, so a lambda passed as one cannot capture; the say-as
// therefore travels through this variable. It owns nothing and outlives the tests' items, so each
// test that sets it puts it back to null.
const SayAsItem *currentSayAs = nullptr;

} // namespace

// A number is split into summands joined by "ak", and a scale word is repeated after each one:
// 25000 is read as 20 thousand and 5 thousand, "ñaar-fukki junni ak juróomi junni". A digit that
// multiplies takes a final i, so 5 is "juróom" in 15 but "juróomi" in 2500. One thousand has no
// "benn", while one million has. Leading zeros join the span of the first piece and trailing zeros
// that of the last, so the spans together cover the text.
TEST(WoNumbers, Cardinals) {
    expectReadings(
        [](ReadingList &l, const char *t, size_t n) {
            // The last argument is the unit word, none here; the next test passes one.
            return wo_readCardinal(&reporter, l, t, n, 0, 221, nullptr);
        },
        {
            {"0", 1, "tus [0]"},
            {"000", 1, "tus [000]"},
            {"007", 1, "juróom-ñaar [007]"},
            {"10", 1, "fukk [10]"},
            {"15", 3, "fukk [1] · ak · juróom [5]"},
            {"21", 3, "ñaar-fukk [2] · ak · benn [1]"},
            {"100", 1, "téeméer [100]"},
            {"110", 3, "téeméer [1] · ak · fukk [10]"},
            {"250", 4, "ñaari [2] · téeméer [] · ak · juróom-fukk [50]"},
            {"999", 6,
             "juróom-ñeenti [9] · téeméer [] · ak · juróom-ñeent-fukk [9] · ak · juróom-ñeent [9]"},
            {"1000", 1, "junni [1000]"},
            {"1001", 3, "junni [100] · ak · benn [1]"},
            {"2000", 2, "ñaari [2] · junni [000]"},
            {"2500", 5, "ñaari [2] · junni [] · ak · juróomi [5] · téeméer [00]"},
            {"11000", 4, "fukki [1] · junni · ak · – [1] · junni [000]"},
            {"21000", 4, "ñaar-fukki [2] · junni · ak · – [1] · junni [000]"},
            {"25000", 5, "ñaar-fukki [2] · junni · ak · juróomi [5] · junni [000]"},
            {"100000", 2, "téeméeri [100] · junni [000]"},
            {"101000", 4, "téeméeri [10] · junni · ak · – [1] · junni [000]"},
            {"250000", 6, "ñaari [2] · téeméeri [] · junni · ak · juróom-fukki [50] · junni [000]"},
            {"1000000", 2, "benn [1] · milyoŋ [000000]"},
            {"2500000", 6,
             "ñaari [2] · milyoŋ [] · ak · juróomi [5] · téeméeri [00] · junni [000]"},
            {"25000000", 5, "ñaar-fukki [2] · milyoŋ · ak · juróomi [5] · milyoŋ [000000]"},
            {"1000000000", 2, "benn [1] · milyaar [000000000]"},
            {"123456789012", 32,
             "téeméeri [1] · milyaar · ak · ñaar-fukki [2] · milyaar · ak · ñetti [3] · milyaar "
             "[] · ak · ñeenti [4] · téeméeri [] · milyoŋ · ak · juróom-fukki [5] · milyoŋ · ak "
             "· juróom-benni [6] · milyoŋ [] · ak · juróom-ñaari [7] · téeméeri [] · junni · ak "
             "· juróom-ñett-fukki [8] · junni · ak · juróom-ñeenti [9] · junni [0] · ak · fukk "
             "[1] · ak · ñaar [2]"},
            // Thirteen significant digits are read one by one; leading zeros do not count.
            {"0001234567890123", 13,
             "benn [0001] · , · ñaar [2] · , · ñett [3] · , · ñeent [4] · , · juróom [5] · , · "
             "juróom-benn [6] · , · juróom-ñaar [7] · , · juróom-ñett [8] · , · juróom-ñeent "
             "[9] · , · tus [0] · , · benn [1] · , · ñaar [2] · , · ñett [3]"},
            {"", 0, ""},
        });
}

// The unit follows the first summand, not the whole number: 25 gives "ñaar-fukki U ak juróom" and
// 250 gives "ñaari téeméeri U ak juróom-fukk". The word before the unit takes its linking form, so
// "juróom" becomes "juróomi" and "junni" becomes "junniy", while "tus" and "benn" stay as they are
// when they stand alone.
TEST(WoNumbers, CardinalsWithAUnitWord) {
    expectReadings(
        [](ReadingList &l, const char *t, size_t n) {
            return wo_readCardinal(&reporter, l, t, n, 0, 221, "U");
        },
        {
            {"0", 2, "tus [0] · U"},
            {"1", 2, "benn [1] · U"},
            {"5", 2, "juróomi [5] · U"},
            {"10", 2, "fukki [10] · U"},
            {"25", 4, "ñaar-fukki [2] · U · ak · juróom [5]"},
            {"250", 5, "ñaari [2] · téeméeri [] · U · ak · juróom-fukk [50]"},
            {"1000", 2, "junniy [1000] · U"},
            {"2000", 3, "ñaari [2] · junniy [000] · U"},
            {"25000", 6, "ñaar-fukki [2] · junniy · U · ak · juróomi [5] · junni [000]"},
            {"2500000", 7,
             "ñaari [2] · milyoŋi [] · U · ak · juróomi [5] · téeméeri [00] · junni [000]"},
            {"25000000", 6, "ñaar-fukki [2] · milyoŋi · U · ak · juróomi [5] · milyoŋ [000000]"},
        });
}

// Digits are cut into groups, and each group is read as a number with its leading zeros spoken.
// "1234" by 2 gives 12 and 34 with a comma piece between them; "0123" by 4 is a single group,
// "tus" and then 123. In "00" the unit follows the last zero, and only that one becomes "tusi".
TEST(WoNumbers, DigitGroups) {
    // Group size and unit change from row to row and a Reader has no way to carry them, so this
    // test has its own row type and loop.
    struct {
        const char *digits;
        size_t group;
        const char *unit;
        int result;
        const char *pieces;
    } cases[] = {
        {"1234", 2, nullptr, 6, "fukk [1] · ak · ñaar [2] · , · fanweer [3] · ak · ñeent [4]"},
        {"0123", 4, nullptr, 6, "tus [0] · téeméer [1] · ak · ñaar-fukk [2] · ak · ñett [3]"},
        {"00", 2, "U", 3, "tus [0] · tusi [0] · U"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        ReadingList list;
        setReadingInput(list, c.digits, std::strlen(c.digits));
        EXPECT_EQ(wo_readDigitGroups(&reporter, list, list.inputCopy, list.inputLength, c.group,
                                     221, c.unit),
                  c.result);
        EXPECT_EQ(pieces(list), c.pieces);
    }
}

// The ending goes on the last word only: 101 is "téeméer ak benneel". The number 1 is "bu-njëk"
// when alone but "benneel" at the end of a sum. A written ending is taken into the span, and its
// final u is spoken after "ñaareel" but not after "bu-njëk". The row "eelu" shows that a result of
// 0 does not promise an empty list, so a caller that tries another reader next must drop what is
// left.
TEST(WoNumbers, Ordinals) {
    expectReadings([](ReadingList &l, const char *t,
                      size_t n) { return wo_readOrdinal(&reporter, l, t, n, 221); },
                   {
                       {"1", 1, "bu-njëk [1]"},
                       {"01", 1, "bu-njëk [01]"},
                       {"2", 1, "ñaareel [2]"},
                       {"11", 3, "fukk [1] · ak · benneel [1]"},
                       {"20", 1, "ñaar-fukkeel [20]"},
                       {"100", 1, "téeméereel [100]"},
                       {"101", 3, "téeméer [10] · ak · benneel [1]"},
                       {"1000", 1, "junneel [1000]"},
                       {"2000", 2, "ñaari [2] · junneel [000]"},
                       {"2000000", 2, "ñaari [2] · milyoŋeel [000000]"},
                       {"1u", 1, "bu-njëk [1u]"},
                       {"2u", 1, "ñaareelu [2u]"},
                       {"3eel", 1, "ñetteel [3eel]"},
                       {"eelu", 0, "u [eelu]"},
                   });
}

TEST(WoNumbers, Integers) {
    // Reads currentSayAs when called, not when defined, so the same reader serves each of the
    // settings below.
    auto reader = [](ReadingList &l, const char *t, size_t n) {
        return wo_readInteger(&reporter, l, t, n, 221, currentSayAs);
    };
    // No say-as is set yet. A leading zero is spoken and the rest read as a cardinal, so "0612" is
    // "tus" and then 612, where the cardinal reader would merge the zero into the first span. Text
    // with a letter in it, such as "12a", is refused and leaves no piece, but a lone minus is
    // accepted.
    expectReadings(reader, {
                               {"-25", 4, "wàññi [-] · ñaar-fukk [2] · ak · juróom [5]"},
                               {"0612", 7,
                                "tus [0] · juróom-benni [6] · téeméer [] · ak · fukk [1] · ak · "
                                "ñaar [2]"},
                               {"012", 4, "tus [0] · fukk [1] · ak · ñaar [2]"},
                               {"12a", 0, ""},
                               {"-", 1, "wàññi [-]"},
                           });
    // Under this say-as the minus stays "-" and is not turned into "wàññi"; the digits after it
    // read as before.
    const auto telephone = sayAs(3);
    currentSayAs = telephone.get();
    expectReadings(reader, {{"-25", 4, "- [-] · ñaar-fukk [2] · ak · juróom [5]"}});
    // The detail text acts as the unit word, so the pieces match those of the unit word test:
    // after the first summand for 25, and after "junniy" for 1000.
    const auto counted = sayAs(5, "cardinal", nullptr, "U");
    currentSayAs = counted.get();
    expectReadings(reader, {{"25", 4, "ñaar-fukki [2] · U · ak · juróom [5]"},
                            {"1000", 2, "junniy [1000] · U"}});
    // Unlike a unit word, "cfa" comes after the whole number and leaves the number's own words
    // unchanged. The amount written with a leading zero gets no currency piece.
    const auto xof = sayAs(0, "currency", "XOF");
    currentSayAs = xof.get();
    expectReadings(reader, {{"25", 4, "ñaar-fukk [2] · ak · juróom [5] · cfa"},
                            {"0500", 3, "tus [0] · juróomi [5] · téeméer [00]"}});
    // This currency adds no piece, so the amount reads like a bare integer.
    const auto euro = sayAs(0, "currency", "EUR");
    currentSayAs = euro.get();
    expectReadings(reader, {{"25", 3, "ñaar-fukk [2] · ak · juróom [5]"}});
    // The items above are destroyed at the end of this test, and the pointer would otherwise lead
    // the next one to freed memory.
    currentSayAs = nullptr;
}

// Amounts in francs are told in derem of five francs, with the remainder in fiftin: 12 is 2 derem
// and 2 over, "ñaari dërëm ak ñaari fiftin", and 1000 is 200 derem. A count of one is left out, so
// 5 is just "dërëm" and 6 is "dërëm ak fiftin". Zero gives nothing. The spoken figures are
// computed and match no single digits, so the first number word carries the whole text as its span
// and later ones an empty span.
TEST(WoNumbers, FrancsInDerem) {
    const auto derem = sayAs(0, "currency", "derem");
    currentSayAs = derem.get();
    expectReadings(
        [](ReadingList &l, const char *t, size_t n) {
            return wo_readInteger(&reporter, l, t, n, 221, currentSayAs);
        },
        {
            {"0", 0, ""},
            {"1", 1, "fiftin"},
            {"3", 2, "ñetti [3] · fiftin"},
            {"5", 1, "dërëm"},
            {"6", 3, "dërëm · ak · fiftin"},
            {"7", 4, "dërëm · ak · ñaari [7] · fiftin"},
            {"12", 5, "ñaari [12] · dërëm · ak · ñaari [] · fiftin"},
            {"100", 2, "ñaar-fukki [100] · dërëm"},
            {"1000", 3, "ñaari [1000] · téeméeri [] · dërëm"},
            {"5000", 2, "junni [5000] · dërëm"},
            {"10000", 3, "ñaari [10000] · junni [] · dërëm"},
            {"5000000", 3, "benn [5000000] · milyoŋi [] · dërëm"},
            {"-12", 6, "wàññi [-12] · ñaari [] · dërëm · ak · ñaari [] · fiftin"},
            // The value saturates at 2147483647: read as a plain number, with a warning.
            {"2147483647", 28,
             "ñaari [2] · milyaar [] · ak · téeméeri [1] · milyoŋ · ak · ñeent-fukki [4] · milyoŋ "
             "· ak · juróom-ñaari [7] · milyoŋ [] · ak · ñeenti [4] · téeméeri [] · junni · ak "
             "· juróom-ñett-fukki [8] · junni · ak · ñetti [3] · junni [] · ak · juróom-benni "
             "[6] · téeméer [] · ak · ñeent-fukk [4] · ak · juróom-ñaar [7]"},
        });
    // The message quotes the number itself, so it cannot be mistaken for a warning left in the
    // trace by another row.
    EXPECT_TRUE(trace.contains("text \"2147483647\" is incompatible with \"derem\""))
        << trace.texts();
    currentSayAs = nullptr;
}

// Mixed text is cut into runs of letters, digits and signs, with a comma piece between runs.
// "33-1234" has three runs, and each is put in brackets, the hyphen included. Text made of digits
// alone is one run and reads as a plain integer.
TEST(WoNumbers, Alphanumerics) {
    auto reader = [](ReadingList &l, const char *t, size_t n) {
        return wo_readAlphanumeric(&reporter, l, t, n, 221, currentSayAs);
    };
    expectReadings(
        reader, {
                    {"A4", 2, "A [A] · , · ñeent [4]"},
                    {"1234", 8,
                     "junni [1] · ak · ñaari [2] · téeméer [] · ak · fanweer [3] · ak · ñeent "
                     "[4]"},
                    {"33-1234", 12,
                     "( · fanweer [3] · ak · ñett [3] · ) · , · ( · - [-] · ) · , · ( · junni "
                     "[1] · ak · ñaari [2] · téeméer [] · ak · fanweer [3] · ak · ñeent [4] · )"},
                });
    // The same four digits are now read in pairs, as 12 and 34, instead of as one number in the
    // thousands.
    const auto telephone = sayAs(3);
    currentSayAs = telephone.get();
    expectReadings(reader,
                   {{"1234", 6, "fukk [1] · ak · ñaar [2] · , · fanweer [3] · ak · ñeent [4]"}});
    currentSayAs = nullptr;
}

TEST(WoNumbers, Decimals) {
    // Static, so that the lambda below can use it without a capture and still convert to a Reader.
    // Its value lasts beyond this test, hence the reset further down.
    static const char *unit = nullptr;
    auto reader = [](ReadingList &l, const char *t, size_t n) {
        return wo_readDecimal(&reporter, l, t, n, 221, unit);
    };
    // The sign has its own word, "kos" for a comma and "tomb" for a dot. Zeros after it are
    // spoken: "-3,05" ends in "tus juróom". With no whole part, as in ",5", the reading starts at
    // the sign. A fraction character is joined with "ak" only when a whole number precedes it, and
    // its pieces all carry that character as their span.
    expectReadings(reader,
                   {
                       {"3,5", 3, "ñett [3] · , · kos [,] · juróom [5]"},
                       {"3.5", 3, "ñett [3] · , · tomb [.] · juróom [5]"},
                       {"-3,05", 5, "wàññi [-] · ñett [3] · , · kos [,] · tus [0] · juróom [5]"},
                       {",5", 2, "kos [,] · juróom [5]"},
                       {"2½", 4, "ñaar [2] · ak · genn [½] · wàll [½]"},
                       {"¾", 3, "ñetti [¾] · genn [¾] · wàllaat [¾]"},
                   });
    // The unit belongs to the whole part and comes before the fraction or the sign. In ",5" there
    // is no whole part, so no unit is said.
    unit = "waxtu";
    expectReadings(reader, {
                               {"2½", 5, "ñaari [2] · waxtu · ak · genn [½] · wàll [½]"},
                               {"2,5", 4, "ñaari [2] · waxtu · , · kos [,] · juróom [5]"},
                               {",5", 2, "kos [,] · juróom [5]"},
                           });
    unit = nullptr;
    // Empties the shared trace, so that the warning checked below must come from the next row.
    trace.clear();
    // An unknown character after the digits is no refusal: the number and the "ak" stay in the
    // list, the result is 2 and a warning is given.
    expectReadings(reader, {{"5°", 2, "juróom [5] · ak"}});
    EXPECT_TRUE(trace.contains("unknown fraction '°'")) << trace.texts();
}

// Each number is bracketed on its own and the divider is read between the brackets. A hyphen
// between whole numbers stays "-", but between decimals it becomes "as-rëdd" after a comma piece;
// blanks leave only the comma piece. A hyphen at the start is dropped, while one at the end is
// kept. Text without digits, or "12-34.56" with its two kinds of divider, returns 0 and leaves
// nothing.
TEST(WoNumbers, NumberSequences) {
    auto reader = [](ReadingList &l, const char *t, size_t n) {
        return wo_readNumberSequence(&reporter, l, t, n, 221, currentSayAs);
    };
    expectReadings(
        reader,
        {
            {"12-34-56", 11,
             "( · fukk [1] · ak · ñaar [2] · ) · - [-] · ( · fanweer [3] · ak · ñeent [4] · ) · "
             "- [-] · ( · juróom-fukk [5] · ak · juróom-benn [6] · )"},
            {"1,5-2,5", 8,
             "( · benn [1] · , · kos [,] · juróom [5] · ) · , · as-rëdd [-] · ( · ñaar [2] · , · "
             "kos [,] · juróom [5] · )"},
            {"1/2", 3, "( · benn [1] · ) · - [/] · ( · ñaar [2] · )"},
            {"06 12 34 56", 14,
             "( · tus [0] · juróom-benn [6] · ) · , · ( · fukk [1] · ak · ñaar [2] · ) · , · ( · "
             "fanweer [3] · ak · ñeent [4] · ) · , · ( · juróom-fukk [5] · ak · juróom-benn [6] "
             "· )"},
            {"0612", 7,
             "( · tus [0] · juróom-benni [6] · téeméer [] · ak · fukk [1] · ak · ñaar [2] · )"},
            {"12-", 4, "( · fukk [1] · ak · ñaar [2] · ) · - [-]"},
            {"-12", 3, "( · fukk [1] · ak · ñaar [2] · )"},
            // A no-break space written in UTF-8 divides groups as a blank does.
            {"1\xC2\xA0"
             "2 3",
             5, "( · benn [1] · ) · , · ( · ñaar [2] · ) · , · ( · ñett [3] · )"},
            {"--", 0, ""},
            {"12-34.56", 0, ""},
        });
    const auto telephone = sayAs(3);
    currentSayAs = telephone.get();
    // The blank decides the groups here: 123 stays one group of three digits and is not cut into
    // pairs.
    expectReadings(reader, {{"77 123", 9,
                             "( · juróom-ñaar-fukk [7] · ak · juróom-ñaar [7] · ) · , · ( · "
                             "téeméer [1] · ak · ñaar-fukk [2] · ak · ñett [3] · )"}});
    currentSayAs = nullptr;
}

// Without a say-as the fields are day, month and an optional year. "fan" follows the first summand
// of the day, so 12 is "fukki fan ak ñaar", and the first of the month has its own wording. A
// month of 13, an empty field or a fourth field makes the reader return 0 with nothing left in the
// list.
TEST(WoNumbers, Dates) {
    auto reader = [](ReadingList &l, const char *t, size_t n) {
        return wo_readDate(&reporter, l, t, n, 221, currentSayAs);
    };
    expectReadings(
        reader,
        {
            {"12/03/2020", 11,
             "fukki [1] · fan · ak · ñaar [2] · ci · màrs [03] · atum · ñaari [2] · junni [0] · "
             "ak · ñaar-fukk [20]"},
            {"01/03/2020", 9,
             "bés [01] · bi · jëkk · màrs [03] · atum · ñaari [2] · junni [0] · ak · ñaar-fukk "
             "[20]"},
            {"12/03", 6, "fukki [1] · fan · ak · ñaar [2] · ci · màrs [03]"},
            {"12 03 2020", 11,
             "fukki [1] · fan · ak · ñaar [2] · ci · màrs [03] · atum · ñaari [2] · junni [0] · "
             "ak · ñaar-fukk [20]"},
            {"12/13/2020", 0, ""},
            {"12//03", 0, ""},
            {"12/03/2020/1", 0, ""},
        });
    // The format only tells which field is which. The spoken order stays day, month, year, so the
    // words equal those of "12/03/2020" above.
    const auto ymd = sayAs(1, "date", "ymd");
    currentSayAs = ymd.get();
    expectReadings(reader, {{"2020-03-12", 11,
                             "fukki [1] · fan · ak · ñaar [2] · ci · màrs [03] · atum · ñaari "
                             "[2] · junni [0] · ak · ñaar-fukk [20]"}});
    // With month first, "12/03" is the third of December. The format names no third field, so the
    // 5 is read as a bare number after the date.
    const auto md = sayAs(1, "date", "md");
    currentSayAs = md.get();
    expectReadings(reader, {{"12/03/5", 5, "ñetti [03] · fan · ci · deesàmbar [12] · juróom [5]"}});
    currentSayAs = nullptr;
}

// Hours above twelve are counted again from one with a part of the day added: 15 is 3 "ci ngoon".
// A morning hour gets "ci suba" when written "07" but not when written "7". Noon and midnight have
// single words, zero minutes are not spoken, and a field with a letter in it refuses the whole
// text.
TEST(WoNumbers, Times) {
    auto reader = [](ReadingList &l, const char *t, size_t n) {
        return wo_readTime(&reporter, l, t, n, 221, currentSayAs);
    };
    expectReadings(
        reader,
        {
            {"10:30", 6, "( · fukki [10] · waxtu · ) · ( · teg · na · fanweeri [30] · simili · )"},
            {"15:45", 10,
             "( · ñetti [15] · waxtu · ) · ci · ngoon · ( · teg · na · ñeent-fukki [4] · simili "
             "· ak · juróom [5] · )"},
            {"12:00", 1, "midi [12]"},
            {"00:00", 1, "minwi [00]"},
            {"24:00", 6, "fukki [2] · waxtu · ak · ñaar [4] · ci · guddi"},
            {"7:05", 6,
             "( · juróom-ñaari [7] · waxtu · ) · ( · teg · na · juróomi [05] · simili · )"},
            {"07:05", 8,
             "( · juróom-ñaari [07] · waxtu · ) · ci · suba · ( · teg · na · juróomi [05] · "
             "simili · )"},
            {"10:00", 2, "fukki [10] · waxtu"},
            // Blanks alone divide the fields: the minutes are read.
            {"10 30", 6, "( · fukki [10] · waxtu · ) · ( · teg · na · fanweeri [30] · simili · )"},
            {"10:3x", 0, ""},
        });
    // A count of minutes is turned into hours and minutes: 90 is 1 hour and 30 minutes. The hour
    // takes the whole text as its span and the computed minutes an empty one.
    const auto minutes = sayAs(2, "time", "m");
    currentSayAs = minutes.get();
    expectReadings(reader, {{"90", 4, "( · benn [90] · waxtu · ) · ( · fanweeri [] · simili · )"}});
    // A count of hours may be a decimal, and the pieces are those of the decimal reader with
    // "waxtu" as its unit.
    const auto hours = sayAs(2, "time", "h");
    currentSayAs = hours.get();
    expectReadings(reader, {{"2,5", 4, "ñaari [2] · waxtu · , · kos [,] · juróom [5]"}});
    currentSayAs = nullptr;
}

// A dot or blank followed by three digits groups thousands: "2.500" is 2500, and the separators
// fall inside the spans. After the comma the digits are read in groups of up to three, so
// "12,3456" ends in 345, a comma piece and 6.
TEST(WoNumbers, RealNumbers) {
    expectReadings(
        [](ReadingList &l, const char *t, size_t n) {
            return wo_readRealNumber(&reporter, l, t, n, 221);
        },
        {
            {"3,14", 5, "ñett [3] · , · kos [,] · fukk [1] · ak · ñeent [4]"},
            {"-2,5", 4, "wàññi [-] · ñaar [2] · , · kos [,] · juróom [5]"},
            {",5", 2, "kos [,] · juróom [5]"},
            {"1.000.000", 2, "benn [1] · milyoŋ [.000.000]"},
            {"2.500", 5, "ñaari [2] · junni [] · ak · juróomi [.5] · téeméer [00]"},
            {"1 000,5", 3, "junni [1 000] · , · kos [,] · juróom [5]"},
            {"12,3456", 11,
             "fukk [1] · ak · ñaar [2] · , · kos [,] · ñetti [3] · téeméer [] · ak · ñeent-fukk "
             "[4] · ak · juróom [5] · , · juróom-benn [6]"},
            {"7½", 4, "juróom-ñaar [7] · ak · genn [½] · wàll [½]"},
        });
}

// The dispatcher: a token of the given kinds under a say-as of code (none for 0), with the
// kinds it leaves with.
TEST(WoNumbers, DispatcherByKindAndSayAs) {
    // Each row feeds one word to the dispatcher and checks the result, the pieces and the kinds it
    // hands back. Roman numerals show how these depend on each other: without a say-as "XIV" is
    // not read and turns into a plain upper-case token, but as a cardinal it is read as 14 and
    // keeps its kind.
    struct {
        const char *text;
        uint32_t kinds;
        // Serves both as the item's interpretAs and as the index into names below; 0 makes no item
        // at all.
        int code;
        int result;
        const char *pieces;
        uint32_t kindsAfter;
        // Null means that warnings are not looked at for this row, not that none may appear.
        const char *warning;
    } cases[] = {
        {"12/03/2020", TOKEN_DATE, 0, 11,
         "fukki [1] · fan · ak · ñaar [2] · ci · màrs [03] · atum · ñaari [2] · junni [0] · ak · "
         "ñaar-fukk [20]",
         TOKEN_DATE, nullptr},
        {"3,14", TOKEN_REAL_NUMBER, 0, 5, "ñett [3] · , · kos [,] · fukk [1] · ak · ñeent [4]",
         TOKEN_REAL_NUMBER, nullptr},
        {"2.500", TOKEN_REAL_NUMBER, 0, 5,
         "ñaari [2] · junni [] · ak · juróomi [.5] · téeméer [00]", TOKEN_REAL_NUMBER, nullptr},
        {"XIV", TOKEN_ROMAN_UC, 0, 0, "", TOKEN_UC, nullptr},
        {"xiv", TOKEN_ROMAN_LC, 0, 0, "", TOKEN_LC, nullptr},
        {"XIV", TOKEN_ROMAN_UC, 5, 3, "fukk [XIV] · ak · ñeent []", TOKEN_ROMAN_UC, nullptr},
        {"XIV", TOKEN_ROMAN_UC, 6, 3, "fukk [XIV] · ak · ñeenteel []", TOKEN_ROMAN_UC, nullptr},
        {"IIu", TOKEN_ROMAN_ORDINAL, 0, 1, "ñaareelu [IIu]", TOKEN_ROMAN_ORDINAL, nullptr},
        // A rewrite longer than the Roman buffer is not read.
        {"Xuuuuuuuuuuuuuuuuuuuu", TOKEN_ROMAN_ORDINAL, 0, 0, "", TOKEN_ROMAN_ORDINAL, nullptr},
        {"25", TOKEN_NUMBER, 1, 3, "ñaar-fukk [2] · ak · juróom [5]", TOKEN_NUMBER,
         "text \"25\" (NUMBER) is incompatible with \"date\""},
        {"10", TOKEN_NUMBER, 2, 2, "fukki [10] · waxtu", TOKEN_TIME, nullptr},
        // A refused ordinal leaves nothing behind for the integer reader.
        {"-12", TOKEN_NUMBER, 6, 4, "wàññi [-] · fukk [1] · ak · ñaar [2]", TOKEN_NUMBER, nullptr},
        {"5\xC2\xB0", TOKEN_NUMBER, 0, 2, "juróom [5] · , · \xC2\xB0 [\xC2\xB0]", TOKEN_ALPHANUM,
         nullptr},
        {"12-34", TOKEN_NUMBER_SEQUENCE, 0, 7,
         "( · fukk [1] · ak · ñaar [2] · ) · - [-] · ( · fanweer [3] · ak · ñeent [4] · )",
         TOKEN_NUMBER_SEQUENCE, nullptr},
        {"12:30", TOKEN_TIME, 5, 5,
         "( · fukk [1] · ak · ñaar [2] · ) · - [:] · ( · fanweer [30] · )", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"2,5", TOKEN_DECIMAL, 0, 3, "ñaar [2] · , · kos [,] · juróom [5]", TOKEN_DECIMAL, nullptr},
        {"ak", TOKEN_LC, 0, 0, "", TOKEN_LC, nullptr},
        {"A", TOKEN_INITIALS, 0, 0, "", TOKEN_INITIALS, nullptr},
    };
    // Indexed by a row's code, so a row with a code above 6 needs a further name here.
    static const char *const names[] = {"",           "date",     "time",   "telephone",
                                        "characters", "cardinal", "ordinal"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a warning from an earlier row could satisfy the check of a later one.
        trace.clear();
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        LexiqueWord word;
        word.tokenKinds = static_cast<int>(c.kinds);
        // Under "date" the token is read as a month, so that 25 is no date.
        const auto s = c.code ? sayAs(c.code, names[c.code], c.code == 1 ? "m" : nullptr) : nullptr;
        // The word holds a bare pointer, so the item must live until the reading is done; both are
        // made anew for each row.
        word.sayAs = s.get();
        // Starts at 0, so the kinds compared below must have been written by the call.
        uint32_t kinds = 0;
        EXPECT_EQ(wo_readNumbers(&reporter, list, word, 221, kinds), c.result);
        EXPECT_EQ(pieces(list), c.pieces);
        EXPECT_EQ(kinds, c.kindsAfter);
        if (c.warning) {
            EXPECT_TRUE(trace.contains(c.warning)) << trace.texts();
        }
    }
}
