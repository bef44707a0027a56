/*
 * Checks the Swahili number readers by comparing what they put in a reading list with expected
 * text. A small helper copies the input into a fresh list, runs one reader on that copy and
 * returns the reader's count with the list's words and spans. Single readers come first, from
 * cardinals to times, and the last test goes through the dispatcher, which works from token kind
 * and say-as. In the expected strings brackets, commas and semicolons are phrasing marks outside
 * the count, while a dash between two numbers is counted.
 */
#include <gtest/gtest.h>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/sw/sw_numbers.h"
#include "support/capture_trace.h"
#include "support/reading_pieces.h"

using namespace tessivane;

namespace {

Reporter reporter{nullptr, "sw_lexique"};

// A reading in comparable form: the reader's return value, the pieces as words, and the pieces
// with the input they cover in square brackets. A piece without square brackets, such as the
// joining "na", has no span.
struct Read {
    int count;
    std::string words;
    std::string spans;
};

template <class Reader> Read read(const std::string &text, Reader reader) {
    ReadingList list;
    setReadingInput(list, text.data(), text.size());
    // The reader works on the list's own copy, not on the caller's string, and has to run before
    // words and spans are collected.
    const int count = reader(list, list.inputCopy, text.size());
    return {count, test::readingWords(list), test::readingSpans(list)};
}

Read cardinal(const std::string &text) {
    return read(text, [](ReadingList &l, const char *t, size_t n) {
        return sw_readCardinal(&reporter, l, t, n, 0);
    });
}

// Zero stands for no say-as at all: the reader then gets a null pointer, not an item with a zero
// field.
Read integer(const std::string &text, int interpretAs = 0) {
    SayAsItem sayAs;
    sayAs.interpretAs = interpretAs;
    return read(text, [&](ReadingList &l, const char *t, size_t n) {
        return sw_readInteger(&reporter, l, t, n, 0, interpretAs ? &sayAs : nullptr);
    });
}

struct Case {
    const char *text;
    const char *words;
    int count;
};

} // namespace

// Magnitude words normally precede their multiplier: 250000 is two laki and fifty elfu, "laki
// mbili elfu hamsini". With a multiplier of 10 or 12 and a remainder the order turns, so 12000 is
// "elfu kumi na mbili" but 12005 is "kumi na mbili elfu na tano". Twelve digits are still read as
// one number, thirteen digit by digit.
TEST(SwNumbers, Cardinals) {
    // The letters after a number select a noun class, and only a final unit agrees with it: 12wa
    // gives "kumi na wawili", while 20wa and 12000wa read as they would without the suffix. Some
    // units do not change, as 6wa is still "sita".
    const Case cases[] = {
        {"0", "sifuri", 1},
        {"10", "kumi", 1},
        {"11", "kumi na moja", 3},
        {"20", "ishirini", 1},
        {"99", "tisini na tisa", 3},
        {"100", "mia moja", 2},
        {"101", "mia moja na moja", 4},
        {"110", "mia moja na kumi", 4},
        {"111", "mia moja kumi na moja", 5},
        {"1000", "elfu moja", 2},
        {"1005", "elfu moja na tano", 4},
        {"1050", "elfu moja na hamsini", 4},
        {"1055", "elfu moja hamsini na tano", 5},
        {"1500", "elfu moja mia tano", 4},
        {"2020", "elfu mbili na ishirini", 4},
        {"12000", "elfu kumi na mbili", 4},
        {"12005", "kumi na mbili elfu na tano", 6},
        {"10005", "kumi elfu na tano", 4},
        {"100000", "laki moja", 2},
        {"250000", "laki mbili elfu hamsini", 4},
        {"1200005", "milioni moja na laki mbili na tano", 7},
        {"12000005", "kumi na mbili milioni na tano", 6},
        {"12000000005", "kumi na mbili bilioni na tano", 6},
        {"5000000000", "bilioni tano", 2},
        {"999999999999",
         "bilioni mia tisa tisini na tisa milioni mia tisa tisini na tisa laki tisa elfu tisini "
         "na tisa mia tisa tisini na tisa",
         23},
        {"1234567890123",
         "moja ; mbili ; tatu ; nne ; tano ; sita ; saba ; nane ; tisa ; sifuri "
         "; moja ; mbili ; tatu",
         13},
        // Noun-class agreement of the last unit.
        {"1m", "mmoja", 1},
        {"1u", "mmoja", 1},
        {"1ki", "kimoja", 1},
        {"1pa", "pamoja", 1},
        {"1ji", "moja", 1},
        {"1wa", "moja", 1},
        {"2wa", "wawili", 1},
        {"2vi", "viwili", 1},
        {"3wa", "watatu", 1},
        {"8mi", "minane", 1},
        {"6wa", "sita", 1},
        {"20wa", "ishirini", 1},
        {"12wa", "kumi na wawili", 3},
        {"21m", "ishirini na mmoja", 3},
        {"12000wa", "elfu kumi na mbili", 4},
    };
    for (const Case &c : cases) {
        const Read r = cardinal(c.text);
        EXPECT_EQ(r.words, c.words) << c.text;
        EXPECT_EQ(r.count, c.count) << c.text;
    }
}

