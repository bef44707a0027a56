/*
 * Checks how Zarma numbers become words, from plain cardinals up to the dispatcher that picks a
 * reader by token kind and say-as. A case loads its text into a ReadingList with setReadingInput
 * and hands the list's own inputCopy to a reader, which fills the list with pieces and returns 0
 * when it refuses the text. The results are then compared as words alone, or as words with the
 * stretch of input each piece stands for. The say-as items are built first and must outlive the
 * case tables, which hold plain pointers to them.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/dje/dje_numbers.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"

using namespace tessivane;

namespace {

// The pieces as "text [span]" joined by " · ": "–" for a piece without text, no brackets for a
// piece without span.
std::string spans(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += " · ";
        out += p->output && p->outputLength ? std::string(p->output, p->outputLength) : "–";
        // Tests the pointer and not the length, so a piece with an empty span still prints "[]",
        // as the last word of the XIV case does.
        if (p->input)
            out += " [" + std::string(p->input, p->inputLength) + "]";
    }
    return out;
}

// Takes the output as a C string, so every piece needs a non-null, terminated output; spans() goes
// by the length and copes with a missing text.
std::string words(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++)
        out += (i ? " " : "") + std::string(getReadingPiece(list, i)->output);
    return out;
}

} // namespace

TEST(DjeNumbers, CardinalsAndOrdinals) {
    // Fifteen digits are still read with power words, while 10^15, with sixteen, falls back to
    // single digits with commas between them. An ordinal changes just the last word: 12 keeps
    // "ìwáy cìndî" and ends in "hìnkànté". The flags combine, so 30 with DJE_A_FORM ends in -àntǎ
    // instead of -ànté, and 10 with DJE_COMPOUND lacks the leading ì that 12 starts with.
    const struct {
        const char *text;
        int flags;
        const char *words;
    } cases[] = {
        {"0", 0, "yáamò"},
        {"11", 0, "ìwáy cìndî fó"},
        {"12", 0, "ìwáy cìndî hínká"},
        {"99", 0, "wáyyággà cìndî yággà"},
        {"105", 0, "zàngú ǹdá ìgú"},
        {"200", 0, "zàngú hínká"},
        {"1990", 0, "zàmbár fó ǹdá zàngú yággà ǹdá wáyyággà"},
        {"2500", 0, "zàmbár hínká ǹdá zàngú gú"},
        {"10000", 0, "zàmbár wáy"},
        {"1000000", 0, "mìlyô fó"},
        {"1000000000", 0, "mìlyáarù fó"},
        // The power word comes before its multiplier, which is read with its own powers.
        {"999999999999999", 0,
         "mìlyáarù zàmbár zàngú yággà ǹdá wáyyággà cìndî yággà ǹdá zàngú yággà ǹdá wáyyággà "
         "cìndî yággà ǹdá mìlyô zàngú yággà ǹdá wáyyággà cìndî yággà ǹdá zàmbár zàngú yággà ǹdá "
         "wáyyággà cìndî yággà ǹdá zàngú yággà ǹdá wáyyággà cìndî yággà"},
        {"1000000000000000", 0,
         "àfó , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò "
         ", yáamò , yáamò , yáamò , yáamò , yáamò"},
        {"12", DJE_ORDINAL, "ìwáy cìndî hìnkànté"},
        {"21", DJE_ORDINAL, "wárânká cìndî fànté"},
        {"20", DJE_ORDINAL, "wárânkànté"},
        {"30", DJE_ORDINAL | DJE_A_FORM, "wárânzàntǎ"},
        {"100", DJE_ORDINAL, "zàngànté"},
        {"1000", DJE_ORDINAL, "zàmbàrànté"},
        {"2000", DJE_ORDINAL, "zàmbár hìnkànté"},
        {"10", DJE_ORDINAL | DJE_COMPOUND, "wáyànté"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        EXPECT_GT(dje_readCardinal(nullptr, list, list.inputCopy, list.inputLength, c.flags), 0);
        EXPECT_EQ(words(list), c.words);
    }
    ReadingList list;
    setReadingInput(list, "1a", 2);
    // A letter among the digits refuses the whole text, and so does a length of zero, even though
    // the list still holds input.
    EXPECT_EQ(dje_readCardinal(nullptr, list, list.inputCopy, 2, 0), 0);
    EXPECT_EQ(dje_readCardinal(nullptr, list, list.inputCopy, 0, 0), 0);
}

// Skipped zeros join the next word; zeros after a multiplier lengthen its span.
TEST(DjeNumbers, Spans) {
    // Power words normally have no span when a multiplier follows them: in 2500, "hínká" takes [2]
    // and "gú" takes [500]. In 105 no multiplier is spoken, so "zàngú" itself takes the 1 and the
    // zero after it. The 19-digit case is 10^15 with three leading zeros; they join the first
    // word, and after that each digit is a piece with its own span.
    const struct {
        const char *text;
        int flags;
        const char *spans;
    } cases[] = {
        {"007", 0, "íyyè [007]"},
        {"105", 0, "zàngú [10] · ǹdá · ìgú [5]"},
        {"200", 0, "zàngú · hínká [200]"},
        {"2500", 0, "zàmbár · hínká [2] · ǹdá · zàngú · gú [500]"},
        {"1000", DJE_ORDINAL, "zàmbàrànté [1000]"},
        {"0001000000000000000", 0,
         "àfó [0001] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · "
         "yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · "
         "yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · "
         "yáamò [0]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        dje_readCardinal(nullptr, list, list.inputCopy, list.inputLength, c.flags);
        EXPECT_EQ(spans(list), c.spans);
    }
}

TEST(DjeNumbers, DigitGroups) {
    // Groups are cut from the left, so 12345 in threes gives 123 and 45, with a comma between
    // them. Zeros at the start of a group are spoken one by one, and no comma separates them from
    // the rest of their group: 0123 as one group of four is "yáamò" followed by the words for 123.
    const struct {
        const char *text;
        size_t group;
        const char *spans;
    } cases[] = {
        {"007", 1, "yáamò [0] · , · yáamò [0] · , · íyyè [7]"},
        {"0123", 4, "yáamò [0] · zàngú [1] · ǹdá · wárânká [2] · cìndî · hínzà [3]"},
        {"12345", 3,
         "zàngú [1] · ǹdá · wárânká [2] · cìndî · hínzà [3] · , · wáytáací [4] · "
         "cìndî · gú [5]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        EXPECT_GT(dje_readDigitGroups(nullptr, list, list.inputCopy, list.inputLength, c.group), 0);
        EXPECT_EQ(spans(list), c.spans);
    }
}

namespace {

// The caller owns the item and must keep it alive while a table uses its get() pointer. A null
// format leaves the member as SayAsItem sets it up.
std::unique_ptr<SayAsItem> djeSayAs(int interpretAs, const char *name, const char *format) {
    auto s = std::make_unique<SayAsItem>();
    s->interpretAs = interpretAs;
    s->sayAs = name;
    if (format)
        s->format = format;
    return s;
}

struct Reading {
    const char *text;
    const char *words; // null: not read
};

// Runs one reader over many texts, with a fresh list for each so that no piece carries over. The
// callable takes list, text and length; lambdas bind the other arguments. Null words demand a
// result of exactly 0 and skip the word check, while the other cases need a positive result, so a
// negative one fails too.
template <typename Read> void expectReadings(Read read, const std::vector<Reading> &cases) {
    for (const Reading &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        const int result = read(list, list.inputCopy, static_cast<size_t>(list.inputLength));
        if (!c.words) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_GT(result, 0);
        EXPECT_EQ(words(list), c.words);
    }
}

} // namespace

TEST(DjeNumbers, IntegersAndCurrencies) {
    auto telephone = djeSayAs(3, "telephone", nullptr);
    auto dala = djeSayAs(0, "currency", "dala");
    auto xof = djeSayAs(0, "currency", "XOF");
    auto other = djeSayAs(0, "currency", "EUR");
    // Without a say-as, leading zeros are spoken and a leading minus becomes "kâŋ sîndá", but a
    // trailing or lone minus is refused. As a telephone number the minus stays a sign. Dala
    // amounts are counted in units of five with the remainder dropped: 100 gives 20 units, and
    // both 10 and 12 give 2. XOF puts its word before the undivided amount, and the EUR item adds
    // no currency word.
    const struct {
        const SayAsItem *sayAs;
        std::vector<Reading> cases;
    } groups[] = {
        {nullptr,
         {{"007", "yáamò , yáamò , íyyè"},
          {"0123", "yáamò zàngú ǹdá wárânká cìndî hínzà"},
          {"-5", "kâŋ sîndá ìgú"},
          {"5-", nullptr},
          {"-", nullptr}}},
        {telephone.get(), {{"-5", "- ìgú"}}},
        {dala.get(),
         {{"100", "dalà wárânká"},
          {"10", "dalà ìhínká"},
          {"12", "dalà ìhínká"},
          // Too large to count in units: the plain number.
          {"2147483647", "mìlyáarù hínká ǹdá mìlyô zàngú ǹdá wáytáací cìndî íyyè ǹdá zàmbár "
                         "zàngú táací ǹdá wáhákù cìndî hínzà ǹdá zàngú íddù ǹdá wáytáací cìndî "
                         "íyyè"}}},
        {xof.get(), {{"100", "tammà zàngú"}}},
        {other.get(), {{"5", "ìgú"}}},
    };
    for (const auto &g : groups) {
        const SayAsItem *sayAs = g.sayAs;
        expectReadings([sayAs](ReadingList &l, const char *t,
                               size_t n) { return dje_readInteger(nullptr, l, t, n, sayAs); },
                       g.cases);
    }
}

TEST(DjeNumbers, OrdinalsDecimalsAndFractions) {
    // Alone, 1 has an ordinal word of its own, while 21 ends in "fànté". The suffix ª selects the
    // same ending as DJE_A_FORM, and a suffix with no digits before it is refused.
    expectReadings([](ReadingList &l, const char *t,
                      size_t n) { return dje_readOrdinal(nullptr, l, t, n, 0); },
                   {{"1", "ìsìntìné"},
                    {"1er", "ìsìntìné"},
                    {"1ª", "ìsìntìnǎ"},
                    {"12", "ìwáy cìndî hìnkànté"},
                    {"20", "wárânkànté"},
                    {"30ª", "wárânzàntǎ"},
                    {"100", "zàngànté"},
                    {"2000", "zàmbár hìnkànté"},
                    {"21", "wárânká cìndî fànté"},
                    {"er", nullptr}});
    // The word after the whole part depends on the sign: "súmmú" for a comma, "tómbí" for a
    // period. Fraction digits are read in groups of three from the left, so 0305 splits into 030,
    // spoken as zero and thirty, and 5. Leading zeros of the whole part are silent here, unlike in
    // dje_readInteger: 007,5 starts with "íyyè". A fraction sign is joined with "ǹdá" and without
    // a comma, or stands alone when no number precedes it.
    expectReadings(
        [](ReadingList &l, const char *t, size_t n) { return dje_readDecimal(nullptr, l, t, n); },
        {{"007,5", "íyyè , súmmú ìgú"},
         {"3,5", "ìhínzà , súmmú ìgú"},
         {"3.25", "ìhínzà , tómbí wárânká cìndî gú"},
         {"-3,5", "kâŋ sîndá ìhínzà , súmmú ìgú"},
         {"2,0305", "ìhínká , súmmú yáamò wárânzà , ìgú"},
         {"3½", "ìhínzà ǹdá járè"},
         {"½", "járè"},
         // A byte of no whole fraction sign gives nothing after the number.
         {"3\xC2", "ìhínzà ǹdá"}});
    expectReadings(
        [](ReadingList &l, const char *t, size_t n) { return dje_readFraction(nullptr, l, t, n); },
        {{"¼", "fàrsìmì tàacànté"}, {"¾", "kànàndì hínzà ìtáací bòŋ"}, {"x", nullptr}});
}

// The ordinal of 1 stands for the whole text; a suffix joins the last word.
TEST(DjeNumbers, OrdinalAndDecimalSpans) {
    ReadingList list;
    setReadingInput(list, "1er", 3);
    dje_readOrdinal(nullptr, list, list.inputCopy, 3, 0);
    EXPECT_EQ(spans(list), "ìsìntìné [1er]");
    // The list is reused from here on; the expected spans hold if setReadingInput drops the pieces
    // of the reading before.
    setReadingInput(list, "21e", 3);
    dje_readOrdinal(nullptr, list, list.inputCopy, 3, 0);
    EXPECT_EQ(spans(list), "wárânká [2] · cìndî · fànté [1e]");
    setReadingInput(list, "007,5", 5);
    dje_readDecimal(nullptr, list, list.inputCopy, 5);
    EXPECT_EQ(spans(list), "íyyè [007] · , · súmmú [,] · ìgú [5]");
    auto dala = djeSayAs(0, "currency", "dala");
    setReadingInput(list, "100", 3);
    dje_readInteger(nullptr, list, list.inputCopy, 3, dala.get());
    // The spoken count of 20 does not occur in the text, so its word takes the whole amount as its
    // span.
    EXPECT_EQ(spans(list), "dalà · wárânká [100]");
}

TEST(DjeNumbers, RealNumbersAlphanumericsAndSequences) {
    // Periods and spaces between groups of three digits are not spoken; the comma still starts a
    // fraction, so "-2 500,5" reads as minus 2500 and five tenths.
    expectReadings([](ReadingList &l, const char *t,
                      size_t n) { return dje_readRealNumber(nullptr, l, t, n); },
                   {{"1.000.000", "mìlyô fó"},
                    {"-2 500,5", "kâŋ sîndá zàmbár hínká ǹdá zàngú gú , súmmú ìgú"},
                    {"1.000½", "zàmbár fó ǹdá járè"}});
    auto telephone = djeSayAs(3, "telephone", nullptr);
    // Alphanumerics are split into runs of letters and of digits. The two runs of A4 are joined by
    // a comma, while the five of A1B2C are each put in parentheses. In a sequence, "-" and ":" are
    // both spoken as "-", a slash gets its own word and a space becomes a comma. A part may itself
    // be a decimal or carry a fraction sign, but letters refuse the sequence. As a telephone
    // number, digits are read singly, zeros included.
    const struct {
        const SayAsItem *sayAs;
        std::vector<Reading> alphanumerics, sequences;
    } groups[] = {
        {nullptr,
         {{"A4", "A , ìtáací"}, {"A1B2C", "( A ) , ( àfó ) , ( B ) , ( ìhínká ) , ( C )"}},
         {{"12-34", "( ìwáy cìndî hínká ) - ( wárânzà cìndî táací )"},
          {"1/2,5", "( àfó ) , zéerí-tàlbànté ( ìhínká , súmmú ìgú )"},
          {"1 2 3", "( àfó ) , ( ìhínká ) , ( ìhínzà )"},
          {"1½:2", "( àfó ǹdá járè ) - ( ìhínká )"},
          {"12ab", nullptr}}},
        {telephone.get(),
         {{"AB2024", "AB , ìhínká , yáamò , ìhínká , ìtáací"}},
         {{"06 12", "( yáamò , íddù ) , ( àfó , ìhínká )"}}},
    };
    for (const auto &g : groups) {
        const SayAsItem *sayAs = g.sayAs;
        expectReadings([sayAs](ReadingList &l, const char *t,
                               size_t n) { return dje_readAlphanumeric(nullptr, l, t, n, sayAs); },
                       g.alphanumerics);
        expectReadings(
            [sayAs](ReadingList &l, const char *t, size_t n) {
                return dje_readNumberSequence(nullptr, l, t, n, sayAs);
            },
            g.sequences);
    }
}

// Spans go back onto the text over the group separators; a sequence's separator word stands
// for its separator.
TEST(DjeNumbers, RealNumberAndSequenceSpans) {
    ReadingList list;
    setReadingInput(list, "1.000.000", 9);
    dje_readRealNumber(nullptr, list, list.inputCopy, 9);
    // The digits alone would make a span of seven; it covers nine characters because the two
    // periods lie between them.
    EXPECT_EQ(spans(list), "mìlyô · fó [1.000.000]");
    setReadingInput(list, "12-34", 5);
    dje_readNumberSequence(nullptr, list, list.inputCopy, 5, nullptr);
    EXPECT_EQ(spans(list), "( · ìwáy [1] · cìndî · hínká [2] · ) · - [-] · ( · wárânzà [3] · "
                           "cìndî · táací [4] · )");
}

TEST(DjeNumbers, DatesAndTimes) {
    auto ymd = djeSayAs(1, "date", "ymd");
    auto hms = djeSayAs(2, "time", "hms");
    auto mh = djeSayAs(2, "time", "mh");
    // Dates without a format are day, month, year, with slashes or periods and optional blanks
    // around them; the words come out as month, day, year even when "ymd" puts the year first.
    // Hours are spoken on a twelve-hour clock, so 20:00 names eight and 14:30 names two. Thirty
    // minutes give "járè" after an hour, but after midnight they are counted as minutes. Seconds
    // get a group and a word of their own with "hms"; without a format they just follow the
    // minutes. With "mh", 15:10 is a quarter past ten.
    const struct {
        const SayAsItem *sayAs;
        std::vector<Reading> dates, times;
    } groups[] = {
        {nullptr,
         {{"25/12/2020", "dèesámbúrù hàndǒ jìrbì wárânká cìndî gùwàntǎ jíirí zàmbár hínká ǹdá "
                         "wárânká"},
          {"1/1/2000", "zàmbìyè hàndǒ jìrbì sìntìnǎ jíirí zàmbár hínká"},
          {"3.4.1995", "àbìríilù hàndǒ jìrbì hìnzàntǎ jíirí zàmbár fó ǹdá zàngú yággà ǹdá "
                       "wáyyággà cìndî gú"},
          {"07 / 11 / 1960", "nòobámbúrù hàndǒ jìrbì íyyàntǎ jíirí zàmbár fó ǹdá zàngú yággà ǹdá "
                             "wáydù"},
          {"12/00/2000", nullptr},
          {"13/13/2000", nullptr},
          {"1/2/3/4", nullptr}},
         {{"7:00", "gúurú íyyè"},
          {"12:00", "gúurú wáy cìndî hínká"},
          {"20:00", "cíinì gúurú àhákù"},
          {"05:00", "cíinì gúurú gú"},
          {"00:00", "mìnìwî"},
          {"0:30", "( mìnìwî ) ( ǹdá míntì wárânzà )"},
          {"1:05", "( gúurú fó ) ( ǹdá míntì gú )"},
          {"10:15", "( gúurú wáy ) ( ǹdá míntì wáy cìndî gú )"},
          {"14:30", "( gúurú hínká ) ( ǹdá járè )"},
          {"10:15:20", "( gúurú wáy ) ( ǹdá míntì wáy cìndî gú ǹdá wárânká )"},
          {"1:2:3:4", nullptr},
          {":30", nullptr}}},
        {ymd.get(),
         {{"2020-12-25", "dèesámbúrù hàndǒ jìrbì wárânká cìndî gùwàntǎ jíirí zàmbár hínká ǹdá "
                         "wárânká"}},
         {}},
        {hms.get(),
         {},
         {{"10:15:20", "( gúurú wáy ) ( ǹdá míntì wáy cìndî gú ) ( ǹdá sèegóndù "
                       "wárânká )"}}},
        {mh.get(), {}, {{"15:10", "( gúurú wáy ) ( ǹdá míntì wáy cìndî gú )"}}},
    };
    // A group with an empty list for dates or times runs no checks for that reader.
    for (const auto &g : groups) {
        const SayAsItem *sayAs = g.sayAs;
        expectReadings([sayAs](ReadingList &l, const char *t,
                               size_t n) { return dje_readDate(nullptr, l, t, n, sayAs); },
                       g.dates);
        expectReadings([sayAs](ReadingList &l, const char *t,
                               size_t n) { return dje_readTime(nullptr, l, t, n, sayAs); },
                       g.times);
    }
    // The month name stands for the whole date; a month out of range empties the list.
    ReadingList list;
    setReadingInput(list, "25/12/2020", 10);
    dje_readDate(nullptr, list, list.inputCopy, 10, nullptr);
    EXPECT_EQ(std::string(getReadingPiece(list, 0)->input, getReadingPiece(list, 0)->inputLength),
              "25/12/2020");
    // The list still holds the pieces of the date read before, so a count of 0 shows that a
    // refusal leaves none of them and no half-read date either.
    setReadingInput(list, "12/00/2000", 10);
    EXPECT_EQ(dje_readDate(nullptr, list, list.inputCopy, 10, nullptr), 0);
    EXPECT_EQ(getReadingCount(list), 0u);
    setReadingInput(list, "12:00", 5);
    dje_readTime(nullptr, list, list.inputCopy, 5, nullptr);
    // The zero minutes are not spoken, and ":00" belongs to no piece's span.
    EXPECT_EQ(spans(list), "gúurú · wáy · cìndî · hínká [12]");
}

TEST(DjeNumbers, DispatchByKindAndSayAs) {
    auto date = djeSayAs(1, "date", "d");
    auto minutes = djeSayAs(2, "time", "m");
    auto hours = djeSayAs(2, "time", "h");
    auto cardinal = djeSayAs(5, "cardinal", nullptr);
    auto ordinal = djeSayAs(6, "ordinal", nullptr);
    // The reader can change the token's kind. With "m", 90 is split into one hour and 30 minutes
    // and becomes a time, while 30 has no hour part. A day alone is read as an ordinal but stays a
    // number. A time asked for as a cardinal becomes a number sequence. Roman numerals are read
    // here with the cardinal say-as; without one they are refused and their kind turns into plain
    // upper or lower case.
    const struct {
        const char *text;
        int tokenKinds;
        const SayAsItem *sayAs;
        const char *words; // null: not read
        uint32_t kinds;
    } cases[] = {
        {"7", TOKEN_NUMBER, date.get(), "íyyànté", TOKEN_NUMBER},
        {"90", TOKEN_NUMBER, minutes.get(), "( gúurú àfó ) ( ǹdá míntì wárânzà )", TOKEN_TIME},
        {"30", TOKEN_NUMBER, minutes.get(), "( míntì wárânzà )", TOKEN_TIME},
        {"2", TOKEN_NUMBER, hours.get(), "gúurú ìhínká", TOKEN_TIME},
        {"12:30", TOKEN_TIME, cardinal.get(), "( ìwáy cìndî hínká ) - ( wárânzà )",
         TOKEN_NUMBER_SEQUENCE},
        {"XIV", TOKEN_ROMAN, cardinal.get(), "ìwáy cìndî táací", TOKEN_ROMAN},
        {"XIV", TOKEN_ROMAN, nullptr, nullptr, TOKEN_UC},
        {"xiv", TOKEN_ROMAN, nullptr, nullptr, TOKEN_LC},
        {"12", TOKEN_NUMBER, ordinal.get(), "ìwáy cìndî hìnkànté", TOKEN_NUMBER},
        {"25/12/2020", TOKEN_DATE, nullptr,
         "dèesámbúrù hàndǒ jìrbì wárânká cìndî gùwàntǎ jíirí zàmbár hínká ǹdá wárânká", TOKEN_DATE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        LexiqueWord word;
        word.tokenKinds = c.tokenKinds;
        word.sayAs = c.sayAs;
        // Starts at 0 so that the kind checked below comes from the call, which sets it even when
        // it refuses the word.
        uint32_t kinds = 0;
        const int result = dje_readNumbers(nullptr, list, word, 227, kinds);
        EXPECT_EQ(result != 0, c.words != nullptr);
        if (c.words) {
            EXPECT_EQ(words(list), c.words);
        }
        EXPECT_EQ(kinds, c.kinds);
    }
    // The rewritten numeral's first word stands for the whole word.
    ReadingList list;
    setReadingInput(list, "XIV", 3);
    LexiqueWord word;
    word.tokenKinds = TOKEN_ROMAN;
    word.sayAs = cardinal.get();
    uint32_t kinds = 0;
    dje_readNumbers(nullptr, list, word, 227, kinds);
    // The words are those of 14, whose digits do not occur in the text. The first piece therefore
    // covers all three letters, and the last has an input pointer with length 0, which spans()
    // prints as "[]".
    EXPECT_EQ(spans(list), "ìwáy [XIV] · cìndî · táací []");
}
