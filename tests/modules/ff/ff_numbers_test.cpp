/*
 * Checks how Fula numbers turn into words: cardinals, ordinals, amounts, telephone numbers,
 * decimals, sequences, dates and times. Each case gives a text to one reader, which fills a
 * reading list; the list is then flattened into a string of words and, where it matters, a string
 * of spans that ties words back to the input characters. The last test goes through
 * ff_readNumbers, which picks a reader from the token kind and the say-as and may change the kind.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/ff/ff_numbers.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"
#include "support/reading_pieces.h"

using namespace tessivane;

namespace {

// One reading flattened for comparison: the reader's return value, the words, and the words with
// their input spans in brackets, joined by a middle dot. A word without brackets has no span.
struct Read {
    int count;
    std::string words;
    std::string spans;
};

template <class Reader> Read read(const std::string &text, Reader reader) {
    ReadingList list;
    // The input must be set first, because the reader works on the list's own copy of the text and
    // not on the caller's string.
    setReadingInput(list, text.data(), text.size());
    const int count = reader(list, list.inputCopy, text.size());
    // Both strings are built while the list is still alive, so nothing in the result depends on
    // it.
    return {count, test::readingWords(list), test::readingSpans(list)};
}

Read cardinal(const std::string &text, bool ordinal = false) {
    return read(text, [&](ReadingList &l, const char *t, size_t n) {
        // FF_NO_MULTIPLIER reads the digits as a number of their own.
        return ff_readCardinal(l, t, n, ordinal, FF_NO_MULTIPLIER, 0);
    });
}

// The caller owns the say-as and has to keep it alive while a reader uses the raw pointer. The
// format stays unset when none is given.
std::unique_ptr<SayAsItem> sayAsOf(int interpretAs, const char *name = "kind",
                                   const char *format = nullptr) {
    auto s = std::make_unique<SayAsItem>();
    s->interpretAs = interpretAs;
    s->sayAs = name;
    if (format)
        s->format = format;
    return s;
}

struct NumberCase {
    const char *text;
    const char *words;
};

} // namespace

// Thousands, millions and milliards repeat their scale word before each part: 234000 is said as
// thousands 200, thousands 30 and thousands 4. A part of one takes the bare singular, so 11000000
// ends in miliyoŋ. Twelve digits are the longest number read as a whole here; the thirteen digits
// of 1000000000000 are said one by one with commas.
TEST(FfNumbers, CardinalsAndOrdinals) {
    const NumberCase cardinals[] = {
        {"0", "ndiga"},
        {"7", "jeeɗiɗi"},
        {"20", "noogaas"},
        {"21", "noogas e go'o"},
        {"100", "teemedere"},
        {"105", "teemedere e jowi"},
        {"1000", "ujunere"},
        {"234000", "ujunnaaji teemedde ɗiɗi e ujunnaaji capanɗe-tati e ujunnaaji nayi"},
        {"11000000", "miliyoŋaaji sappo e miliyoŋ"},
        {"2000000", "miliyoŋaaji ɗiɗi"},
        {"1000005", "miliyoŋ e jowi"},
        {"1000000000", "miliyaar"},
        {"2000000000", "miliyaaruuji ɗiɗi"},
        {"3000000000", "miliyaaruuji tati"},
        {"999999999999",
         "miliyaaruuji teemedde jeenayi e miliyaaruuji capanɗe-jeenayi e miliyaaruuji jeenayi e "
         "miliyoŋaaji teemedde jeenayi e miliyoŋaaji capanɗe-jeenayi e miliyoŋaaji jeenayi e "
         "ujunnaaji teemedde jeenayi e ujunnaaji capanɗe-jeenayi e ujunnaaji jeenayi e teemedde "
         "jeenayi e capanɗe-jeenayi e jeenayi"},
        {"1000000000000", "go'o , ndiga , ndiga , ndiga , ndiga , ndiga , ndiga , ndiga , ndiga , "
                          "ndiga , ndiga , ndiga , ndiga"},
        // Leading zeros join the first word's span.
        {"007", "jeeɗiɗi"},
    };
    for (const NumberCase &c : cardinals)
        EXPECT_EQ(cardinal(c.text).words, c.words) << c.text;
    EXPECT_EQ(cardinal("007").spans, "jeeɗiɗi [007]");
    // The ordinal ending goes on the last word alone, and that word may change its vowel: ɗiɗi
    // becomes ɗiɗaɓ in 200 and 2000. Zero takes no ending.
    const NumberCase ordinals[] = {
        {"1", "go'aɓ"},
        {"20", "noogaasɓ"},
        {"21", "noogas e go'aɓ"},
        {"200", "teemedde ɗiɗaɓ"},
        {"1000", "ujunereɓ"},
        {"2000", "ujunnaaji ɗiɗaɓ"},
        {"1000000000", "miliyaarɓ"},
        {"0", "ndiga"},
        {"21000", "ujunnaaji noogas e ujunereɓ"},
    };
    for (const NumberCase &c : ordinals)
        EXPECT_EQ(cardinal(c.text, true).words, c.words) << c.text;
    // The zeros of an exact ordinal join its last word's span.
    EXPECT_EQ(cardinal("2000", true).spans, "ujunnaaji · ɗiɗaɓ [2000]");
    // The spans divide the digits between the words: 2 belongs to noogas, and the rest, 1000, to
    // the last word.
    EXPECT_EQ(cardinal("21000", true).spans, "ujunnaaji · noogas [2] · e · ujunereɓ [1000]");
    EXPECT_EQ(cardinal("").count, 0);

    // Reads digits followed by their written ending. The ending is added to the ordinal word, so
    // 2al gives ɗiɗaɓ plus al.
    auto ordinal = [](const std::string &text) {
        return read(text, [](ReadingList &l, const char *t, size_t n) {
            return ff_readOrdinal(l, t, n, 0);
        });
    };
    EXPECT_EQ(ordinal("2al").words, "ɗiɗaɓal");
    EXPECT_EQ(ordinal("2al").spans, "ɗiɗaɓal [2al]");
    EXPECT_EQ(ordinal("1o").words, "go'aɓo");
    EXPECT_EQ(ordinal("3ere").words, "tataɓere");
    EXPECT_EQ(ordinal("5oñ").words, "jowaɓoñ");
    // Of the four letters only the first is spoken, but the span still covers the whole input.
    EXPECT_EQ(ordinal("4abcd").spans, "nayaɓa [4abcd]");
    // An ending without digits is not an ordinal.
    EXPECT_EQ(ordinal("al").count, 0);
}

// Unlike the cardinal reader, the integer reader says leading zeros one by one: 007 is zero, zero,
// seven. Under a telephone say-as the digits are grouped, 771234567 as 771, 234 and 567, and 1234
// as 12 and 34, and a leading minus stays a sign instead of the word usti.
TEST(FfNumbers, IntegersTelephonesAndAmounts) {
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "ff_lexique"};
    auto integer = [&](const std::string &text, const SayAsItem *sayAs = nullptr) {
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return ff_readInteger(&module, l, t, n, 0, sayAs);
        });
    };
    // These owners have to outlive the table below, which keeps only raw pointers to them.
    const auto phone = sayAsOf(3, "telephone");
    const auto fives = sayAsOf(0, "currency", "mbuudu");
    // The format XOF adds the word cfa after the number; EUR leaves the number as it is.
    const auto xof = sayAsOf(0, "currency", "XOF");
    const auto euro = sayAsOf(0, "currency", "EUR");
    // With the format mbuudu the amount is counted in fives and a remainder: 12 is two fives and
    // two, 100 is twenty fives, and 3 has only the remainder. Exactly one takes the singular,
    // mbuuɗu gooto or fiftin gooto.
    struct IntegerCase {
        const char *text;
        const SayAsItem *sayAs;
        const char *words;
    } cases[] = {
        {"0", nullptr, "ndiga"},
        {"00", nullptr, "ndiga ndiga"},
        {"007", nullptr, "ndiga ndiga jeeɗiɗi"},
        {"0123", nullptr, "ndiga teemedere e noogas e tati"},
        {"-12", nullptr, "usti sappo e ɗiɗi"},
        {"-12", phone.get(), "- sappo e ɗiɗi"},
        {"771234567", phone.get(),
         "teemedde jeeɗiɗi e capanɗe-jeeɗiɗi e go'o , teemedde ɗiɗi e capanɗe-tati e nayi , "
         "teemedde jowi e capanɗe-jeegoo e jeeɗiɗi"},
        {"1234", phone.get(), "sappo e ɗiɗi , capanɗe-tati e nayi"},
        {"0123", phone.get(), "ndiga teemedere e noogas e tati"},
        {"5", fives.get(), "mbuuɗu gooto"},
        {"6", fives.get(), "mbuuɗu gooto e fiftin gooto"},
        {"7", fives.get(), "mbuuɗu gooto e fiftinaaji ɗiɗi"},
        {"12", fives.get(), "buuɗi ɗiɗi e fiftinaaji ɗiɗi"},
        {"100", fives.get(), "buuɗi noogaas"},
        {"3", fives.get(), "fiftinaaji tati"},
        {"12", xof.get(), "sappo e ɗiɗi cfa"},
        {"12", euro.get(), "sappo e ɗiɗi"},
        {"12a", nullptr, ""},
        {"-", nullptr, ""},
    };
    for (const IntegerCase &c : cases) {
        const Read r = integer(c.text, c.sayAs);
        EXPECT_EQ(r.words, c.words) << c.text;
        // A text that is refused has to return 0 and leave no words; a text that is read has to
        // return something else.
        EXPECT_EQ(r.count == 0, *c.words == '\0') << c.text;
    }
    // Zero has neither fives nor a remainder, so the reader returns nothing. The dispatcher's case
    // for the same amount shows it spoken as ndiga with the kind changed.
    EXPECT_EQ(integer("0", fives.get()).count, 0);
    // An amount's words take the whole input, none a span in the work buffer.
    EXPECT_EQ(integer("12", fives.get()).spans, "buuɗi · ɗiɗi [12] · e · fiftinaaji · ɗiɗi []");
    // The trace keeps what it has seen, so this check must come before the large amount that does
    // raise the message.
    EXPECT_FALSE(trace.contains("format of the"));
    // The largest signed 32-bit value is not counted in fives: it falls back to the plain cardinal
    // and leaves a message.
    EXPECT_EQ(integer("2147483647", fives.get()).words,
              "miliyaaruuji ɗiɗi e miliyoŋaaji teemedere e miliyoŋaaji capanɗe-nayi e "
              "miliyoŋaaji jeeɗiɗi e ujunnaaji teemedde nayi e ujunnaaji capanɗe-jeetati e "
              "ujunnaaji tati e teemedde jeegoo e capanɗe-nayi e jeeɗiɗi");
    EXPECT_TRUE(trace.contains("text \"2147483647\" is incompatible with \"mbuudu\" format of "
                               "the <say-as> 'format' attribute for 'interpret-as' \"currency\""));

    // Cuts a text into runs of digits and letters; digits are spoken, letters stay as they are. A
    // text of digits alone is read as an integer, so the telephone say-as splits 2017 into 20 and
    // 17.
    auto runs = [](const std::string &text, const SayAsItem *sayAs = nullptr) {
        return read(text, [&](ReadingList &l, const char *t,
                              size_t n) { return ff_readAlphanumeric(l, t, n, 0, sayAs); })
            .words;
    };
    EXPECT_EQ(runs("12kg"), "sappo e ɗiɗi , kg");
    EXPECT_EQ(runs("2017"), "ujunnaaji ɗiɗi e sappo e jeeɗiɗi");
    EXPECT_EQ(runs("2017", phone.get()), "noogaas , sappo e jeeɗiɗi");
    // With three runs each one is put in parentheses; the two runs of 12kg are parted by a comma
    // alone.
    EXPECT_EQ(runs("A4b"), "( A ) , ( nayi ) , ( b )");
}

TEST(FfNumbers, DecimalsRealNumbersAndFractions) {
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "ff_lexique"};
    auto decimal = [&](const std::string &text) {
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return ff_readDecimal(&module, l, t, n, 0, nullptr);
        });
    };
    auto real = [&](const std::string &text) {
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return ff_readRealNumber(&module, l, t, n, 0);
        });
    };
    // The separator chooses the word: a comma gives piccal, a dot toɓɓere. Zeros that open the
    // decimals are said singly, so 3,025 is three, zero, twenty-five.
    const NumberCase decimals[] = {
        {"3,25", "tati , piccal noogas e jowi"},
        {"3,025", "tati , piccal ndiga noogas e jowi"},
        {"1½", "go'o e feccere"},
        {"-0,5", "usti ndiga , piccal jowi"},
        {"0,007", "ndiga , piccal ndiga ndiga jeeɗiɗi"},
        {"½", "feccere"},
        {"2.5", "ɗiɗi , toɓɓere jowi"},
        {"¾", "nayɓe tati"},
        {"1¼", "go'o e nayɓal"},
    };
    for (const NumberCase &c : decimals)
        EXPECT_EQ(decimal(c.text).words, c.words) << c.text;
    EXPECT_EQ(decimal("¾").spans, "nayɓe [¾] · tati");
    // Has to stand before the next case, whose message would stay in the trace.
    EXPECT_FALSE(trace.contains("unknown fraction"));
    // The whole part and its joining word are already in the list when the sign turns out to be
    // unknown, and they stay there.
    EXPECT_EQ(decimal("1©").words, "go'o e");
    EXPECT_TRUE(trace.contains("unknown fraction '©'"));

    // Group separators are dropped before reading: 12 500,5 is 12500 and a decimal 5. A lone ½
    // keeps the joining e here, which the decimal reader leaves out.
    const NumberCase reals[] = {
        {"1.000.000", "miliyoŋ"},
        {"12 500,5", "ujunnaaji sappo e ujunnaaji ɗiɗi e teemedde jowi , piccal jowi"},
        {"½", "e feccere"},
        {"-1.500", "usti ujunere e teemedde jowi"},
    };
    for (const NumberCase &c : reals)
        EXPECT_EQ(real(c.text).words, c.words) << c.text;
    // The spans go back onto the text over its separators, in order.
    EXPECT_EQ(real("12 500,5").spans, "ujunnaaji · sappo [1] · e · ujunnaaji · ɗiɗi [2] · e · "
                                      "teemedde · jowi [ 5] · , · piccal [,] · jowi [5]");
}

// Each field is read as a number in parentheses, with the separator between them. Plain fields
// keep a hyphen for -, /, . and : alike, and a space gives a comma. Once the first field has a
// decimal comma the separator is named: 1,5-2,5 gets diidel and 1,5.2 gets toɓɓere. A field with
// letters, or two different separators as in 1.2-3, refuses the whole text.
TEST(FfNumbers, Sequences) {
    auto sequence = [](const std::string &text, int interpretAs = 0) {
        const auto sayAs = sayAsOf(interpretAs);
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            // An interpretAs of 0 stands for no say-as at all, so a null pointer is passed and not
            // an item holding 0.
            return ff_readNumberSequence(nullptr, l, t, n, 0, interpretAs ? sayAs.get() : nullptr);
        });
    };
    const NumberCase cases[] = {
        {"1-2", "( go'o ) - ( ɗiɗi )"},
        {"1,5-2,5", "( go'o , piccal jowi ) , diidel ( ɗiɗi , piccal jowi )"},
        {"05/07", "( ndiga jowi ) - ( ndiga jeeɗiɗi )"},
        {"77 12", "( capanɗe-jeeɗiɗi e jeeɗiɗi ) , ( sappo e ɗiɗi )"},
        {"1.5", "( go'o ) - ( jowi )"},
        {"1,5.2", "( go'o , piccal jowi ) , toɓɓere ( ɗiɗi )"},
        {"1-2-", "( go'o ) - ( ɗiɗi ) -"},
        {"1:2", "( go'o ) - ( ɗiɗi )"},
        {"1,5:2", "( go'o , piccal jowi ) , toɓɓe-ɗiɗi ( ɗiɗi )"},
        {"1,5/2", "( go'o , piccal jowi ) , palingol-ñaamo ( ɗiɗi )"},
        {"1½-2", "( go'o e feccere ) - ( ɗiɗi )"},
        {"1-2a", ""},
        {"1.2-3", ""},
    };
    for (const NumberCase &c : cases) {
        const Read r = sequence(c.text);
        EXPECT_EQ(r.words, c.words) << c.text;
        EXPECT_EQ(r.count == 0, *c.words == '\0') << c.text;
    }
    // Groups already separated by the writer are kept: 123-45 is 123 and 45, not regrouped into
    // pairs or threes.
    EXPECT_EQ(sequence("12-34", 3).words, "( sappo e ɗiɗi ) - ( capanɗe-tati e nayi )");
    EXPECT_EQ(sequence("123-45", 3).words,
              "( teemedere e noogas e tati ) - ( capanɗe-nayi e jowi )");
    // Parentheses have no span, while the hyphen keeps its own.
    EXPECT_EQ(sequence("1-2").spans, "( · go'o [1] · ) · - [-] · ( · ɗiɗi [2] · )");
}

// Dates and times share the same rule for bad input: a reader that refuses a text returns 0 and
// takes back what it had added to the list.
TEST(FfNumbers, DatesTimesAndDurations) {
    auto date = [](const std::string &text, const char *format = nullptr) {
        const auto sayAs = sayAsOf(1, "date", format);
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return ff_readDate(nullptr, l, t, n, 0, format ? sayAs.get() : nullptr);
        });
    };
    // Without a format the day comes first; mdy swaps the first two fields, so both texts here
    // give the same words.
    EXPECT_EQ(date("12/05/2017").words, "sappo e ɗiɗi mee ujunnaaji ɗiɗi e sappo e jeeɗiɗi");
    EXPECT_EQ(date("05/12/2017", "mdy").words, "sappo e ɗiɗi mee ujunnaaji ɗiɗi e sappo e jeeɗiɗi");
    EXPECT_EQ(date("12/05").words, "sappo e ɗiɗi mee");
    // A third field is read even though the format names only day and month.
    EXPECT_EQ(date("12/05/7", "dm").words, "sappo e ɗiɗi mee jeeɗiɗi");
    EXPECT_EQ(date("1 . 08 . 2020").words, "go'o ut ujunnaaji ɗiɗi e noogaas");
    // Month 13, month 0, a field that is no number, and a fourth field.
    for (const char *bad : {"12/13/2017", "12/00/2017", "12/x", "1/2/3/4"}) {
        const Read r = date(bad);
        EXPECT_EQ(r.count, 0) << bad;
        EXPECT_EQ(r.words, "") << bad;
    }

    // Hours after twelve are said from one again: 14 as two, 19 as seven with jemma. Hours 0 and
    // 12 have words of their own, and 24 is the word for 12 with jemma, but 25 is not reduced.
    // Minutes of 00 are left out, and with a single part left the parentheses go too.
    auto time = [](const std::string &text, const char *format = nullptr) {
        const auto sayAs = sayAsOf(2, "time", format);
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return ff_readTime(nullptr, l, t, n, 0, format ? sayAs.get() : nullptr);
        });
    };
    // With the format m or s a bare number is a duration. 90 under m is 60 + 30 and becomes one
    // hour and thirty minutes, while 0 still says its minutes. Under h, 2,5 stays a decimal number
    // of hours.
    struct TimeCase {
        const char *text, *format, *words;
    } cases[] = {
        {"7:30", nullptr, "( waktuuji jeeɗiɗi ) ( e minitaaji capanɗe-tati )"},
        {"7:00", nullptr, "waktuuji jeeɗiɗi"},
        {"14:05", nullptr, "( waktuuji ɗiɗi ) ( e minitaaji jowi )"},
        {"19:00", nullptr, "waktuuji jeeɗiɗi jemma"},
        {"0:30", nullptr, "( minwi ) ( e minitaaji capanɗe-tati )"},
        {"12:00", nullptr, "medi"},
        {"1:01", nullptr, "( waktu gooto ) ( e minit gooto )"},
        {"03:00", nullptr, "waktuuji tati jemma"},
        {"24:00", nullptr, "medi jemma"},
        {"25:00", nullptr, "waktuuji noogas e jowi jemma"},
        {"07:30", nullptr, "( waktuuji jeeɗiɗi ) ( e minitaaji capanɗe-tati )"},
        {"7:30", "hm-24", "( waktuuji jeeɗiɗi ) ( e minitaaji capanɗe-tati )"},
        {"3:00", "hm-24", "waktuuji tati jemma"},
        {"10:00", nullptr, "waktuuji sappo"},
        {"23:00", nullptr, "waktuuji sappo e go'o jemma"},
        {"9:30:15", "hms",
         "( waktuuji jeenayi ) ( e minitaaji capanɗe-tati ) ( e segnoodaaji sappo e jowi )"},
        // A third field without its letter takes the free second slot, unnamed.
        {"9:30:15", nullptr, "( waktuuji jeenayi ) ( e minitaaji capanɗe-tati sappo e jowi )"},
        {"90", "m", "( waktu gooto ) ( e minitaaji capanɗe-tati )"},
        {"2,5", "h", "waktuuji ɗiɗi , piccal jowi"},
        {"45", "s", "e segnoodaaji capanɗe-nayi e jowi"},
        {"0", "m", "( e minitaaji ndiga )"},
    };
    for (const TimeCase &c : cases)
        EXPECT_EQ(time(c.text, c.format).words, c.words)
            << c.text << " " << (c.format ? c.format : "");
    // A rewritten duration gives its first word with a span the whole input.
    EXPECT_EQ(time("90", "m").spans,
              "( · waktu · gooto · ) · ( · e · minitaaji · capanɗe-tati [90] · )");
    for (const char *bad : {"9:", "1:2:3:4", "x", "", "2,5:1"}) {
        // The comparison goes through std::string because == on two char pointers would compare
        // addresses. Only 2,5:1 gets the format h, under which a decimal hour followed by another
        // field is refused.
        const Read r = time(bad, std::string(bad) == "2,5:1" ? "h" : nullptr);
        EXPECT_EQ(r.count, 0) << bad;
        EXPECT_EQ(r.words, "") << bad;
    }
}

TEST(FfNumbers, DispatchByKindAndSayAs) {
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "ff_lexique"};
    // A row gives the token kind and say-as that go in, and the words and the kind that come out.
    // The kind changes to match the reading used: 12.05 read as a time becomes TOKEN_TIME, and B52
    // marked as a number becomes TOKEN_ALPHANUM. A Roman numeral without a number say-as is not
    // read and drops to the matching letter kind. When a say-as does not fit, as a time for
    // 1-2-3-4, the text is read by its own kind.
    struct Dispatch {
        const char *text;
        uint32_t kind;
        int interpretAs;
        const char *sayAs;
        const char *format;
        const char *words;
        uint32_t kindAfter;
    } cases[] = {
        {"3", TOKEN_NUMBER, 6, "ordinal", nullptr, "tataɓ", TOKEN_NUMBER},
        {"12.05", TOKEN_NUMBER_SEQUENCE, 1, "date", nullptr, "sappo e ɗiɗi mee",
         TOKEN_NUMBER_SEQUENCE},
        {"12.05", TOKEN_NUMBER_SEQUENCE, 2, "time", nullptr, "( medi ) ( e minitaaji jowi )",
         TOKEN_TIME},
        {"1-2-3-4", TOKEN_NUMBER_SEQUENCE, 2, "time", nullptr,
         "( go'o ) - ( ɗiɗi ) - ( tati ) - ( nayi )", TOKEN_NUMBER_SEQUENCE},
        {"XIV", TOKEN_ROMAN_UC, 0, nullptr, nullptr, "", TOKEN_UC},
        {"xiv", TOKEN_ROMAN_LC, 0, nullptr, nullptr, "", TOKEN_LC},
        {"XIV", TOKEN_ROMAN_UC, 5, "cardinal", nullptr, "sappo e nayi", TOKEN_ROMAN_UC},
        {"XIV", TOKEN_ROMAN_UC, 6, "ordinal", nullptr, "sappo e nayaɓ", TOKEN_ROMAN_UC},
        // A Roman ordinal of two characters is a word unless an ordinal say-as governs it.
        {"Mi", TOKEN_ROMAN_ORDINAL, 0, nullptr, nullptr, "", TOKEN_ROMAN_ORDINAL},
        {"Mi", TOKEN_ROMAN_ORDINAL, 6, "ordinal", nullptr, "ujunere e go'aɓ", TOKEN_ROMAN_ORDINAL},
        {"XIVe", TOKEN_ROMAN_ORDINAL, 0, nullptr, nullptr, "sappo e nayaɓe", TOKEN_ROMAN_ORDINAL},
        {"XII", TOKEN_ROMAN_ORDINAL, 0, nullptr, nullptr, "sappo e ɗiɗaɓ", TOKEN_ROMAN_ORDINAL},
        // A Roman rewrite longer than its 16 bytes is not read.
        {"XIIaaaaaaaaaaaaaaaaaaa", TOKEN_ROMAN_ORDINAL, 0, nullptr, nullptr, "",
         TOKEN_ROMAN_ORDINAL},
        {"XIIaaaaaaaaaaaa", TOKEN_ROMAN_ORDINAL, 0, nullptr, nullptr, "sappo e ɗiɗaɓa",
         TOKEN_ROMAN_ORDINAL},
        {"0", TOKEN_NUMBER, 0, "currency", "mbuudu", "ndiga", TOKEN_ALPHANUM},
        {"7:30", TOKEN_TIME, 5, "cardinal", nullptr, "( jeeɗiɗi ) - ( capanɗe-tati )",
         TOKEN_NUMBER_SEQUENCE},
        {"7:30", TOKEN_TIME, 0, nullptr, nullptr,
         "( waktuuji jeeɗiɗi ) ( e minitaaji capanɗe-tati )", TOKEN_TIME},
        {"9", TOKEN_NUMBER, 2, "time", nullptr, "waktuuji jeenayi", TOKEN_TIME},
        {"1,5", TOKEN_DECIMAL, 2, "time", nullptr, "( waktu gooto ) ( e minitaaji jowi )",
         TOKEN_TIME},
        {",5", TOKEN_DECIMAL, 2, "time", nullptr, "piccal jowi", TOKEN_DECIMAL},
        {"1.000", TOKEN_REAL_NUMBER, 0, nullptr, nullptr, "ujunere", TOKEN_REAL_NUMBER},
        {"1.000", TOKEN_REAL_NUMBER, 3, "telephone", nullptr, "( go'o ) - ( ndiga ndiga ndiga )",
         TOKEN_NUMBER_SEQUENCE},
        {"B52", TOKEN_NUMBER, 0, nullptr, nullptr, "B , capanɗe-jowi e ɗiɗi", TOKEN_ALPHANUM},
        {"2al", TOKEN_ORDINAL, 0, nullptr, nullptr, "ɗiɗaɓal", TOKEN_ORDINAL},
        {"12/05/2017", TOKEN_DATE, 0, nullptr, nullptr,
         "sappo e ɗiɗi mee ujunnaaji ɗiɗi e sappo e jeeɗiɗi", TOKEN_DATE},
        {"A.B", TOKEN_INITIALS, 0, nullptr, nullptr, "", TOKEN_INITIALS},
        {"5", 0, 0, nullptr, nullptr, "", 0},
    };
    for (const Dispatch &c : cases) {
        // An item is built for every row, but the word points to it only where the row names a
        // say-as.
        const auto sayAs = sayAsOf(c.interpretAs, c.sayAs ? c.sayAs : "", c.format);
        LexiqueWord word;
        word.text = c.text;
        word.tokenKinds = static_cast<int>(c.kind);
        word.sayAs = c.sayAs ? sayAs.get() : nullptr;
        // Filled in by ff_readNumbers; it starts at 0 so that a value left from an earlier row
        // cannot pass the check.
        uint32_t kinds = 0;
        const Read r = read(c.text, [&](ReadingList &l, const char *, size_t) {
            return ff_readNumbers(&module, l, word, 0, kinds);
        });
        EXPECT_EQ(r.words, c.words) << c.text;
        EXPECT_EQ(r.count == 0, *c.words == '\0') << c.text;
        EXPECT_EQ(kinds, c.kindAfter) << c.text;
    }
    // Messages pile up over all the rows, so both refusals can be looked for after the loop.
    EXPECT_TRUE(trace.contains("text \"1-2-3-4\" (NUMBER_SEQUENCE) is incompatible with \"time\" "
                               "value of the <say-as> 'interpret-as' attribute"));
    EXPECT_TRUE(trace.contains("text \",5\" (DECIMAL) is incompatible"));
    // After a Roman rewrite the first word with a span takes the whole word.
    LexiqueWord word;
    word.tokenKinds = TOKEN_ROMAN_ORDINAL;
    uint32_t kinds = 0;
    EXPECT_EQ(read("XIVe", [&](ReadingList &l, const char *,
                               size_t) { return ff_readNumbers(&module, l, word, 0, kinds); })
                  .spans,
              "sappo [XIVe] · e · nayaɓe []");
}