TEST(SwNumbers, CardinalSpans) {
    // Leading zeros are not spoken but belong to the span of the first word; when there is nothing
    // but zeros, one "sifuri" covers them. The class suffix and inner zeros lie in no span, so
    // 12005 ends in "tano [5]".
    EXPECT_EQ(cardinal("000").spans, "sifuri [000]");
    EXPECT_EQ(cardinal("05").spans, "tano [05]");
    EXPECT_EQ(cardinal("21m").spans, "ishirini [2] · na · mmoja [1]");
    EXPECT_EQ(cardinal("012wa").spans, "kumi [01] · na · wawili [2]");
    EXPECT_EQ(cardinal("12005").spans, "kumi [1] · na · mbili [2] · elfu · na · tano [5]");
    EXPECT_EQ(cardinal("").count, 0);
    EXPECT_EQ(cardinal("x").count, 0);
}

TEST(SwNumbers, Integers) {
    // A plain integer is bracketed, while one read with noun-class agreement is not: 2wa is
    // "wawili", but 2ki loses its suffix and gives "( mbili )". Leading zeros are spoken here, so
    // 0712 is "sifuri" plus 712. The ten digits of 0712345678 are read in pairs: 07, 12, 34, 56,
    // 78.
    const Case cases[] = {
        {"2ki", "( mbili )", 1},
        {"1abc", "( moja )", 1},
        {"-5", "( hasi tano )", 2},
        {"0712", "( sifuri mia saba kumi na mbili )", 6},
        {"007", "( sifuri sifuri saba )", 3},
        {"0712345678",
         "( sifuri saba ; kumi na mbili ; thelathini na nne ; hamsini na sita ; sabini na nane )",
         14},
        {"2wa", "wawili", 1},
        {"21m", "ishirini na mmoja", 3},
    };
    for (const Case &c : cases) {
        const Read r = integer(c.text);
        EXPECT_EQ(r.words, c.words) << c.text;
        EXPECT_EQ(r.count, c.count) << c.text;
    }
    // Under say-as 3 the minus sign stays a literal dash instead of "hasi", and four digits are
    // split into pairs, 45 and 67.
    EXPECT_EQ(integer("-5", 3).words, "( - tano )");
    EXPECT_EQ(integer("4567", 3).words, "( arobaini na tano ; sitini na saba )");
    // A class suffix cannot be combined with a sign or a leading zero. A refused input must also
    // leave the list empty, with no stray bracket or "hasi".
    for (const char *text : {"-5wa", "05wa", "x", "-", ""}) {
        const Read r = integer(text);
        EXPECT_EQ(r.count, 0) << text;
        EXPECT_EQ(r.words, "") << text;
    }
}

