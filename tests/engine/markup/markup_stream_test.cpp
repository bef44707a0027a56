/*
 * Checks that markup arriving in pieces gives the same items as the text read whole. One helper
 * runs MarkupReader over the full text, another cuts it and drives a MarkupStream through write
 * and a final finish, and both flatten their items into a string. Further tests cover how soon
 * items come out, failures part way, line numbers, white space between elements and text after the
 * root. The last ones deal with the repair of invalid UTF-8, first through the stream and then
 * directly on Utf8Repair, whose state spans several calls.
 */
#include <gtest/gtest.h>

#include <string>

#include <tessivane/io.h>

#include "engine/markup/markup_reader.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

const std::string speak11 = "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\">";

// One word per item: TXT:text (quoted), the type number for the others.
std::string describe(const MarkupOutput &out) {
    std::string s;
    for (const auto &item : out.items) {
        if (!s.empty())
            s += " ";
        if (item->type == ITEM_TXT)
            s += "[" + std::string(static_cast<const TxtItem &>(*item).text) + "]";
        else
            s += std::to_string(item->type);
    }
    return s;
}

struct MarkupStreamTest : ::testing::Test {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "markup"};

    // The items of the text read whole by the markup reader.
    std::string whole(const std::string &text) {
        MarkupOutput out;
        MarkupReader(&reporter).read(text, TESSIVANE_PARSING_AUTO, TESSIVANE_UTF8, out);
        return describe(out);
    }
    // The items of the text written to a stream in pieces of the given size, the first piece
    // being the recognised opening text.
    std::string pieces(const std::string &text, size_t size) {
        // The stream has to be told the kind when it is built, so it is recognised from the full
        // text first.
        MarkupRecognition r = recogniseMarkupPrefix(text, true);
        // The first piece reaches at least 8 bytes past the root's start, whatever the size asked
        // for. With size 1 a command document thus begins with a piece of 8 bytes and goes on byte
        // by byte. The min keeps short texts within their length.
        size_t first = std::min(text.size(), std::max(size, r.start + 8));
        MarkupOutput out;
        MarkupStream stream(&reporter, r.kind, TESSIVANE_UTF8, out);
        stream.write(std::string_view(text).substr(0, first));
        for (size_t at = first; at < text.size(); at += size)
            stream.write(std::string_view(text).substr(at, size));
        // Text still held back comes out at finish, and faults such as an unclosed root can be
        // known only then.
        stream.finish();
        return describe(out);
    }
};

} // namespace

TEST_F(MarkupStreamTest, PiecesGiveTheItemsOfTheWholeText) {
    // These contain spots where a cut is awkward: a backslash in quotes, a doubled backslash,
    // something that begins like a closing tag, an entity and a two-byte character.
    const std::string documents[] = {
        "<tilt>Hello \\break=300\\world \\mark name=\"a b\\c\"\\ a\\\\b </ti</tilt>\n",
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<tilt>\n  \\rate=80%\\\n  one\n\n  two\n</tilt>",
        "<tilt/>\n",
        speak11 + "\n  <p>\n    <s>One <break time=\"300ms\"/>two.</s>\n  </p>\n  <!-- x -->\n" +
            "  <emphasis>a</emphasis> <emphasis>b</emphasis>&amp;c\xC3\xA9</speak>\n",
        "<!DOCTYPE speak [<!ENTITY w \"word\">]>" + speak11 + "&w; &w;</speak>",
        "Plain text.\n\nWith paragraphs \xC3\xA9 and <tags>.",
    };
    for (const std::string &document : documents) {
        std::string expected = whole(document);
        // Size 1 cuts at each byte after the first piece, and 4096 is larger than any of these
        // documents, so it writes them in one go.
        for (size_t size : {1, 2, 7, 64, 4096})
            EXPECT_EQ(pieces(document, size), expected) << size << ": " << document;
    }
    EXPECT_TRUE(trace.records.empty()) << trace.texts();
}

