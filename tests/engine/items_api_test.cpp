/*
 * Checks the public calls that read serialised items against the engine's own code. A helper turns
 * an item struct into bytes with writeItem, and an ItemReader walks those bytes one envelope at a
 * time, handing out a field reader over the body. The text from describeItem is compared with the
 * line Item::dump writes into a CaptureTrace, so the two cannot drift apart unnoticed. Other tests
 * feed cut, negative or null input and single-byte texts, and pin the return codes and what is
 * left in the output strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <tessivane/tessivane.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/items/serialize.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// The serialised form of one item, as the engine hands it to an OutputBinary.
std::string serialised(const Item &item) {
    // The length is passed explicitly because the binary form contains zero bytes, at which a C
    // string would end.
    GrowableBuffer out;
    writeItem(out, item);
    return std::string(reinterpret_cast<const char *>(out.data), out.length);
}

// The dump line the engine's own trace writes for an item.
std::string traceLine(const Item &item) {
    test::CaptureTrace trace;
    Reporter reporter(&trace, 0, nullptr, "dump");
    item.dump(reporter);
    return trace.records.empty() ? "" : trace.records.back().text;
}

} // namespace

TEST(PublicItems, TypeNumbersAndNames) {
    // The range starts one below the first type and ends at the count itself, so both out-of-range
    // sides are compared as well as the real numbers.
    for (int type = -1; type <= ITEM_TYPE_COUNT; ++type) {
        const char *internal = getItemTypeName(type);
        const char *exported = getSerializedItemName(type);
        if (!internal)
            EXPECT_EQ(exported, nullptr) << type;
        else
            EXPECT_STREQ(exported, internal) << type;
    }
    EXPECT_EQ(getSerializedItemName(TESSIVANE_ITEM_OUTPUT), nullptr);
    EXPECT_STREQ(getSerializedItemName(TESSIVANE_ITEM_SIG), "SIG");
}

TEST(PublicItems, ReadsEnvelopesAndFields) {
    TxtItem txt;
    txt.text = "Bonjour";
    txt.encoding = TESSIVANE_UTF8;
    SgmItem sgm;
    sgm.code = SGM_PHR;
    sgm.number = 3;
    // Two envelopes back to back, with nothing between them: the reader has to find the second
    // from the body length of the first.
    std::string bytes = serialised(txt) + serialised(sgm);

    ItemReader items(bytes.data(), bytes.size());
    ASSERT_TRUE(items.next());
    EXPECT_EQ(items.type(), TESSIVANE_ITEM_TXT);
    ItemBodyReader body = items.fields();
    int32_t encoding = 0;
    std::string text;
    bool isNull = true;
    // Fields are read in the order they were written: the encoding as four bytes, then the text
    // with its own length in front.
    ASSERT_TRUE(body.readInt32(encoding));
    ASSERT_TRUE(body.readString(text, &isNull));
    EXPECT_EQ(encoding, TESSIVANE_UTF8);
    EXPECT_EQ(text, "Bonjour");
    EXPECT_FALSE(isNull);
    // Nothing may be left over. A field added to the written form but not read here would show up
    // as remaining bytes.
    EXPECT_EQ(body.remaining(), 0u);

    ASSERT_TRUE(items.next());
    EXPECT_EQ(items.type(), TESSIVANE_ITEM_SGM);
    int16_t code = 0, number = 0;
    body = items.fields();
    ASSERT_TRUE(body.readInt16(code) && body.readInt16(number));
    EXPECT_EQ(code, SGM_PHR);
    EXPECT_EQ(number, 3);
    // At the end of the bytes next() returns false just as it does on bad input, so failed() is
    // what tells the two apart.
    EXPECT_FALSE(items.next());
    EXPECT_FALSE(items.failed());
}

TEST(PublicItems, RefusesWhatDoesNotHold) {
    TxtItem txt;
    txt.text = "abc";
    const std::string whole = serialised(txt);
    std::string negative = whole;
    int32_t minusOne = -1;
    // The body length sits in the second four bytes of the envelope, after the type, hence the
    // offset of 4.
    std::memcpy(negative.data() + 4, &minusOne, 4);
    struct Case {
        std::string bytes;
        int items; // read before the failure
    };
    // The header is 8 bytes long, so 7 bytes stop inside it, while the 9 appended in the third
    // case give a full header and a single body byte. That third case still delivers its first
    // item before failing.
    const Case cases[] = {
        {whole.substr(0, 7), 0},                // inside the envelope header
        {whole.substr(0, whole.size() - 1), 0}, // inside the body
        {whole + whole.substr(0, 9), 1},        // a second item cut short
        {negative, 0},                          // a negative body length
    };
    for (const Case &c : cases) {
        ItemReader items(c.bytes.data(), c.bytes.size());
        int read = 0;
        while (items.next())
            ++read;
        EXPECT_EQ(read, c.items);
        EXPECT_TRUE(items.failed());
        // A failed reader stays failed: asking again must not resume at some later position.
        EXPECT_FALSE(items.next());
    }

    // A string longer than its body is refused, and the position stays.
    const unsigned char body[] = {5, 0, 0, 0, 'a', 'b'};
    // The length says 5 but two bytes follow. Both the output string and the position must be
    // untouched, so remaining() is still the full 6.
    ItemBodyReader fields(body, sizeof body);
    std::string text = "kept";
    EXPECT_FALSE(fields.readString(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(fields.remaining(), sizeof body);
    // A length of -1, four 0xFF bytes, stands for a null string. Reading it succeeds, sets the
    // flag and empties the text, which replaces the "kept" left from above.
    const unsigned char null[] = {0xFF, 0xFF, 0xFF, 0xFF};
    ItemBodyReader nullText(null, sizeof null);
    bool isNull = false;
    EXPECT_TRUE(nullText.readString(text, &isNull));
    EXPECT_TRUE(isNull);
    EXPECT_EQ(text, "");
}

TEST(PublicItems, DescribesAsTheTraceDoes) {
    TxtItem txt;
    txt.text = "Bonjour le monde";
    txt.encoding = TESSIVANE_UTF8;
    SilItem sil;
    sil.duration = 250;
    PhoItem pho;
    pho.label = "a";
    pho.samples = 1200;
    for (const Item *item : {static_cast<const Item *>(&txt), static_cast<const Item *>(&sil),
                             static_cast<const Item *>(&pho)}) {
        std::string bytes = serialised(*item);
        ItemReader items(bytes.data(), bytes.size());
        ASSERT_TRUE(items.next());
        std::string line;
        EXPECT_EQ(describeItem(items.type(), items.body(), items.bodyLength(), line), 0);
        EXPECT_EQ(line, traceLine(*item));
        // Without this check two empty lines would pass the comparison above as equal.
        EXPECT_FALSE(line.empty());
    }

    // A failing call returns 5 and clears the line, so a caller never shows the description of an
    // earlier item.
    std::string line = "stale";
    const unsigned char shortBody[] = {1, 0};
    EXPECT_EQ(describeItem(TESSIVANE_ITEM_TXT, shortBody, sizeof shortBody, line), 5);
    EXPECT_EQ(line, "");
    // This type has no serialised name, as the first test shows, and is refused like the unknown
    // number 99.
    EXPECT_EQ(describeItem(TESSIVANE_ITEM_OUTPUT, shortBody, 0, line), 5);
    EXPECT_EQ(describeItem(99, shortBody, 0, line), 5);
    EXPECT_EQ(describeItem(TESSIVANE_ITEM_TXT, nullptr, 4, line), 5);
}

// Hosts and the front end's --dump read the line as UTF-8, whatever encoding the module wrote.
TEST(PublicItems, DescribesSingleByteTextsInUtf8) {
    LngstItem word;
    word.encoding = TESSIVANE_CP1252;
    word.word = "\xe9t\xe9";
    word.xsc = "ETE";
    PtmSeprItem arabic;
    arabic.encoding = TESSIVANE_CP1256;
    arabic.text = "\xc7";
    TxtItem utf8;
    utf8.encoding = TESSIVANE_UTF8;
    utf8.text = "\xc3\xa9t\xc3\xa9 \xe2\x82\xac";
    // Each expected text is a part of the line, searched for with find. The space in the last text
    // appears as (20), its code in hexadecimal, while the letters and the euro sign come through
    // as UTF-8.
    const struct {
        const Item *item;
        const char *expected;
    } cases[] = {
        {&word, "word:\xc3\xa9t\xc3\xa9 "},
        {&arabic, "'\xd8\xa7' encoding:CP1256"},
        {&utf8, "'\xc3\xa9t\xc3\xa9(20)\xe2\x82\xac'"},
    };
    for (const auto &c : cases) {
        const std::string bytes = serialised(*c.item);
        ItemReader items(bytes.data(), bytes.size());
        ASSERT_TRUE(items.next());
        std::string line;
        EXPECT_EQ(describeItem(items.type(), items.body(), items.bodyLength(), line), 0);
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
}

TEST(PublicItems, TextToUtf8) {
    // Some literals are split because a hex escape takes in each hex digit that follows: written
    // in one piece, \xe7 and the letter a would form a single escape.
    const struct {
        int encoding;
        const char *text;
        const char *expected;
    } cases[] = {
        {TESSIVANE_CP1252,
         "\x80 \x9c\xe7"
         "a",
         "\xe2\x82\xac \xc5\x93\xc3\xa7"
         "a"},
        {TESSIVANE_CP1252,
         "a\x81"
         "b",
         "ab"}, // a byte cp1252 leaves undefined is dropped
        {TESSIVANE_CP1256, "\xc8", "\xd8\xa8"},
        {TESSIVANE_ISO_8859_1, "\xe9", "\xc3\xa9"},
        {TESSIVANE_UTF8, "\xc3\xa9", "\xc3\xa9"},
    };
    for (const auto &c : cases) {
        // The old content shows that the result replaces the string and is not appended to it.
        std::string out = "stale";
        EXPECT_EQ(textToUtf8(c.encoding, c.text, std::strlen(c.text), out), 0) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
    std::string out;
    // Encodings that name no concrete character table give -1, and so does a null text with a
    // length above zero. A null text of length zero is simply empty and succeeds.
    EXPECT_EQ(textToUtf8(TESSIVANE_DEFAULT_ENCODING, "a", 1, out), -1);
    EXPECT_EQ(textToUtf8(12, "a", 1, out), -1);
    EXPECT_EQ(textToUtf8(TESSIVANE_CP1252, nullptr, 1, out), -1);
    EXPECT_EQ(textToUtf8(TESSIVANE_CP1252, nullptr, 0, out), 0);
    EXPECT_EQ(out, "");
}