TEST(SwNumbers, OrdinalsAndRuns) {
    auto ordinal = [](const std::string &text) {
        return read(text, [](ReadingList &l, const char *t, size_t n) {
            return sw_readOrdinal(&reporter, l, t, n, 0);
        });
    };
    // In these cases only 1 and 2 have ordinal words of their own; 3, 11 and 100 read as
    // cardinals. Leading zeros and the closing period widen the span without adding words.
    EXPECT_EQ(ordinal("1").spans, "kwanza [1]");
    EXPECT_EQ(ordinal("01").spans, "kwanza [01]");
    EXPECT_EQ(ordinal("2.").spans, "pili [2.]");
    EXPECT_EQ(ordinal("3.").spans, "tatu [3.]");
    EXPECT_EQ(ordinal("11").words, "kumi na moja");
    EXPECT_EQ(ordinal("100.").spans, "mia · moja [100.]");
    EXPECT_EQ(ordinal(".").count, 0);

    auto runs = [](const std::string &text, int interpretAs = 0) {
        SayAsItem sayAs;
        sayAs.interpretAs = interpretAs;
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return sw_readAlphanumeric(&reporter, l, t, n, 0, interpretAs ? &sayAs : nullptr);
        });
    };
    // Letters and digits are split into runs joined by commas. Two runs stand bare, while the
    // three of B52x are bracketed one by one; its count of 5 covers B, hamsini, na, mbili and x.
    EXPECT_EQ(runs("A4").words, "A , nne");
    EXPECT_EQ(runs("B52x").words, "( B ) , ( hamsini na mbili ) , ( x )");
    EXPECT_EQ(runs("B52x").count, 5);
    // Five digits are cut into 123 and 45, whereas the four digits of x1234 stay one number unless
    // say-as 3 asks for pairs.
    EXPECT_EQ(runs("12345").words, "mia moja ishirini na tatu ; arobaini na tano");
    EXPECT_EQ(runs("x1234").words, "x , elfu moja mia mbili thelathini na nne");
    EXPECT_EQ(runs("x1234", 3).words, "x , kumi na mbili ; thelathini na nne");
}

TEST(SwNumbers, DecimalsAndFractions) {
    auto decimal = [](const std::string &text) {
        return read(text, [](ReadingList &l, const char *t, size_t n) {
            return sw_readDecimal(&reporter, l, t, n, 0);
        });
    };
    // A period is spoken as "nukta", a comma is only a pause. Decimals are read in groups of up to
    // three digits, 1415 as 141 and 5, and a zero in front is spoken, which keeps 3.05 apart from
    // 3.5. In CP1252 the byte \xBD is the one-half sign; after a whole number it is joined with
    // "na".
    const Case cases[] = {
        {"3.14", "( tatu , nukta kumi na nne )", 5},
        {"3.1415", "( tatu , nukta mia moja arobaini na moja ; tano )", 8},
        {"0.5", "( sifuri , nukta tano )", 3},
        {".5", "( nukta tano )", 2},
        {"3.05", "( tatu , nukta sifuri tano )", 4},
        {"3,5", "( tatu , tano )", 2},
        {"-2.5", "( hasi mbili , nukta tano )", 4},
        {"1\xBD", "( moja na nusu )", 3},
        {"\xBD", "( nusu )", 1},
    };
    for (const Case &c : cases) {
        const Read r = decimal(c.text);
        EXPECT_EQ(r.words, c.words) << c.text;
        EXPECT_EQ(r.count, c.count) << c.text;
    }
    EXPECT_EQ(decimal("-").count, 0);
    EXPECT_EQ(decimal("-").words, "");
    EXPECT_EQ(decimal("1\xBE").spans, "( · moja [1] · na · robo-tatu [\xBE] · )");

    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "sw_lexique"};
    ReadingList list;
    EXPECT_EQ(sw_readFraction(&module, list, "x"), 0);
    EXPECT_EQ(getReadingCount(list), 0u);
    EXPECT_TRUE(trace.contains("unknown fraction 'x'"));
}

