/*
 * Checks the parts that turn input text into readings: a growing text buffer, a list of readings
 * tied to spans of the input, Roman numerals, durations, and word lists compared without regard to
 * case. Text is mostly passed as pointer and length, and several tests pass a length shorter than
 * the text or a source inside the storage being grown. Failures surface as thrown int codes or as
 * result codes, and the buffer tests also pin down what state remains after them.
 */
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/errors.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/text_buffer.h"
#include "support/test_util.h"

using namespace tessivane;

TEST(TextBuffer, GrowsChopsAndReleases) {
    TextBuffer *b = newTextBuffer();
    ASSERT_NE(b, nullptr);
    // An empty append allocates nothing. After the first real append the size counts the NUL too,
    // so abc gives 4.
    b->append("x", 0);
    EXPECT_EQ(b->size(), 0u);
    EXPECT_EQ(b->data(), nullptr);
    b->append("abc", 3);
    b->append("d\0ef", 4); // the NUL ends the copy, the length still grows by 4
    EXPECT_EQ(b->size(), 8u);
    EXPECT_STREQ(b->data(), "abcd");
    b->chop(100);
    EXPECT_EQ(b->size(), 1u);
    EXPECT_STREQ(b->data(), "");
    b->append("tag", 3);
    b->clear();
    EXPECT_EQ(b->size(), 1u);
    b->reset(16);
    b->append("NC", 2);
    char *text = nullptr;
    // The array passes to the caller, who must free it with delete[].
    b->release(&text);
    EXPECT_STREQ(text, "NC");
    delete[] text;
}

TEST(TextBuffer, ManyAppendsAndAppendsOfItsOwnText) {
    TextBuffer b;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        b.append("ab;", 3);
        expected += "ab;";
    }
    EXPECT_EQ(b.size(), expected.size() + 1);
    EXPECT_EQ(b.data(), expected);
    // Its own text, while it grows and while it does not.
    TextBuffer own;
    own.append("xyz", 3);
    // Each turn doubles the text, to 3 * 64 = 192 bytes after six, plus the NUL. The source lies
    // in the buffer's own storage, which has to stay readable until it is copied.
    for (int i = 0; i < 6; ++i)
        own.append(own.data(), own.size() - 1);
    EXPECT_EQ(own.size(), 3u * 64 + 1);
    EXPECT_EQ(std::string(own.data()).find_first_not_of("xyz"), std::string::npos);
    own.chop(own.size() - 4);
    own.append(own.data() + 1, 2);
    EXPECT_STREQ(own.data(), "xyzyz");
    own.reset(0);
    EXPECT_EQ(own.size(), 0u);
}

TEST(TextBuffer, CannotGrowThrowsFourAndKeepsText) {
    TextBuffer b;
    b.append("NC", 2);
    EXPECT_EQ(test::thrownCode([&] { b.append("x", SIZE_MAX); }),
              ERR_MEMORY); // the length overflows
    EXPECT_EQ(test::thrownCode([&] { b.append("x", SIZE_MAX / 4); }),
              ERR_MEMORY); // no such allocation
    EXPECT_STREQ(b.data(), "NC");
    EXPECT_EQ(b.size(), 3u);
    // A failed append leaves the text alone, but a failed reset has already given it up.
    EXPECT_EQ(test::thrownCode([&] { b.reset(SIZE_MAX / 4); }), ERR_MEMORY);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.data(), nullptr);
}

TEST(ReadingList, AppendsJoinContiguousSpans) {
    const char *input = "12,5";
    ReadingList list;
    setReadingInput(list, input, 4);
    reserveReadings(list, 4);
    appendReading(list, "douze", 5, input, 2);
    appendReading(list, nullptr, 0, input + 2, 1); // the comma: span only
    newReadingPiece(list);
    appendReading(list, "virgule", 7, nullptr, 0);
    newReadingPiece(list);
    appendReading(list, "cinqXX", 4, input + 3, 1); // not terminated after 4 bytes
    ASSERT_EQ(getReadingCount(list), 3u);
    EXPECT_STREQ(getReadingPiece(list, 0)->output, "douze");
    EXPECT_EQ(getReadingPiece(list, 0)->inputLength, 3u);
    EXPECT_STREQ(getReadingPiece(list, 2)->output, "cinq");

    ReadingList joined;
    const char *in = "abc";
    setReadingInput(joined, in, 3);
    // Spans must touch: y at in + 1 follows x at in. z passes no input pointer, so its length is
    // simply added, and w, which points back to the start, throws 5.
    appendReading(joined, "x", 1, in, 1);
    appendReading(joined, "y", 1, in + 1, 1);
    appendReading(joined, "z", 1, nullptr, 1); // no continuity test without input
    ASSERT_EQ(getReadingCount(joined), 1u);
    EXPECT_STREQ(getReadingPiece(joined, 0)->output, "xyz");
    EXPECT_EQ(getReadingPiece(joined, 0)->outputLength, 3u);
    EXPECT_EQ(getReadingPiece(joined, 0)->inputLength, 3u);
    EXPECT_THROW(
        try { appendReading(joined, "w", 1, in, 1); } catch (int code) {
            EXPECT_EQ(code, 5);
            throw;
        },
        int);
}

