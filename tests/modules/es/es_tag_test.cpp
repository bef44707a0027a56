#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/es/es_tag_scanner.h"
#include "modules/es/es_tags.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/tagset.h"
#include "support/capture_trace.h"
#include "support/tag_guess.h"

using namespace tessivane;

namespace {

class EsTagging : public ::testing::Test {
protected:
    // The tags of a word, "-" for none; checks the size and that the word is left as it was.
    std::string tags(const std::string &word, int trace = 0) {
        return test::guessTags(es_runTagScanner, word, tagSet, module, trace);
    }

    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "es_lexique"};
    TagSet tagSet{spanishTagTree};
};

TEST_F(EsTagging, TheGuardTablesAsExtracted) {
    // Group 3: test 0 holds, then tests 56, 57, 58, 42 and 59 to 63 must fail.
    EXPECT_EQ(es_tagGroups[3].count, 10);
    EXPECT_EQ(es_tagConditions[es_tagGroups[3].first].negated, 0);
    EXPECT_EQ(es_tagConditions[es_tagGroups[3].first + 4].test, 42);
    EXPECT_EQ(es_tagConditions[es_tagGroups[3].first + 4].negated, 1);
    EXPECT_EQ(es_tagConditions[es_tagGroups[20].first].test, 132);
    EXPECT_EQ(es_tagGroups[22].first + es_tagGroups[22].count, ES_TAG_CONDITIONS);
    EXPECT_EQ(es_tagSuccessors[0], 0);
    EXPECT_EQ(es_tagSuccessors[1], 22);
    EXPECT_EQ(es_tagSuccessors[2], 21);
    for (int t = 0; t < ES_TAG_TESTS; t++) {
        size_t at = 0;
        EXPECT_EQ(checkPattern(es_tagTests[t], es_tagTestSizes[t], &at), nullptr) << t;
    }
}

TEST_F(EsTagging, WordsThroughTheGroups) {
    struct Case {
        const char *word, *tags;
    };
    const Case cases[] = {
        {"verdes", "-"}, // small letters: only group 0, no rule
        {"", "-"},
        {"EST\xC1NDOLE", "NPoc.."},               // capitals only: group 21, not group 22
        {"A.B.", "NPoe.."},                       // a letter and a full stop
        {"Desjardieux", "NP.n.._fra;NP.n.._spa"}, // group 2, then group 22
        {"Goldberg", "NP.n.._deu;NP.n.._spa"},
        {"Ingold", "NP.n.._spa"},
        {"Villa", "AQ.sf/NConsf;NPon.."}, // group 0 and group 1, whose tag ends the walk
        // test 1 holds: group 1 is not scanned, only group 0 (its "-ero") and group 22
        {"Villachiero", "AQ.sm/NConsm;NP.n.._spa"},
        {"Est\xE1ndola", "VAeppc;NP.n.._spa"},
        {"1234", "-"},
        // the bare endings give the gender of a noun or an adjective; -ema nouns masculine
        {"cartas", "AQ.pf/NConpf"},
        {"semana", "AQ.sf/NConsf"},
        {"cuaderno", "AQ.sm/NConsm"},
        {"poemas", "NConpm"},
        {"libertades", "NConpf"}, // -tades and -tudes feminine, as -dades
        {"virtudes", "NConpf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags(c.word), c.tags) << c.word;
}

TEST_F(EsTagging, EveryGroupScansFromALineStart) {
    // Group 0's tag ends before the newline; group 13's rule anchored at the start still fires.
    EXPECT_EQ(tags("Goldoros"), "A..pm/NC.npm;NP.n.._deu;NP.n.._spa");
}

TEST_F(EsTagging, ACoveredTagIsNotRepeated) {
    // Group 0's "ez" ending already holds group 1's tag: no ";" and no second "NPon..".
    EXPECT_EQ(tags("N\xFA\xF1\x65z"), "NConsf/NPon..");
    EXPECT_EQ(tags("Gonz\xE1lez"), "NConsf/NPon..");
    // Same bodies under different suffixes are both kept.
    EXPECT_EQ(tags("Desjardieux"), "NP.n.._fra;NP.n.._spa");
}

TEST_F(EsTagging, TraceNamesTheRuleLines) {
    tags("Goldberg", 1);
    EXPECT_EQ(trace.texts(), "es_lexique_tagrules (1325): rule applied\n"
                             "es_lexique_tagrules (1815): rule applied\n");
    trace.records.clear();
    tags("Goldberg", 0);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EsTagging, ABufferWithoutItsTwoNulsIsLeftAlone) {
    test::expectUnframedBufferLeftAlone(es_runTagScanner, "Villa", tagSet, module);
}

} // namespace