TEST(SwNumbers, Dates) {
    auto date = [](const std::string &text, const char *format = nullptr) {
        SayAsItem sayAs;
        sayAs.interpretAs = 1;
        // The value 1 reaches the reader only together with a format; without one the reader gets
        // a null say-as and uses its default field order.
        if (format)
            sayAs.format = format;
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return sw_readDate(&reporter, l, t, n, 0, format ? &sayAs : nullptr);
        });
    };
    // Day, month, year is the default order, and a year splits the reading into two bracketed
    // groups. Day 2 takes the ordinal "pili", while day 1 below stays "moja".
    EXPECT_EQ(date("12/05/2020").words, "( tarehe kumi na mbili mei ) ( elfu mbili na ishirini )");
    EXPECT_EQ(date("02.05.2020").words, "( tarehe pili mei ) ( elfu mbili na ishirini )");
    EXPECT_EQ(date("1-3").words, "tarehe moja machi");
    EXPECT_EQ(date("1-3").count, 3);
    EXPECT_EQ(date("12/25/2020", "mdy").words,
              "( tarehe ishirini na tano desemba ) ( elfu mbili na ishirini )");
    // This format names only the year, and the three fields come out as plain numbers without
    // "tarehe" or a month name.
    EXPECT_EQ(date("2020 12 05", "y").words, "elfu mbili na ishirini kumi na mbili tano");
    EXPECT_EQ(date("05/1").spans, "tarehe · tano [05] · januari [1]");
    // Refused are month 13, month 0, a fourth field, an empty first field and a field that is not
    // a number.
    for (const char *text : {"12/13/2020", "12/00/2020", "1/2/3/4", "/12", "12-x"}) {
        const Read r = date(text);
        EXPECT_EQ(r.count, 0) << text;
        EXPECT_EQ(r.words, "") << text;
    }
}

TEST(SwNumbers, RealNumbersAndSequences) {
    auto real = [](const std::string &text) {
        return read(text, [](ReadingList &l, const char *t, size_t n) {
            return sw_readRealNumber(&reporter, l, t, n, 0);
        });
    };
    // The comma groups thousands and the period starts the decimals. The comma is not spoken but
    // falls into the span of the next digit's word, "mbili [,2]", and the period is covered by
    // "nukta".
    const Read r = real("1,234.5");
    EXPECT_EQ(r.words, "( elfu moja mia mbili thelathini na nne , nukta tano )");
    EXPECT_EQ(r.spans, "( · elfu · moja [1] · mia · mbili [,2] · thelathini [3] · na · nne [4] · , "
                       "· nukta [.] · tano [5] · )");
    EXPECT_EQ(real("-7").words, "( kasi saba )");
    EXPECT_EQ(real("\xBE").words, "( na robo-tatu )");
    // Skipped zeros stay inside the spans around them.
    EXPECT_EQ(real("1 005").spans, "( · elfu · moja [1] · na · tano [ 005] · )");

    auto sequence = [](const std::string &text, int interpretAs = 0) {
        SayAsItem sayAs;
        sayAs.interpretAs = interpretAs;
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return sw_readNumberSequence(&reporter, l, t, n, 0, interpretAs ? &sayAs : nullptr);
        });
    };
    // The separator decides how fields are joined: a period is spoken as "nukta", a blank becomes
    // a comma, and a colon reads like a dash. A dash stays literal between integers but becomes
    // "tiret" between decimals. Doubled dashes count once and a trailing one is kept; a letter or
    // a mix of dash and colon refuses the whole text.
    const Case cases[] = {
        {"10-20", "( kumi ) - ( ishirini )", 3},
        {"1.5-2.5", "( moja , nukta tano ) , tiret ( mbili , nukta tano )", 7},
        {"1.2.3", "( moja ) , nukta ( mbili ) , nukta ( tatu )", 5},
        {"12:30", "( kumi na mbili ) - ( thelathini )", 5},
        {"0712 345 678",
         "( sifuri mia saba kumi na mbili ) , ( mia tatu arobaini na tano ) , ( mia sita sabini na "
         "nane )",
         16},
        {"3\xBD", "( tatu na nusu )", 3},
        {"1--2", "( moja ) - ( mbili )", 3},
        {"5-", "( tano ) -", 2},
        {"12a", "", 0},
        {"1-2:3", "", 0},
    };
    for (const Case &c : cases) {
        const Read got = sequence(c.text);
        EXPECT_EQ(got.words, c.words) << c.text;
        EXPECT_EQ(got.count, c.count) << c.text;
    }
    EXPECT_EQ(sequence("1.2").spans, "( · moja [1] · ) · , · nukta [.] · ( · mbili [2] · )");
    EXPECT_EQ(sequence("4567 12", 3).words,
              "( arobaini na tano ; sitini na saba ) , ( kumi na mbili )");
}