TEST_F(MarkupStreamTest, ItemsComeOutAsTheDocumentIsRead) {
    // A document of 4 MB, one element's text of 1 MB among it: items are out after each piece,
    // and no piece leaves more than a bounded number of them behind.
    struct Case {
        std::string head, unit, tail;
        MarkupInputKind kind;
    } cases[] = {
        {"<tilt>", "Words and words \\break=10\\ and more. ", "</tilt>", MARKUP_INPUT_COMMANDS},
        {speak11, "<s>Words and <break time=\"10ms\"/> more.</s>\n", "</speak>", MARKUP_INPUT_SSML},
    };
    for (const Case &c : cases) {
        MarkupOutput out;
        MarkupStream stream(&reporter, c.kind, TESSIVANE_UTF8, out);
        stream.write(c.head);
        size_t written = 0, items = 0, most = 0;
        std::string piece;
        while (written < (4u << 20)) {
            piece.clear();
            // Whole units are added until 64 KB is reached, so no unit is split between two
            // rounds. The command unit has 37 bytes, and 1772 of them make 65564.
            while (piece.size() < 65536)
                piece += c.unit;
            if (written == (1u << 20)) {
                // One long text: 1 MB of words in one run.
                piece = c.kind == MARKUP_INPUT_SSML ? "<s>" : "";
                while (piece.size() < (1u << 20))
                    piece += "many words in one long run ";
                piece += c.kind == MARKUP_INPUT_SSML ? "</s>" : "";
            }
            // Slices are cut by bytes, so a boundary can fall inside a command or tag: 65564 bytes
            // go out as 65536 and then 28.
            for (size_t at = 0; at < piece.size(); at += 65536) {
                stream.write(std::string_view(piece).substr(at, 65536));
                EXPECT_FALSE(out.items.empty()) << c.head;
                items += out.items.size();
                // The items are cleared after each write, so this is the largest number a single
                // write produced, not a running total.
                most = std::max(most, out.items.size());
                out.items.clear();
            }
            written += piece.size();
        }
        stream.write(c.tail);
        stream.finish();
        // The command document has 64 rounds of 1772 units, 113408 in all, each with a break and
        // text beside it, so about two items apiece.
        EXPECT_GT(items, 100000u);
        EXPECT_LT(most, 20000u) << c.head;
        EXPECT_TRUE(trace.records.empty()) << trace.texts();
    }
}

TEST_F(MarkupStreamTest, AFailurePartWayKeepsTheItemsBeforeIt) {
    for (MarkupInputKind kind : {MARKUP_INPUT_COMMANDS, MARKUP_INPUT_SSML}) {
        trace.clear();
        MarkupOutput out;
        MarkupStream stream(&reporter, kind, TESSIVANE_UTF8, out);
        stream.write(kind == MARKUP_INPUT_SSML ? speak11 + "<s>first</s>"
                                               : std::string("<tilt>first\\break=1\\"));
        EXPECT_FALSE(out.items.empty());
        size_t before = out.items.size();
        EXPECT_THROW(stream.write(kind == MARKUP_INPUT_SSML ? "\n<bogus/>" : "\n\\bogus\\"), int);
        // The failing write adds nothing, and the items delivered earlier stay with the caller.
        EXPECT_EQ(out.items.size(), before);
        ASSERT_EQ(trace.records.size(), 1u) << trace.texts();
        EXPECT_NE(trace.records[0].text.find("markup line 2"), std::string::npos)
            << trace.records[0].text;
    }
}

TEST_F(MarkupStreamTest, AFailureNamesItsLineWhateverThePieces) {
    const std::string document = "<tilt>one\ntwo \\rate=80%\\\n\\mark\nname=a\\ <three\n"
                                 "\\bogus\\</tilt>\n";
    // The sizes move the cuts around, so the line count has to carry over from piece to piece.
    for (size_t size : {1, 2, 3, 7, 4096}) {
        trace.clear();
        EXPECT_THROW(pieces(document, size), int) << size;
        ASSERT_EQ(trace.records.size(), 1u) << size << trace.texts();
        EXPECT_NE(trace.records[0].text.find("markup line 5:"), std::string::npos)
            << size << ": " << trace.records[0].text;
    }
}

