/*
 * Checks the reader that takes a whole text, picks its kind and delivers items in a MarkupOutput.
 * With automatic parsing the opening text decides; a kind named by the caller is binding, so
 * markup named plain stays text and plain text named as markup is refused.
 */
#include <gtest/gtest.h>

#include <tessivane/io.h>

#include "engine/markup/markup_reader.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct MarkupReaderTest : ::testing::Test {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "markup"};
    MarkupOutput out;
};

} // namespace

TEST_F(MarkupReaderTest, KindsFromTheOpeningText) {
    MarkupReader reader(&reporter);
    // The blank line cuts the text into two items. Plain and command texts keep the encoding the
    // caller names.
    reader.read("Hello.\n\nWorld.", TESSIVANE_PARSING_AUTO, TESSIVANE_CP1252, out);
    ASSERT_EQ(out.items.size(), 2u);
    EXPECT_EQ(static_cast<TxtItem &>(*out.items[0]).encoding, TESSIVANE_CP1252);
    out.items.clear();
    reader.read("<tilt>a\\break=10\\b</tilt>", TESSIVANE_PARSING_AUTO, TESSIVANE_CP1252, out);
    EXPECT_EQ(out.items.size(), 3u);
    EXPECT_EQ(static_cast<TxtItem &>(*out.items[0]).encoding, TESSIVANE_CP1252);
    out.items.clear();
    // SSML items come out as UTF-8 although the caller names CP1252.
    reader.read("<?xml version=\"1.0\"?><speak version=\"1.0\" "
                "xmlns=\"http://www.w3.org/2001/10/synthesis\">x</speak>",
                TESSIVANE_PARSING_AUTO, TESSIVANE_CP1252, out);
    ASSERT_EQ(out.items.size(), 1u);
    EXPECT_EQ(static_cast<TxtItem &>(*out.items[0]).encoding, TESSIVANE_UTF8);
    out.items.clear();
    // Named plain: markup is text.
    reader.read("<speak>x</speak>", TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, out);
    ASSERT_EQ(out.items.size(), 1u);
    EXPECT_STREQ(static_cast<TxtItem &>(*out.items[0]).text, "<speak>x</speak>");
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(MarkupReaderTest, NamedKindMustMatch) {
    MarkupReader reader(&reporter);
    // Under automatic parsing this text would be accepted as plain. Here it must throw, leave one
    // message and deliver no items.
    for (int parsing : {TESSIVANE_PARSING_SSML, TESSIVANE_PARSING_COMMANDS}) {
        trace.clear();
        EXPECT_THROW(reader.read("just text", parsing, TESSIVANE_UTF8, out), int);
        EXPECT_EQ(trace.records.size(), 1u) << trace.texts();
        EXPECT_TRUE(out.items.empty());
    }
}