TEST(SwNumbers, TimesAndDurations) {
    auto time = [](const std::string &text, const char *format = nullptr) {
        SayAsItem sayAs;
        sayAs.interpretAs = 2;
        if (format)
            sayAs.format = format;
        return read(text, [&](ReadingList &l, const char *t, size_t n) {
            return sw_readTime(&reporter, l, t, n, 0, format ? &sayAs : nullptr);
        });
    };
    // Swahili hours are offset by six: 9:30 is hour 3, 14:00 is 14 - 6 = 8, and 00:30 is hour 6.
    // Zero minutes and seconds are dropped. A format changes the reading: "hm" keeps 9 as "tisa",
    // though 13 still becomes 7, and "m" converts minutes, 90 into one hour and thirty minutes.
    // For 45 minutes the hour bracket stays empty.
    struct TimeCase {
        const char *text, *format, *words;
    } cases[] = {
        {"9:30", nullptr, "( saa tatu ) ( na dakika ( thelathini ) )"},
        {"7:00", nullptr, "saa moja"},
        {"14:00", nullptr, "saa nane mchana"},
        {"14:00:00", nullptr, "saa nane mchana"},
        {"21:15", nullptr, "( saa tatu ) ( na dakika ( kumi na tano ) ) usiku"},
        {"05:10", nullptr, "( saa kumi na moja ) ( na dakika ( kumi ) ) alfajiri"},
        {"00:30", nullptr, "( saa sita ) ( na dakika ( thelathini ) ) usiku"},
        {"4", nullptr, "saa kumi"},
        {"12:30:45", nullptr,
         "( saa sita ) ( na dakika ( thelathini ) ( arobaini na tano ) ) mchana"},
        {"9:30", "hm", "( saa tisa ) ( na dakika ( thelathini ) )"},
        {"13:10", "hm", "( saa saba ) ( na dakika ( kumi ) ) mchana"},
        {"90", "m", "( saa ( moja ) ) ( ( thelathini ) )"},
        {"2.5", "h", "saa ( mbili , nukta tano )"},
        {"45", "m", "( ) ( ( arobaini na tano ) )"},
    };
    for (const TimeCase &c : cases)
        EXPECT_EQ(time(c.text, c.format).words, c.words) << c.text;
    EXPECT_EQ(time("9:30").count, 5);
    // A rewritten duration gives the whole input to the first piece with a span.
    EXPECT_EQ(time("90", "m").spans,
              "( · saa · ( · moja [90] · ) · ) · ( · ( · thelathini [] · ) · )");
    for (const char *text : {"9:", "1:2:3:4", "x", ""}) {
        const Read r = time(text);
        EXPECT_EQ(r.count, 0) << text;
        EXPECT_EQ(r.words, "") << text;
    }
    // Any byte separates clock fields; a duration's decimal field must end the text.
    EXPECT_EQ(time("2.5:1").words, "( saa nane ) ( na dakika ( tano ) ( moja ) )");
    EXPECT_EQ(time("2.5:1", "h").count, 0);
}

