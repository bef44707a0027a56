/*
 * Feeds texts to readTextInput() in reads of a chosen size and checks which kind of markup it
 * finds, when it falls back to plain text and what it warns of. ChunkedText supplies the bytes,
 * the fixture turns the items and flushes that come back into one string of events, and the tests
 * compare that string or take it apart. Small reads matter because they split tags, comments and
 * the prolog at awkward places. The reader is called directly with the fixture's own Reporter, so
 * no engine or voice is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include <tessivane/io.h>

#include "engine/input.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// A text handed over in reads of at most `chunk` bytes.
struct ChunkedText : InputText {
    // AUTO leaves the kind to be told from the text itself; a test passes another value to play an
    // application that names it.
    ChunkedText(std::string text, size_t chunk, TESSIVANE_PARSING parsing = TESSIVANE_PARSING_AUTO)
        : InputText(parsing, TESSIVANE_UTF8), text(std::move(text)), chunk(chunk) {}
    int readText(char *buffer, int size) override {
        // The smallest of buffer, chunk and remaining text. A chunk of 0 would return 0 at once,
        // just like the end of the text.
        size_t n = std::min({static_cast<size_t>(size), chunk, text.size() - position});
        std::memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }
    std::string text;
    size_t chunk;
    size_t position = 0;
};

struct InputTest : ::testing::Test {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "input"};
    std::string events; // TXT texts in brackets, other items by type, F for a flush

    // Clears the events but not the trace, so a test that reads several texts must clear the trace
    // itself.
    void read(InputText &input) {
        events.clear();
        readTextInput(
            reporter, input, TESSIVANE_UTF8, MarkupSettings(),
            [&](std::unique_ptr<Item> item) {
                // "Hi" and then an item of type 2 give "[Hi]2 ". The item is owned by this
                // callback and freed when it returns.
                if (item->type == ITEM_TXT)
                    events += "[" + std::string(static_cast<TxtItem &>(*item).text) + "]";
                else
                    events += std::to_string(item->type) + " ";
            },
            [&] { events += "F "; });
    }
};

const std::string speak = "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\">";

// Builds a closed comment of at least size bytes. The loose ">" and "<" inside catch a reader that
// ends the comment at the first ">" instead of at "-->".
std::string comment(size_t size) {
    std::string c = "<!-- ";
    while (c.size() < size)
        c += "a long comment > with < signs ";
    return c + "-->\n";
}

} // namespace

TEST_F(InputTest, TheKindIsToldFromTheWholeProlog) {
    // The rows are hard to tell early: a 200000-byte comment before the root, a tag split into
    // 3-byte reads, a "]>" inside a comment of the DOCTYPE that must not close it, and a tilt text
    // in 2-byte reads.
    struct Case {
        std::string text;
        size_t chunk;
        const char *events;
    } cases[] = {
        {comment(200000) + speak + "Hi<break time=\"5ms\"/></speak>", 100, "[Hi]2 "},
        {"<?xml version=\"1.0\"?>" + speak + "Hi</speak>", 3, "[Hi]"},
        {"<!DOCTYPE speak [\n<!ENTITY w \"word\"> <!-- ]> -->\n]>\n" + comment(5000) + speak +
             "&w;</speak>",
         7, "[word]"},
        {"<tilt>a\\flush\\b</tilt>", 2, "[a]F [b]"},
    };
    for (const Case &c : cases) {
        trace.clear();
        ChunkedText input(c.text, c.chunk);
        read(input);
        EXPECT_EQ(events, c.events) << c.text.substr(0, 60);
        // Markup that is recognised must give no warning, however long its prolog.
        EXPECT_TRUE(trace.records.empty()) << trace.texts();
    }
    // The application named the kind: the long prolog is read through as well.
    ChunkedText named(comment(100000) + speak + "Hi</speak>", 1000, TESSIVANE_PARSING_SSML);
    read(named);
    EXPECT_EQ(events, "[Hi]");
}

TEST_F(InputTest, AnUnrecognisedOpeningIsReadAsPlainTextWithAWarning) {
    // The first two rows never close their comment, one past the prolog limit and one at the end
    // of the text, and must warn. In the last two the opening is complete but is no known markup,
    // so plain text is the quiet answer.
    struct Case {
        std::string text;
        const char *warning; // empty: no warning
    } cases[] = {
        {"<!-- " + std::string(MARKUP_PROLOG_LIMIT + 100000, 'x'), "not closed within"},
        {"<!-- never closed <speak>", "not closed within"},
        {"<b>bold</b>", ""},
        {"<!-- c --> text", ""},
    };
    for (const Case &c : cases) {
        trace.clear();
        ChunkedText input(c.text, 65536);
        read(input);
        std::string text;
        // Joins the bracketed texts, since a long text may arrive in several items. This works
        // because the inputs hold no brackets of their own.
        for (size_t at = events.find('['); at != std::string::npos; at = events.find('[', at)) {
            size_t end = events.find(']', at);
            text += events.substr(at + 1, end - at - 1);
            at = end;
        }
        EXPECT_EQ(text, c.text); // plain text, nothing lost
        if (*c.warning) {
            // ASSERT, because the lines below read the first record.
            ASSERT_EQ(trace.records.size(), 1u) << trace.texts();
            EXPECT_EQ(trace.records[0].level, TessivaneTrace::TRACE_WARNING);
            EXPECT_NE(trace.records[0].text.find(c.warning), std::string::npos)
                << trace.records[0].text;
        } else {
            EXPECT_TRUE(trace.records.empty()) << trace.texts();
        }
    }
    // With the kind named as SSML there is no fallback to plain text: the unclosed comment makes
    // the reader throw an int.
    ChunkedText named("<!-- never closed", 100, TESSIVANE_PARSING_SSML);
    EXPECT_THROW(read(named), int);
}

TEST_F(InputTest, RandomBytesGiveOneWarningAndValidText) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(300000, '\0');
    // The values run from 1 to 255, so the text has no zero byte.
    for (char &b : bytes)
        b = static_cast<char>(random() % 255 + 1);
    ChunkedText input(bytes, 1000, TESSIVANE_PARSING_PLAIN);
    read(input);
    // One warning for the whole text, however many bad sequences it has.
    ASSERT_EQ(trace.records.size(), 1u) << trace.texts();
    EXPECT_EQ(trace.records[0].level, TessivaneTrace::TRACE_WARNING);
    EXPECT_NE(trace.records[0].text.find("not valid UTF-8"), std::string::npos);
    // Every sequence handed on is well formed: no overlong form, no surrogate.
    for (size_t i = 0; i < events.size();) {
        auto c = static_cast<unsigned char>(events[i]);
        // The first byte gives the length of the sequence. Bytes that cannot start one also get 4
        // here, but the next check stops on them.
        int n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : 4;
        ASSERT_TRUE(c < 0x80 || (c >= 0xC2 && c <= 0xF4)) << i;
        unsigned char next = static_cast<unsigned char>(events[i + 1]);
        // The second byte has narrower limits after four lead bytes: E0 9F would be overlong, ED
        // A0 a surrogate, F0 8F overlong and F4 90 beyond U+10FFFF.
        ASSERT_FALSE((c == 0xE0 && next < 0xA0) || (c == 0xED && next > 0x9F) ||
                     (c == 0xF0 && next < 0x90) || (c == 0xF4 && next > 0x8F))
            << i;
        // Each byte that follows must have the form 10xxxxxx.
        for (int k = 1; k < n; k++)
            ASSERT_EQ(static_cast<unsigned char>(events[i + k]) & 0xC0, 0x80) << i;
        i += static_cast<size_t>(n);
    }
}