TEST_F(MarkupStreamTest, WhiteSpaceBetweenElementsMakesNoItem) {
    // In the first case the end of the sentence gives an item of one line feed and the end of the
    // paragraph one of two. Dropped white space returns as one space before the next text if the
    // text before it did not end in white space: "one" gives " two", but "one " gives "two".
    struct Case {
        std::string document;
        const char *items;
    } cases[] = {
        // Indentation between elements goes; text keeps its own white space.
        {speak11 + "\n  <p>\n    <s>One  two</s>\n  </p>\n</speak>", "[One  two] [\n] [\n\n]"},
        {speak11 + "\n<s>\n  Line one,\n  line two.\n</s>\n</speak>",
         "[\n  Line one,\n  line two.\n] [\n]"},
        {speak11 + "Hello <break/>world</speak>", "[Hello ] 2 [world]"},
        // Dropped white space still keeps the words on either side apart.
        {speak11 + "<emphasis>a</emphasis> <emphasis>b</emphasis></speak>",
         "14 16 13 [a] 13 14 16 14 16 13 [ b] 13 14 16"},
        {speak11 + "one<mark name=\"m\"/>\n<mark name=\"n\"/>two</speak>", "[one] 12 12 [ two]"},
        {speak11 + "one <mark name=\"m\"/>\n<mark name=\"n\"/>two</speak>", "[one ] 12 12 [two]"},
        {speak11 + "<break/>\n  <break/>\n</speak>", "2 2"},
        {"<tilt>\n  \\rate=80%\\\n  \\pitch=+2st\\\n  Hello there\n</tilt>",
         "13 14 [\n  Hello there\n]"},
        {"<tilt>a\\break=1\\ \\break=1\\b</tilt>", "[a] 2 2 [ b]"},
        {"<tilt>a \\break=1\\b</tilt>", "[a ] 2 [b]"},
        // Plain text is text, white space and all.
        {"  \n", "[  \n]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(whole(c.document), c.items) << c.document;
        // Both paths are held to the literal result here, since comparing them with each other
        // would miss a mistake they share.
        EXPECT_EQ(pieces(c.document, 3), c.items) << c.document;
    }
    EXPECT_TRUE(trace.records.empty()) << trace.texts();
}

TEST_F(MarkupStreamTest, TextAfterTheRootIsRefused) {
    // A second closing tag counts as text after the root too. A closing tag that is cut off leaves
    // the element unclosed, which shows when the text ends.
    struct Case {
        const char *document;
        const char *message;
    } cases[] = {
        {"<tilt>a</tilt>\n\nmore", "markup line 3: text after the root \"tilt\""},
        {"<tilt>a</tilt></tilt>", "text after the root"},
        {"<tilt>a</tilt", "unclosed element \"tilt\""},
    };
    for (const Case &c : cases) {
        trace.clear();
        EXPECT_THROW(whole(c.document), int) << c.document;
        ASSERT_EQ(trace.records.size(), 1u) << c.document;
        EXPECT_NE(trace.records[0].text.find(c.message), std::string::npos)
            << trace.records[0].text;
    }
}

TEST_F(MarkupStreamTest, InvalidUtf8BecomesReplacementCharactersWithOneWarning) {
    // The bytes EF BF BD are U+FFFD in UTF-8. A sequence that begins well and is then cut short
    // becomes one of them, and the character that cut it is kept. Bytes that fit no valid sequence
    // become one each, so the three bytes of a surrogate give three.
    struct Case {
        const char *text;
        const char *items;
    } cases[] = {
        {"ok \xC3\xA9", "[ok \xC3\xA9]"},
        {"a\x80z", "[a\xEF\xBF\xBDz]"},                                 // stray continuation byte
        {"a\xC0\xAFz", "[a\xEF\xBF\xBD\xEF\xBF\xBDz]"},                 // overlong "/"
        {"a\xE0\x80\xAFz", "[a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz]"}, // overlong, 3 bytes
        {"a\xED\xA0\x80z", "[a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz]"}, // surrogate
        {"a\xF4\x90\x80\x80z",
         "[a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz]"}, // above U+10FFFF
        {"a\xE2\x82z", "[a\xEF\xBF\xBDz]"},                       // cut sequence: one U+FFFD
        {"a\xFF\xFE", "[a\xEF\xBF\xBD\xEF\xBF\xBD]"},
        {"end \xE2\x82", "[end \xEF\xBF\xBD]"},
        {"<tilt>x\xC3(\\break=1\\</tilt>", "[x\xEF\xBF\xBD(] 2"},
    };
    for (const Case &c : cases) {
        // In the command case with size 1 the first piece of 8 bytes ends right after \xC3, so the
        // repair has to wait for the next piece to judge it.
        for (size_t size : {1, 1000}) {
            trace.clear();
            EXPECT_EQ(pieces(c.text, size), c.items) << c.text;
            bool valid = std::string(c.items).find("\xEF\xBF\xBD") == std::string::npos;
            // One warning per text, however many bytes were replaced: the case above U+10FFFF has
            // four replacements and still one record.
            EXPECT_EQ(trace.records.size(), valid ? 0u : 1u) << c.text << trace.texts();
            if (!valid) {
                EXPECT_EQ(trace.records[0].level, TessivaneTrace::TRACE_WARNING);
            }
        }
    }
    // Another encoding is left as it is.
    MarkupOutput out;
    trace.clear();
    // In CP1252 the byte E9 is a letter by itself, so it must pass unchanged and without a
    // warning.
    MarkupReader(&reporter).read("caf\xE9", TESSIVANE_PARSING_AUTO, TESSIVANE_CP1252, out);
    EXPECT_EQ(describe(out), "[caf\xE9]");
    EXPECT_TRUE(trace.records.empty());
}

TEST(Utf8Repair, OffsetOfTheFirstInvalidByteAcrossPieces) {
    // The false says that more text follows, so an unfinished sequence at the end is held back and
    // not yet called invalid.
    Utf8Repair repair;
    std::string out;
    repair.repair("ab\xE2", false, out);
    repair.repair("\x82\xAC", false, out); // completes the euro sign
    EXPECT_FALSE(repair.foundInvalid());
    repair.repair("cd\xE2\x82", false, out);
    // The exclamation mark cannot continue the two bytes held from the call before, so they become
    // one U+FFFD and the mark itself is kept.
    repair.repair("!", true, out);
    EXPECT_EQ(out, "ab\xE2\x82\xAC"
                   "cd\xEF\xBF\xBD!");
    ASSERT_TRUE(repair.foundInvalid());
    // The offset counts input bytes over all calls, not output: ab is 0 and 1, the euro sign 2 to
    // 4, cd 5 and 6, so the cut sequence starts at 7.
    EXPECT_EQ(repair.firstInvalid(), 7u);
}

// A non-ASCII byte at every place of an ASCII run, so at every offset of the run's wide steps.
TEST(Utf8Repair, NonAsciiAtEveryPlaceOfAnAsciiRun) {
    for (size_t at = 0; at < 20; at++) {
        // The ASCII bytes number 19 in total at each step; just the place between the two runs
        // moves.
        const std::string before(at, 'a'), after(19 - at, 'b');
        std::string out;
        Utf8Repair valid;
        valid.repair(before + "\xC3\xA9" + after, true, out);
        EXPECT_EQ(out, before + "\xC3\xA9" + after) << at;
        EXPECT_FALSE(valid.foundInvalid()) << at;
        out.clear();
        // A new object is needed because the offset runs on from its first call and the invalid
        // state belongs to it.
        Utf8Repair invalid;
        invalid.repair(before + "\xFF" + after, true, out);
        EXPECT_EQ(out, before + "\xEF\xBF\xBD" + after) << at;
        ASSERT_TRUE(invalid.foundInvalid()) << at;
        // With five letters in front, at offsets 0 to 4, the bad byte is at 5, which equals the
        // loop variable.
        EXPECT_EQ(invalid.firstInvalid(), at);
    }
}