TEST(SwNumbers, DispatchByKindAndSayAs) {
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "sw_lexique"};
    // The kind reported back can differ from the one going in: 12:30 under say-as 3 becomes a
    // number sequence, and 9 under say-as 2 a time. IV and iv without a say-as give no words and
    // come back as plain upper or lower case. Empty words also require a zero count.
    struct Dispatch {
        const char *text;
        uint32_t kind;
        int interpretAs;
        const char *words;
        uint32_t kindAfter;
    } cases[] = {
        {"12:30", TOKEN_TIME, 3, "( kumi na mbili ) - ( thelathini )", TOKEN_NUMBER_SEQUENCE},
        {"12:30", TOKEN_TIME, 0, "( saa sita ) ( na dakika ( thelathini ) ) mchana", TOKEN_TIME},
        {"9", TOKEN_NUMBER, 2, "saa tatu", TOKEN_TIME},
        {".5", TOKEN_DECIMAL, 2, "( nukta tano )", TOKEN_DECIMAL},
        {"2", TOKEN_NUMBER, 6, "pili", TOKEN_NUMBER},
        {"2ki", TOKEN_NUMBER, 0, "( mbili )", TOKEN_NUMBER},
        {"IV", TOKEN_ROMAN_UC, 0, "", TOKEN_UC},
        {"iv", TOKEN_ROMAN_LC, 0, "", TOKEN_LC},
        {"IV", TOKEN_ROMAN_UC, 5, "( nne )", TOKEN_ROMAN_UC},
        {"II", TOKEN_ROMAN_UC, 6, "pili", TOKEN_ROMAN_UC},
        {"XII", TOKEN_ROMAN_ORDINAL, 0, "kumi na mbili", TOKEN_ROMAN_ORDINAL},
        // A Roman ordinal of two characters is a word unless an ordinal say-as governs it.
        {"Ia", TOKEN_ROMAN_ORDINAL, 0, "", TOKEN_ROMAN_ORDINAL},
        {"Ia", TOKEN_ROMAN_ORDINAL, 6, "kwanza", TOKEN_ROMAN_ORDINAL},
        {"A.B", TOKEN_INITIALS, 0, "", TOKEN_INITIALS},
        {"12/05/2020", TOKEN_NUMBER_SEQUENCE, 1,
         "( tarehe kumi na mbili mei ) ( elfu mbili na ishirini )", TOKEN_DATE},
        {"1,000", TOKEN_REAL_NUMBER, 0, "( elfu moja )", TOKEN_REAL_NUMBER},
        {"B52", TOKEN_NUMBER, 0, "B , hamsini na mbili", TOKEN_ALPHANUM},
        // A Roman rewrite longer than its 16 bytes is not read.
        {"XIIaaaaaaaaaaaaaaaaaaa", TOKEN_ROMAN_ORDINAL, 0, "", TOKEN_ROMAN_ORDINAL},
        {"XIIaaaaaaaaaaaa", TOKEN_ROMAN_ORDINAL, 0, "kumi na mbili", TOKEN_ROMAN_ORDINAL},
    };
    for (const Dispatch &c : cases) {
        SayAsItem sayAs;
        sayAs.interpretAs = c.interpretAs;
        sayAs.sayAs = "kind";
        LexiqueWord word;
        word.text = c.text;
        word.tokenKinds = static_cast<int>(c.kind);
        word.sayAs = c.interpretAs ? &sayAs : nullptr;
        uint32_t kinds = 0;
        const Read r = read(c.text, [&](ReadingList &l, const char *, size_t) {
            return sw_readNumbers(&module, l, word, 0, kinds);
        });
        EXPECT_EQ(r.words, c.words) << c.text;
        EXPECT_EQ(r.count == 0, *c.words == '\0') << c.text;
        EXPECT_EQ(kinds, c.kindAfter) << c.text;
    }
    EXPECT_TRUE(trace.contains("text \".5\" (DECIMAL) is incompatible with \"kind\" value of the "
                               "<say-as> 'interpret-as' attribute"));
    // The whole word is the span of the first piece with one after a Roman rewrite.
    LexiqueWord word;
    // Only the kind is set on this word, so the numeral has to come from the list's input.
    word.tokenKinds = TOKEN_ROMAN_ORDINAL;
    uint32_t kinds = 0;
    EXPECT_EQ(read("XII", [&](ReadingList &l, const char *,
                              size_t) { return sw_readNumbers(&module, l, word, 0, kinds); })
                  .spans,
              "kumi [XII] · na · mbili []");
}
