/*
 * Checks how the kind of an input is told from its opening text: SSML, commands or plain.
 * Recognition skips a byte order mark, white space and an XML prolog, then looks at the root
 * element's name and reports where that element starts. It also works on the beginning of a longer
 * text, where it can answer that more is needed. A separate lookup maps a kind and a version to an
 * entry of the document table.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/markup/document_kind.h"

using namespace tessivane;

TEST(MarkupDocumentKind, RecognisedFromTheOpeningText) {
    // The start is the byte offset of the root element. In the second case the declaration takes
    // 21 bytes, the comment 10 and the two line feeds one each, which gives 33. Plain input starts
    // at 0, whatever was skipped while looking.
    struct Case {
        const char *text;
        MarkupInputKind kind;
        size_t start;
    } cases[] = {
        {"<speak version=\"1.1\">x</speak>", MARKUP_INPUT_SSML, 0},
        {"<?xml version=\"1.0\"?>\n<!-- c -->\n<speak>", MARKUP_INPUT_SSML, 33},
        {"\xEF\xBB\xBF<speak/>", MARKUP_INPUT_SSML, 3},
        {"<!DOCTYPE speak [<!ENTITY a \"b\">]><speak>", MARKUP_INPUT_SSML, 34},
        {"  <tilt>\\flush\\</tilt>", MARKUP_INPUT_COMMANDS, 2},
        {"<speaker>", MARKUP_INPUT_PLAIN, 0},
        {"<tiltx>", MARKUP_INPUT_PLAIN, 0},
        {"Hello <speak>", MARKUP_INPUT_PLAIN, 0},
        {"<!-- unclosed <speak>", MARKUP_INPUT_PLAIN, 0},
        {"", MARKUP_INPUT_PLAIN, 0},
    };
    for (const Case &c : cases) {
        // The 99 shows that start is written for plain input too.
        size_t start = 99;
        EXPECT_EQ(recogniseMarkupInput(c.text, start), c.kind) << c.text;
        EXPECT_EQ(start, c.start) << c.text;
    }
}

TEST(MarkupDocumentKind, VersionPicksTheTable) {
    // The lookup returns the address of a table entry, so the pointers are compared, not the
    // contents. An unknown or absent SSML version gives null, while commands need no version.
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_SSML, "1.0"), &markupDocumentKinds[0]);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_SSML, "1.1"), &markupDocumentKinds[1]);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_SSML, "2.0"), nullptr);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_SSML, nullptr), nullptr);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_COMMANDS, nullptr), &markupDocumentKinds[2]);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_PLAIN, "1.0"), nullptr);
}

TEST(MarkupDocumentKind, ThePrologAsAWhole) {
    const std::string root = "<speak version=\"1.1\">";
    // About 200 KB of dashes, with a space before the closing mark so that the comment ends there
    // and not earlier. The root then lies far behind the start of the text.
    const std::string longComment = "<!-- " + std::string(200000, '-').replace(0, 1, " ") + " -->";
    struct Case {
        std::string text;
        MarkupInputKind kind;
    } cases[] = {
        {longComment + "\n" + root, MARKUP_INPUT_SSML},
        {"<!DOCTYPE speak [\n<!ENTITY a \"]>\">\n<!-- ]> -->\n<!ENTITY b '>'>\n]>\n" + root,
         MARKUP_INPUT_SSML},
        {"<!DOCTYPE speak PUBLIC \"-//W3C//DTD SYNTHESIS 1.0//EN\" \"synthesis.dtd\">" + root,
         MARKUP_INPUT_SSML},
        {"<?xml version=\"1.0\"?><?style a > b?><!-- <tilt> -->" + root, MARKUP_INPUT_SSML},
        {"<!-- a --> text <speak>", MARKUP_INPUT_PLAIN},
        {"<!DOCTYPE speak [<!ENTITY a \"]>\"> ]>" + std::string("<tilt>"), MARKUP_INPUT_COMMANDS},
    };
    for (const Case &c : cases) {
        MarkupRecognition r = recogniseMarkupPrefix(c.text, true);
        EXPECT_EQ(r.kind, c.kind) << c.text.substr(0, 80);
        if (c.kind != MARKUP_INPUT_PLAIN) {
            // Two characters are enough here to tell the roots apart.
            EXPECT_EQ(c.text.substr(r.start, 2), c.kind == MARKUP_INPUT_SSML ? "<s" : "<t");
            // Every shorter beginning waits for more text, or already tells the same kind.
            for (size_t n : {size_t(1), size_t(5), r.start, r.start + 3}) {
                MarkupRecognition part = recogniseMarkupPrefix(c.text.substr(0, n), false);
                EXPECT_TRUE(!part.decided || part.kind == c.kind)
                    << n << " " << c.text.substr(0, 80);
            }
        }
    }
}

TEST(MarkupDocumentKind, BeginningsThatCannotTellYet) {
    // A root name counts once the character after it is seen: "speak" at the end of a piece might
    // still become "speaker", so it is undecided there but SSML as a whole text. The flag
    // openProlog is set when the text ends inside a comment, declaration or DOCTYPE that has
    // really begun; a partial opening mark is not enough.
    struct Case {
        const char *text;
        bool decided;         // as the beginning of a longer text
        MarkupInputKind kind; // when it is the whole text
        bool openProlog;
    } cases[] = {
        {"", false, MARKUP_INPUT_PLAIN, false},
        {"\xEF\xBB", false, MARKUP_INPUT_PLAIN, false},
        {"  \n", false, MARKUP_INPUT_PLAIN, false},
        {"<", false, MARKUP_INPUT_PLAIN, false},
        {"<spe", false, MARKUP_INPUT_PLAIN, false},
        {"<speak", false, MARKUP_INPUT_SSML, false},
        {"<speak/", true, MARKUP_INPUT_SSML, false},
        {"<!-", false, MARKUP_INPUT_PLAIN, false},
        {"<!DOCTY", false, MARKUP_INPUT_PLAIN, false},
        {"<!-- open", false, MARKUP_INPUT_PLAIN, true},
        {"<?xml version=\"1.0\"", false, MARKUP_INPUT_PLAIN, true},
        {"<!DOCTYPE speak [ <!ENTITY a \"]>", false, MARKUP_INPUT_PLAIN, true},
        {"<?xml version=\"1.0\"?>", false, MARKUP_INPUT_PLAIN, false},
        {"Hello", true, MARKUP_INPUT_PLAIN, false},
        {"<b>", true, MARKUP_INPUT_PLAIN, false},
        {"<tilted", true, MARKUP_INPUT_PLAIN, false},
    };
    for (const Case &c : cases) {
        MarkupRecognition part = recogniseMarkupPrefix(c.text, false);
        EXPECT_EQ(part.decided, c.decided) << c.text;
        // With true the text is taken as complete, so a decision is required even for the empty
        // string.
        MarkupRecognition whole = recogniseMarkupPrefix(c.text, true);
        EXPECT_TRUE(whole.decided) << c.text;
        EXPECT_EQ(whole.kind, c.kind) << c.text;
        EXPECT_EQ(whole.openProlog, c.openProlog) << c.text;
    }
}