TEST(ReadingList, LongWordsGrowInPlaceAndPiecesStayApart) {
    std::string input(500, '7');
    ReadingList list;
    setReadingInput(list, input.data(), input.size());
    appendReading(list, "sept", 4, input.data(), 1);
    std::string expected = "sept";
    for (size_t i = 1; i < input.size(); ++i) {
        appendReading(list, "-sept", 5, input.data() + i, 1);
        expected += "-sept";
    }
    ASSERT_EQ(getReadingCount(list), 1u);
    EXPECT_EQ(getReadingPiece(list, 0)->output, expected);
    EXPECT_EQ(getReadingPiece(list, 0)->outputLength, expected.size());
    EXPECT_EQ(getReadingPiece(list, 0)->inputLength, input.size());
    // 500 appends to one piece may leave at most one owned string, so growing a word must not
    // leave a copy behind at each step.
    EXPECT_LE(list.ownedStrings.count, 1u);
    // A word may repeat its own text, and a new word may start from an earlier one's text
    // without the earlier one changing.
    clearReadings(list);
    appendReading(list, "dix", 3, nullptr, 0);
    appendReading(list, "-", 1, nullptr, 0);
    const ReadingPiece *first = getReadingPiece(list, 0);
    // The source is the very piece being extended, so growth must not invalidate it before the
    // copy.
    appendReading(list, first->output, 3, nullptr, 0);
    EXPECT_STREQ(getReadingPiece(list, 0)->output, "dix-dix");
    newReadingPiece(list);
    // Both pieces now read alike, but the s that follows must go into the second one and leave the
    // first as it was.
    appendReading(list, getReadingPiece(list, 0)->output, 7, nullptr, 0);
    appendReading(list, "s", 1, nullptr, 0);
    EXPECT_STREQ(getReadingPiece(list, 0)->output, "dix-dix");
    EXPECT_STREQ(getReadingPiece(list, 1)->output, "dix-dixs");
}

TEST(ReadingList, AttachInputAndClear) {
    const char *input = "1er";
    ReadingList list;
    setReadingInput(list, input, 3);
    appendReading(list, "premier", 7, input, 1);
    newReadingPiece(list);
    appendReading(list, "de", 2, input + 1, 2);
    newReadingPiece(list);
    appendReading(list, "(", 1, nullptr, 0);
    // The pieces now point into list.inputCopy instead of the caller's text. The first takes all 3
    // bytes, the second an empty span at their end, and the one appended without input stays null.
    attachReadingInput(list);
    EXPECT_EQ(getReadingPiece(list, 0)->input, list.inputCopy);
    EXPECT_EQ(getReadingPiece(list, 0)->inputLength, 3u);
    EXPECT_EQ(getReadingPiece(list, 1)->input, list.inputCopy + 3);
    EXPECT_EQ(getReadingPiece(list, 1)->inputLength, 0u);
    EXPECT_EQ(getReadingPiece(list, 2)->input, nullptr);
    clearReadings(list);
    EXPECT_EQ(getReadingCount(list), 0u);
    // Without newReadingPiece between them, two appends make one piece, after a clear as on a
    // fresh list.
    appendReading(list, "un", 2, nullptr, 0);
    appendReading(list, "deux", 4, nullptr, 0);
    EXPECT_EQ(getReadingCount(list), 1u);
    EXPECT_EQ(getReadingPiece(list, 5), nullptr);
}

TEST(Roman, ReadsLeadingNumerals) {
    // Text after the numeral is kept, as in XIXe to 19e. IC counts as 100 - 1 = 99 and IIII as 4,
    // while VX gives 5, V not being subtracted.
    const std::pair<const char *, const char *> cases[] = {
        {"MCMXCIV", "1994"}, {"xiv", "14"},   {"Ier", "1er"}, {"IIII", "4"}, {"IC", "99"},
        {"VX", "5"},         {"XIXe", "19e"}, {"ABC", ""},    {"", ""},
    };
    for (auto [text, want] : cases) {
        char out[64];
        EXPECT_EQ(readRoman(text, out), strlen(want)) << text;
        EXPECT_STREQ(out, want) << text;
    }
    char out[8];
    EXPECT_EQ(readRoman(nullptr, out), 0u);
}

