/*
 * Checks how digits become Hausa words: cardinals, amounts, decimals, fractions, ordinals,
 * sequences, dates, times, and the dispatcher that chooses among the readers. A reader takes a
 * ReadingList whose input has been set and fills it with pieces, each a word that may carry the
 * stretch of text it speaks for. haWords shows the words alone and haSpans the stretches too,
 * while expectWords runs one reader over a table of cases. Warnings go to a single shared trace,
 * so a test clears it before looking for a message.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/ha/ha_numbers.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// The pieces' texts joined by blanks, "–" for a piece without text.
std::string haWords(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += " ";
        // A piece without text shows as a dash instead of vanishing, so an unexpected empty piece
        // makes the comparison fail.
        out += p->output && p->outputLength ? std::string(p->output, p->outputLength) : "–";
    }
    return out;
}

// The pieces as "text [span]", no brackets for a piece without span.
std::string haSpans(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += " · ";
        out += p->output && p->outputLength ? std::string(p->output, p->outputLength) : "–";
        // A span that is set but has no length prints as [], which is not the same as no span: the
        // last word of 2500 dala and of XXI ends that way.
        if (p->input)
            out += " [" + std::string(p->input, p->inputLength) + "]";
    }
    return out;
}

test::CaptureTrace trace;
// Objects of one source file are built in the order of their definitions, so the trace is ready
// before the reporter that points to it.
Reporter reporter{&trace, 1, nullptr, "ha_lexique"};

// A null name or format leaves that field as SayAsItem sets it up. The caller owns the item and
// must keep it alive as long as the case tables hold raw pointers to it.
std::unique_ptr<SayAsItem> sayAs(int interpretAs, const char *name = nullptr,
                                 const char *format = nullptr) {
    auto s = std::make_unique<SayAsItem>();
    s->interpretAs = interpretAs;
    if (name)
        s->sayAs = name;
    if (format)
        s->format = format;
    return s;
}

struct NumberCase {
    const char *text;
    const char *words; // null: not read
};

using Reader = int (*)(ReadingList &list, const char *text, size_t length);

// Each case starts with a new list, so no piece can leak into the next. For a case that must not
// be read only the result 0 is checked, not what is left in the list; the date test looks at that
// separately.
void expectWords(Reader read, const std::vector<NumberCase> &cases) {
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        // The reader works on the list's copy of the text, which setReadingInput has to provide
        // first.
        const int result = read(list, list.inputCopy, list.inputLength);
        if (!c.words) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_GT(result, 0);
        EXPECT_EQ(haWords(list), c.words);
    }
}

// A lambda converts to the plain function pointer Reader only if it captures nothing, so the
// say-as item travels through this variable. Set it before calling expectWords with a lambda that
// uses it. It points to an item owned by the running test and must not be used after that test
// ends.
const SayAsItem *current = nullptr;

// Reads text by the dispatcher with the kinds and the say-as; kinds receives the word's kinds.
std::string dispatch(const char *text, int tokenKinds, const SayAsItem *s, uint32_t &kinds,
                     int *result = nullptr) {
    ReadingList list;
    setReadingInput(list, text, std::strlen(text));
    LexiqueWord word;
    word.tokenKinds = tokenKinds;
    word.sayAs = s;
    // kinds is filled in even when nothing is read: XXI without a say-as gives no words but leaves
    // as TOKEN_UC.
    const int r = ha_readNumbers(&reporter, list, word, 227, kinds);
    if (result)
        *result = r;
    return r ? haSpans(list) : "";
}

} // namespace

TEST(HaNumbers, Cardinals) {
    // Leading zeros fall away, so 007 is just seven. A single thousand or million is the bare
    // word, which is why 11000, split into 10 and 1 thousands, ends in dubū with no ɗaya behind
    // it. Eleven digits are still read as a quantity, but thirteen are spelled out one by one.
    // Empty text or a letter among the digits means no reading.
    expectWords(
        [](ReadingList &l, const char *t, size_t n) {
            return ha_readCardinal(&reporter, l, t, n, HA_PLAIN, 227);
        },
        {
            {"0", "sifili"},
            {"11", "gōmà shā ɗaya"},
            {"21", "àshìr̃in dâ̄ ɗaya"},
            {"100", "ɗari"},
            {"101", "ɗari dâ̄ ɗaya"},
            {"1000", "dubū"},
            {"2024", "dubū biyu dâ̄ àshìr̃in dâ̄ fuɗu"},
            {"11000", "dubū gōmà dâ̄ dubū"},
            {"12000", "dubū gōmà dâ̄ dubū biyu"},
            {"250000", "dubū ɗari biyu dâ̄ dubū hàmsin"},
            {"1500000", "miliyan dâ̄ dubū ɗari bì̄yar̃"},
            {"2000500", "miliyan biyu dâ̄ ɗari bì̄yar̃"},
            {"21000000", "miliyan àshìr̃in dâ̄ miliyan"},
            {"250000000", "miliyan ɗari biyu dâ̄ miliyan hàmsin"},
            {"21000000000", "miliyan dubū àshìr̃in dâ̄ miliyan dubū"},
            {"21001000000", "miliyan dubū àshìr̃in dâ̄ miliyan dubū dâ̄ miliyan"},
            {"007", "bakwài"},
            {"1234567890123", "ɗaya , biyu , ukku , fuɗu , bì̄yar̃ , shidda , bakwài , takwàs , "
                              "tà̄ɽā , sifili , ɗaya , biyu , ukku"},
            {"", nullptr},
            {"12a", nullptr},
        });
}

// Every digit is spanned once, in order, by the word that reads it.
TEST(HaNumbers, CardinalSpans) {
    // Zeros have no word of their own here and go to a neighbour: in 2024 the 20 belongs to biyu,
    // then 2 and 4 follow. Joining words such as dâ̄ have no span.
    const struct {
        const char *text, *spans;
    } cases[] = {
        {"007", "bakwài [007]"},
        {"2024", "dubū · biyu [20] · dâ̄ · àshìr̃in [2] · dâ̄ · fuɗu [4]"},
        {"11000", "dubū · gōmà [1] · dâ̄ · dubū [1000]"},
        {"101", "ɗari [10] · dâ̄ · ɗaya [1]"},
        {"21001000000",
         "miliyan · dubū · àshìr̃in [2] · dâ̄ · miliyan · dubū [100] · dâ̄ · miliyan [1000000]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        ha_readCardinal(&reporter, list, list.inputCopy, list.inputLength, HA_PLAIN, 227);
        EXPECT_EQ(haSpans(list), c.spans);
    }
}

TEST(HaNumbers, IntegersAndCurrencies) {
    // 012 is spelled digit by digit, while 0123 names the zero and reads the rest as 123. The dala
    // format counts in fives below a thousand: 2500 is 2 × 1000, jikà biyu, plus 500 / 5 = 100,
    // dala ɗari. The division drops the rest, so 2503 sounds the same, 125 gives 25 and 3 gives
    // zero.
    auto telephone = sayAs(3, "telephone");
    auto xof = sayAs(0, "currency", "XOF");
    auto dala = sayAs(0, "currency", "dala");
    const struct {
        const SayAsItem *sayAs;
        std::vector<NumberCase> cases;
    } groups[] = {
        {nullptr,
         {{"-12", "kè̄ nan gōmà shā biyu"},
          {"012", "sifili , ɗaya , biyu"},
          {"0123", "sifili ɗari dâ̄ àshìr̃in dâ̄ ukku"},
          {"-", nullptr},
          {"1-2", nullptr}}},
        {telephone.get(), {{"-12", "- ɗaya , biyu"}}},
        {xof.get(), {{"100", "tammà ɗari"}}},
        {dala.get(),
         {{"2500", "jikà biyu dâ̄ dala ɗari"},
          {"2503", "jikà biyu dâ̄ dala ɗari"},
          {"2000", "jikà biyu"},
          {"125", "dala àshìr̃in dâ̄ bì̄yar̃"},
          {"3", "dala sifili"}}},
    };
    for (const auto &g : groups) {
        current = g.sayAs;
        expectWords([](ReadingList &l, const char *t,
                       size_t n) { return ha_readInteger(&reporter, l, t, n, 227, current); },
                    g.cases);
    }
}

// An amount spelled from its own digits leaves the whole text to its first word; one too large
// to count is read as a plain number, with a warning.
TEST(HaNumbers, CurrencySpans) {
    auto dala = sayAs(0, "currency", "dala");
    ReadingList list;
    setReadingInput(list, "2500", 4);
    ha_readInteger(&reporter, list, list.inputCopy, 4, 227, dala.get());
    EXPECT_EQ(haSpans(list), "jikà · biyu [2500] · dâ̄ · dala · ɗari []");

    trace.clear();
    const char *big = "2147483647";
    // The same list is used again. Setting a new input discards the old pieces, so piece 0 is now
    // miliyan and no longer jikà.
    setReadingInput(list, big, std::strlen(big));
    EXPECT_GT(ha_readInteger(&reporter, list, list.inputCopy, list.inputLength, 227, dala.get()),
              0);
    EXPECT_EQ(std::string(getReadingPiece(list, 0)->output), "miliyan");
    EXPECT_TRUE(trace.contains("incompatible with \"dala\" format"));
}

TEST(HaNumbers, DecimalsRealNumbersAndFractions) {
    // Digits after the decimal sign are read in threes from the left: 14159 becomes 141, then 59.
    // A comma is spoken as wakafi and a dot as aya, and a zero in front is named, as in 3.05.
    expectWords([](ReadingList &l, const char *t,
                   size_t n) { return ha_readDecimal(&reporter, l, t, n, 227); },
                {
                    {"3,14159", "ukku , wakafi ɗari dâ̄ àr̃bà'in dâ̄ ɗaya , hàmsin dâ̄ tà̄ɽā"},
                    {"3.05", "ukku , aya sifili bì̄yar̃"},
                    {"-0,5", "kè̄ nan sifili , wakafi bì̄yar̃"},
                    {"2½", "biyu bisà ɽabì̄"},
                    {"¼", "kwatà̄"},
                    // A byte of no whole fraction sign ends the reading.
                    {"2\xC2", "biyu"},
                    {"2\xBD", "biyu"},
                });
    // In this reader a dot or blank only groups digits, however many follow it: 1.000.000 is one
    // million and 1.5 is fifteen. A comma still opens the decimals. A lone 0xBC, the second byte
    // of ¼, ends the reading and keeps what came before, but a letter such as the a of 1.2a makes
    // the whole reading fail.
    expectWords([](ReadingList &l, const char *t,
                   size_t n) { return ha_readRealNumber(&reporter, l, t, n, 227); },
                {
                    {"1.000.000", "miliyan"},
                    {"1 234,5", "dubū dâ̄ ɗari biyu dâ̄ tàlà̄tin dâ̄ fuɗu , wakafi bì̄yar̃"},
                    {"12.345¾", "dubū gōmà dâ̄ dubū biyu dâ̄ ɗari ukku dâ̄ àr̃bà'in dâ̄ bì̄yar̃ bisà ukù "
                                "bisā fudu"},
                    {"-1.5\xBC", "kè̄ nan gōmà shā bì̄yar̃"},
                    {"1.2a", nullptr},
                });
    // Only the start of the text has to be a fraction sign, so the x after ½ is ignored. A
    // different two-byte letter, or the first byte of a sign on its own, is not read.
    expectWords(
        [](ReadingList &l, const char *t, size_t n) { return ha_readFraction(&reporter, l, t, n); },
        {{"¾", "ukù bisā fudu"}, {"½x", "ɽabì̄"}, {"é", nullptr}, {"\xC2", nullptr}});
}

TEST(HaNumbers, RealNumberSpansTakeTheGroupSeparators) {
    // A group separator belongs to the word after it, so the blank in 1 234 goes with the 2. The
    // single word miliyan takes all nine bytes of 1.000.000.
    const struct {
        const char *text, *spans;
    } cases[] = {
        {"1.000.000", "miliyan [1.000.000]"},
        {"1 234,5", "dubū [1] · dâ̄ · ɗari · biyu [ 2] · dâ̄ · tàlà̄tin [3] · dâ̄ · fuɗu [4] · , · "
                    "wakafi [,] · bì̄yar̃ [5]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        ha_readRealNumber(&reporter, list, list.inputCopy, list.inputLength, 227);
        EXPECT_EQ(haSpans(list), c.spans);
    }
}

TEST(HaNumbers, OrdinalsSequencesAndAlphanumerics) {
    // The letters after the digits are not spoken, but there must be digits, so st alone fails.
    // One has a word of its own, faɽì̄; the other cases put na before the cardinal.
    expectWords(
        [](ReadingList &l, const char *t, size_t n) {
            return ha_readOrdinal(&reporter, l, t, n, 227);
        },
        {{"1st", "na faɽì̄"}, {"21", "na àshìr̃in dâ̄ ɗaya"}, {"2nd", "na biyu"}, {"st", nullptr}});
    // An earlier test can leave this pointing to a say-as item that was destroyed with it, so it
    // is reset before the readers below use it.
    current = nullptr;
    // The parts are bracketed, even a lone 123. Between whole numbers the dash stays a dash,
    // between decimals it is spoken as karan-ɗori, and blanks turn into commas. A part with a
    // leading zero, 01, is spelled out, and one bad part such as 3a makes the whole text fail.
    expectWords([](ReadingList &l, const char *t,
                   size_t n) { return ha_readNumberSequence(&reporter, l, t, n, 227, current); },
                {
                    {"12-34", "( gōmà shā biyu ) - ( tàlà̄tin dâ̄ fuɗu )"},
                    {"1,5-2,5", "( ɗaya , wakafi bì̄yar̃ ) , karan-ɗori ( biyu , wakafi bì̄yar̃ )"},
                    {"1 2 3", "( ɗaya ) , ( biyu ) , ( ukku )"},
                    {"123", "( ɗari dâ̄ àshìr̃in dâ̄ ukku )"},
                    {"01/2", "( sifili , ɗaya ) - ( biyu )"},
                    {"1½-2", "( ɗaya bisà ɽabì̄ ) - ( biyu )"},
                    {"12-3a", nullptr},
                });
    // The text is cut into runs of letters and of digits. Two runs are joined by a comma, and
    // three are bracketed as well. 2024 at the start is read as a quantity, but 12 between letters
    // is spelled digit by digit.
    expectWords([](ReadingList &l, const char *t,
                   size_t n) { return ha_readAlphanumeric(&reporter, l, t, n, 227, current); },
                {
                    {"A4", "A , fuɗu"},
                    {"AB12CD", "( AB ) , ( ɗaya , biyu ) , ( CD )"},
                    {"2024AB", "dubū biyu dâ̄ àshìr̃in dâ̄ fuɗu , AB"},
                });
}

TEST(HaNumbers, Dates) {
    // Without a say-as the day comes first; mdy swaps it with the month, so 03/12/2024 then gives
    // the words that 12/03/2024 gives by default. A closing h selects the Islamic months: month 3
    // is ràbī'ù lawwàl and not mār̃ìs, and month 9 is ràmàlân. Month 13, a fourth field or a
    // missing day means no reading.
    auto mdy = sayAs(1, "date", "mdy");
    const struct {
        const SayAsItem *sayAs;
        std::vector<NumberCase> cases;
    } groups[] = {
        {nullptr,
         {{"12/03/2024", "gōmà shā biyu ( gà̄ watàn mār̃ìs ) shè̄kaɽà̄ dubū biyu dâ̄ àshìr̃in dâ̄ "
                         "fuɗu"},
          {"12/03", "gōmà shā biyu ( gà̄ watàn mār̃ìs )"},
          {"1/9/1445h", "ɗaya ( gà̄ watàn ràmàlân ) shè̄kaɽà̄ dubū dâ̄ ɗari fuɗu dâ̄ àr̃bà'in dâ̄ "
                        "bì̄yar̃"},
          {"1/3/1445h", "ɗaya ( gà̄ watàn ràbī'ù lawwàl ) shè̄kaɽà̄ dubū dâ̄ ɗari fuɗu dâ̄ "
                        "àr̃bà'in dâ̄ bì̄yar̃"},
          {"31/13/2020", nullptr},
          {"1/2/3/4", nullptr},
          {"/2", nullptr}}},
        {mdy.get(),
         {{"03/12/2024", "gōmà shā biyu ( gà̄ watàn mār̃ìs ) shè̄kaɽà̄ dubū biyu dâ̄ àshìr̃in dâ̄ "
                         "fuɗu"}}},
    };
    for (const auto &g : groups) {
        current = g.sayAs;
        expectWords([](ReadingList &l, const char *t,
                       size_t n) { return ha_readDate(&reporter, l, t, n, 227, current); },
                    g.cases);
    }
    // The month out of range empties what the day wrote.
    ReadingList list;
    setReadingInput(list, "31/13/2020", 10);
    EXPECT_EQ(ha_readDate(&reporter, list, list.inputCopy, 10, 227, nullptr), 0);
    EXPECT_EQ(getReadingCount(list), 0u);
}

TEST(HaNumbers, TimesAndDurations) {
    // This format names the part of the day at noon too: 12:00 ends in ta ɽānā, which it lacks
    // without a say-as.
    auto hm24 = sayAs(2, "time", "hm-24");
    auto minutes = sayAs(2, "time", "m");
    // With the formats m and s the text is a bare count that is carried upwards: 90 minutes are 1
    // hour and 30 minutes, and 3725 seconds are 1 × 3600 + 2 × 60 + 5. Hours of zero are left out,
    // so 45 has minutes only.
    auto seconds = sayAs(2, "time", "s");
    // Hours from 13 to 24 lose 12 and gain a part of the day, so 14:15 is two and 21:45 nine; hour
    // 0 is spoken as twelve, and 100 stays a hundred. A leading zero matters: 08:00 is said to be
    // in the morning, 8:00 is not. Thirty minutes are a half, ɽabì̄.
    const struct {
        const SayAsItem *sayAs;
        std::vector<NumberCase> cases;
    } groups[] = {
        {nullptr,
         {{"8:30", "( ƙaɽfè̄ takwàs ) ( dâ̄ ɽabì̄ )"},
          {"8:00", "ƙaɽfè̄ takwàs"},
          {"08:00", "ƙaɽfè̄ takwàs na sāfē"},
          {"14:15", "( ƙaɽfè̄ biyu na màɽè̄cē ) ( dâ̄ mintì̄ gōmà shā bì̄yar̃ )"},
          {"00:30", "( ƙaɽfè̄ gōmà shâ̄ biyu na dare ) ( dâ̄ ɽabì̄ )"},
          {"21:45", "( ƙaɽfè̄ tà̄ɽā na daɽē ) ( dâ̄ mintì̄ àr̃bà'in dâ̄ bì̄yar̃ )"},
          {"12:00", "ƙaɽfè̄ gōmà shâ̄ biyu"},
          {"12:30:45", "( ƙaɽfè̄ gōmà shâ̄ biyu ) ( dâ̄ ɽabì̄ dâ̄ àr̃bà'in dâ̄ bì̄yar̃ )"},
          {"24:00", "ƙaɽfè̄ gōmà shâ̄ biyu na daɽē"},
          {"100:00", "ƙaɽfè̄ ɗari na daɽē"},
          {"1:2:3:4", nullptr},
          {"8:", nullptr}}},
        {hm24.get(), {{"12:00", "ƙaɽfè̄ gōmà shâ̄ biyu ta ɽānā"}}},
        {minutes.get(),
         {{"90", "( ƙaɽfè̄ ɗaya ) ( dâ̄ mintì̄ tàlà̄tin )"}, {"45", "( mintì̄ àr̃bà'in dâ̄ bì̄yar̃ )"}}},
        {seconds.get(), {{"3725", "( ƙaɽfè̄ ɗaya ) ( dâ̄ mintì̄ biyu ) ( dâ̄ ƙika bì̄yar̃ )"}}},
    };
    for (const auto &g : groups) {
        current = g.sayAs;
        expectWords([](ReadingList &l, const char *t,
                       size_t n) { return ha_readTime(&reporter, l, t, n, 227, current); },
                    g.cases);
    }
}

TEST(HaNumbers, DispatchByKindAndSayAs) {
    auto cardinal = sayAs(5, "cardinal");
    auto date = sayAs(1, "date");
    auto time = sayAs(2, "time");
    auto telephone = sayAs(3, "telephone");
    // When the text does not fit its say-as, it is read another way and a warning names both:
    // 12-34 is no date, so it is read as a sequence. The kinds that come back tell which reading
    // was used: 8:30 enters as a number and leaves as a time, 8h as alphanumeric. XXI is read only
    // with the cardinal say-as, and otherwise leaves as a word in upper or lower case.
    const struct {
        const char *text;
        int tokenKinds;
        const SayAsItem *sayAs;
        const char *spans; // empty: not read
        uint32_t kinds;    // the kinds the word leaves with
        const char *warning;
    } cases[] = {
        {"12/03", TOKEN_NUMBER_SEQUENCE, date.get(),
         "gōmà [1] · shā · biyu [2] · ( · gà̄ · watàn · mār̃ìs [03] · )", TOKEN_NUMBER_SEQUENCE,
         nullptr},
        {"12-34", TOKEN_NUMBER_SEQUENCE, date.get(),
         "( · gōmà [1] · shā · biyu [2] · ) · - [-] · ( · tàlà̄tin [3] · dâ̄ · fuɗu [4] · )",
         TOKEN_NUMBER_SEQUENCE, "(NUMBER_SEQUENCE) is incompatible with \"date\""},
        {"1:2:3:4", TOKEN_NUMBER, time.get(),
         "( · ɗaya [1] · ) · , · ( · : [:] · ) · , · ( · biyu [2] · ) · , · ( · : [:] · ) · , · ( "
         "· "
         "ukku [3] · ) · , · ( · : [:] · ) · , · ( · fuɗu [4] · )",
         TOKEN_ALPHANUM, "(NUMBER) is incompatible with \"time\""},
        {"8:30", TOKEN_NUMBER, time.get(), "( · ƙaɽfè̄ · takwàs [8] · ) · ( · dâ̄ · ɽabì̄ [30] · )",
         TOKEN_TIME, nullptr},
        {"8h", TOKEN_NUMBER, nullptr, "takwàs [8] · , · h [h]", TOKEN_ALPHANUM, nullptr},
        {"1.5", TOKEN_REAL_NUMBER, telephone.get(), "( · ɗaya [1] · ) · - [.] · ( · bì̄yar̃ [5] · )",
         TOKEN_NUMBER_SEQUENCE, nullptr},
        {"-1,5", TOKEN_DECIMAL, time.get(), "kè̄ [-] · nan · ɗaya [1] · , · wakafi [,] · bì̄yar̃ [5]",
         TOKEN_DECIMAL, "(DECIMAL) is incompatible with \"time\""},
        {"XXI", TOKEN_ROMAN, cardinal.get(), "àshìr̃in [XXI] · dâ̄ · ɗaya []", TOKEN_ROMAN, nullptr},
        {"XXI", TOKEN_ROMAN, nullptr, "", TOKEN_UC, nullptr},
        {"xxi", TOKEN_ROMAN, nullptr, "", TOKEN_LC, nullptr},
        {"IIe", TOKEN_ROMAN_ORDINAL, nullptr, "na · biyu [IIe]", TOKEN_ROMAN_ORDINAL, nullptr},
        // The rewrite has room for 15 bytes; a longer one is not read.
        {"Xabcdefghijklm", TOKEN_ROMAN_ORDINAL, nullptr, "na · gōmà [Xabcdefghijklm]",
         TOKEN_ROMAN_ORDINAL, nullptr},
        {"Xabcdefghijklmn", TOKEN_ROMAN_ORDINAL, nullptr, "", TOKEN_ROMAN_ORDINAL, nullptr},
        {"7", 0, nullptr, "", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a warning from an earlier case would satisfy or spoil the check at the end
        // of this one.
        trace.clear();
        uint32_t kinds = 0;
        EXPECT_EQ(dispatch(c.text, c.tokenKinds, c.sayAs, kinds), c.spans);
        EXPECT_EQ(kinds, c.kinds);
        if (c.warning)
            EXPECT_TRUE(trace.contains(c.warning)) << trace.texts();
        else
            EXPECT_FALSE(trace.contains("incompatible")) << trace.texts();
    }
}
