/*
 * Checks the actions that store a scanner's finds as tokens in a ring, and the choice of a
 * sentence mark. Each test builds an Actions over its own text, calls one action on the state and
 * reads back the ring, whose tokens point into that text. A storing action answers 0, or the
 * number of slots it needs when the run is full.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/polyglot/cut_actions.h"
#include "modules/polyglot/token_kinds.h"

using namespace tessivane;

namespace {

// A cut state over text with count tokens already in its ring.
struct Actions {
    std::unique_ptr<CutterToken[]> ring{new CutterToken[CUT_RING_SIZE]};
    std::string text;
    CutActionState state{};

    // `end` points into the member string, so the object must stay where it was built. The count
    // is only claimed: the slots before the write index, which wraps at CUT_RING_SIZE, stay as
    // constructed.
    explicit Actions(std::string t, int count = 0) : text(std::move(t)) {
        state.context = {nullptr, ring.get(),
                         count,   count % CUT_RING_SIZE,
                         nullptr, &charsetTable[TESSIVANE_CP1252 - 1]};
        state.end = text.data() + text.size();
    }
    // The word goes before the punctuation, and a slot with neither reads as the empty string.
    std::string at(int i) const {
        const CutterToken &t = ring[i];
        return t.word ? t.word.get() : t.punct ? t.punct.get() : "";
    }
};

HeapText readingOf(const char *words) {
    HeapText reading;
    appendString(reading, words);
    return reading;
}

} // namespace

// The sign token covers the sign only, so that the number's words keep their own spans.
TEST(CutActions, SignIsSpokenOrKeptAsAHyphen) {
    for (bool hyphen : {false, true}) {
        SCOPED_TRACE(hyphen ? "hyphen" : "minus");
        Actions a("-42");
        const HeapText reading = readingOf("forty-two ");
        ASSERT_EQ(cutSignedReading(&a.state, a.text.data(), 3, reading, 1, TOKEN_NUMBER, hyphen),
                  0);
        ASSERT_EQ(a.state.context.count, 2);
        EXPECT_EQ(a.at(0), hyphen ? "-" : "minus");
        EXPECT_EQ(a.ring[0].kind, hyphen ? TOKEN_HYPHEN : TOKEN_SYMBOL);
        EXPECT_EQ(a.ring[0].end - a.ring[0].start, 1);
        EXPECT_EQ(a.at(1), "forty-two");
        EXPECT_EQ(a.ring[1].start, a.text.data() + 1);
        EXPECT_EQ(a.ring[1].end, a.text.data() + 3);
    }
}

// A full ring refuses the action with the slots it needs and stores nothing.
TEST(CutActions, FullRingAsksForTheRoomItNeeds) {
    Actions room("12", CUT_TOKENS_PER_RUN - 1);
    EXPECT_EQ(cutStoreWord(&room.state, room.text.data(), 2, TOKEN_NUMBER), 0);
    EXPECT_EQ(room.state.context.count, CUT_TOKENS_PER_RUN);
    // Sign and number take a slot each, hence the answer 2, and the count must not move.
    Actions full("-12", CUT_TOKENS_PER_RUN);
    const HeapText reading = readingOf("twelve ");
    EXPECT_EQ(cutSignedReading(&full.state, full.text.data(), 3, reading, 1, TOKEN_NUMBER, false),
              2);
    EXPECT_EQ(full.state.context.count, CUT_TOKENS_PER_RUN);
}

TEST(CutActions, SentenceMarks) {
    struct Case {
        const char *text; // the final punctuation first
        int n;
        bool lowerAdjacent;
        bool abbreviation;
        const char *mark; // null: none
    };
    // A plain period ends a sentence before a capital, not before a small letter after a blank.
    // After an abbreviation a following letter, even behind a bracket, makes it "maybe", while a
    // digit or the end of the text gives none. A line break or a doubled mark gives "yes"
    // regardless.
    const Case cases[] = {
        {". The", 1, false, false, "yes"}, {". the", 1, false, false, nullptr},
        {".the", 1, false, false, "yes"},  {".the", 1, true, false, nullptr},
        {". The", 1, true, true, "maybe"}, {". (the", 1, false, true, "maybe"},
        {". 12", 1, false, true, nullptr}, {".\nthe", 1, true, true, "yes"},
        {"!! the", 2, true, false, "yes"}, {".", 1, false, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.lowerAdjacent ? " adjacent" : "") +
                     (c.abbreviation ? " abbreviation" : ""));
        Actions a(c.text);
        a.state.abbreviationPeriod = c.abbreviation;
        const char *mark = cutSentenceMark(&a.state, a.text.data(), c.n, c.lowerAdjacent);
        EXPECT_STREQ(mark, c.mark);
        // The flag serves for one mark only. The call clears it whatever it answers, or the next
        // period would count as an abbreviation's too.
        EXPECT_FALSE(a.state.abbreviationPeriod);
    }
}