TEST(Duration, RewritesCounts) {
    struct Case {
        const char *text;
        char unit;
        int result;
        const char *written;
        const char *format;
    };
    // Result 0 means rewritten, 1 that the count stays as it is, 101 and 102 that the number or
    // the unit is refused. 3725 s is 3600 + 2 * 60 + 5, written 1:2:5 without padding; the sign
    // and a trailing unit letter are carried over.
    const Case cases[] = {
        {"90", 'm', 0, "1:30", "hm"},
        {"45", 'm', 1, nullptr, nullptr},
        {"3725", 's', 0, "1:2:5", "hms"},
        {"125s", 's', 0, "2:5s", "ms"},
        {"42", 's', 1, nullptr, nullptr},
        {"x12", 's', 101, nullptr, nullptr},
        {"12", 'd', 102, nullptr, nullptr},
        {"-3725", 's', 0, "-1:2:5", "hms"},
        {"-90", 'm', 0, "-1:30", "hm"},
        {"7", 'h', 1, nullptr, nullptr},
        {"2147483647", 's', 101, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        DurationText d;
        EXPECT_EQ(normaliseDuration(d, c.text, strlen(c.text), c.unit), c.result) << c.text;
        if (c.written) {
            EXPECT_EQ(d.text, c.written) << c.text;
            EXPECT_STREQ(d.format, c.format) << c.text;
        }
    }
    DurationText d;
    // Two digits give 12 minutes, below an hour; all four would give 20:34 and result 0.
    EXPECT_EQ(normaliseDuration(d, "1234", 2, 'm'), 1); // the number stops at the length
}

TEST(WordLists, AlternativesIgnoringCase) {
    const Charset *utf8 = &charsetTable[10];
    const Charset *cp1252 = &charsetTable[3];
    // The charsets are picked by position in the table, so stop here if another one sits there.
    ASSERT_TRUE(utf8->isUtf8());
    ASSERT_EQ(cp1252->charToUnicode(0xC9), 0xC9u);
    const char *list = "avant/pendant/apres";
    struct Case {
        const Charset *charset;
        const char *word;
        const char *list;
        int found;
    };
    // An alternative has to match whole, a backslash makes the slash after it part of the word,
    // and the empty word needs an empty alternative, as between the slashes of a//b.
    const Case cases[] = {
        {utf8, "pendant", list, 1},
        {utf8, "Pendant", list, 1},
        {utf8, "pend", list, 0},
        {utf8, "apresx", list, 0},
        {utf8, "avant", list, 1},
        {utf8, "et/ou", "et\\/ou/ni", 1},
        {utf8, "et", "et\\/ou/ni", 0},
        {utf8, "", "a//b", 1},
        {utf8, "", "a/b", 0},
        {utf8, "\xC3\x89t\xC3\xA9", "ou/\xC3\xA9t\xC3\xA9", 1},
        {cp1252, "\xC9t\xE9", "ou/\xE9t\xE9", 1},
        {cp1252, "\xC9t", "ou/\xE9t\xE9", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wordInList(c.charset, c.word, strlen(c.word), c.list), c.found)
            << c.word << " in " << c.list;
        // The folded word is one of the folded alternatives exactly when it is in the list.
        std::vector<uint32_t> word, chars, ends;
        foldWord(c.charset, c.word, strlen(c.word), word);
        // Alternatives lie end to end in chars, and ends[e] is where number e stops: a//b gives
        // ends 1, 1, 2, the empty one being the slice from 1 to 1.
        foldWordList(c.charset, c.list, chars, ends);
        int folded = 0;
        for (size_t e = 0; e < ends.size(); e++) {
            const uint32_t from = e ? ends[e - 1] : 0;
            if (std::vector<uint32_t>(chars.begin() + from, chars.begin() + ends[e]) == word)
                folded = 1;
        }
        EXPECT_EQ(folded, c.found) << c.word << " in " << c.list;
    }
    EXPECT_EQ(wordsEqualFolded(utf8, "", 0, "", 0), 0);
    EXPECT_NE(wordsEqualFolded(utf8, "ab", 2, "abc", 3), 0);
    EXPECT_EQ(wordsEqualFolded(utf8, "a\\b", 3, "AB", 2), 0);
    // The charsets of the table fold through byte tables, another charset byte by byte: both
    // alike for every byte of every single-byte charset, and the lower-case byte reads back as
    // the folded character.
    for (const Charset &table : charsetTable) {
        if (table.isUtf8())
            continue;
        // lowerBytesOf knows a charset by its address, so a copy with the same contents gets no
        // table and takes the byte-by-byte path.
        const Charset copy = table;
        const uint8_t *lower = lowerBytesOf(&table);
        ASSERT_NE(lower, nullptr);
        EXPECT_EQ(lowerBytesOf(&copy), nullptr);
        const char other[] = {'\xE9', 'a'};
        for (int b = 1; b < 256; b++) {
            const char text[] = {static_cast<char>(b), 'A'};
            std::vector<uint32_t> viaTable, viaCopy;
            foldWord(&table, text, 2, viaTable);
            foldWord(&copy, text, 2, viaCopy);
            ASSERT_EQ(viaTable, viaCopy) << "charset " << table.kind << " byte " << b;
            EXPECT_EQ(wordsEqualFolded(&table, text, 2, other, 2),
                      wordsEqualFolded(&copy, text, 2, other, 2));
            if (lower[b] && b != '\\') { // a backslash takes the next byte literally
                EXPECT_EQ(copy.charToUnicode(lower[b]), viaCopy[0]) << table.kind << " " << b;
            }
        }
    }
}
