#include <gtest/gtest.h>

#include "engine/markup/document_kind.h"

using namespace tessivane;

TEST(MarkupDocumentKind, RecognisedFromTheOpeningText) {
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
        size_t start = 99;
        EXPECT_EQ(recogniseMarkupInput(c.text, start), c.kind) << c.text;
        EXPECT_EQ(start, c.start) << c.text;
    }
}

TEST(MarkupDocumentKind, VersionPicksTheTable) {
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_SSML, "1.0"), &markupDocumentKinds[0]);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_SSML, "1.1"), &markupDocumentKinds[1]);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_SSML, "2.0"), nullptr);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_SSML, nullptr), nullptr);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_COMMANDS, nullptr), &markupDocumentKinds[2]);
    EXPECT_EQ(findMarkupDocumentKind(MARKUP_INPUT_PLAIN, "1.0"), nullptr);
}
