/*
 * Checks the Fula and Swahili morphology and tag scanners, first called directly and then through
 * their language records. Neither morphology table holds a rule, so a scan must find nothing; the
 * tag scanners differ, as Fula yields no tag for the sample words while Swahili yields "N." for
 * the non-empty ones. The last test repeats the morphology runs through the record slots to show
 * that they give the same result.
 */
#include <gtest/gtest.h>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/ff/ff_language.h"
#include "modules/ff/ff_morph_scanner.h"
#include "modules/ff/ff_tag_scanner.h"
#include "modules/ff/ff_tags.h"
#include "modules/sw/sw_language.h"
#include "modules/sw/sw_morph_scanner.h"
#include "modules/sw/sw_tag_scanner.h"
#include "modules/sw/sw_tags.h"
#include "support/capture_trace.h"
#include "support/scanner_runs.h"
#include "support/tag_guess.h"

using namespace tessivane;

TEST(FfSwMorph, EveryWordLeavesTheListAsItWas) {
    EXPECT_EQ(ffMorphScanRules, 0);
    EXPECT_EQ(swMorphScanRules, 0);
    // With zero rules the first entry of a table is already the one with line -1, so it must carry
    // no replacement and remove nothing.
    for (const MorphRule *table : {fulaMorphRecords, swahiliMorphRecords}) {
        EXPECT_EQ(table[0].line, -1);
        EXPECT_EQ(table[0].replacement, nullptr);
        EXPECT_EQ(table[0].removed, 0);
    }
    // Besides a plain word, the samples cover multibyte UTF-8 with a newline and a control byte,
    // an empty word, and high bytes followed by a blank and a digit.
    for (const char *word : {"pullo", "\xC9\x93\xC9\x93\n\x01", "", "\xFF\x80 9"}) {
        EXPECT_TRUE(test::morphFinds(&ff_runMorphScanner, fulaMorphRecords, word).empty());
        EXPECT_TRUE(test::morphFinds(&sw_runMorphScanner, swahiliMorphRecords, word).empty());
    }
}

TEST(FfSwTag, FulaGuessesNothingSwahiliTheNounTag) {
    static const TagSet fula(fulaTagTree), swahili(swahiliTagTree);
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "lexique"};
    for (const char *word : {"pullo", "a", ""})
        EXPECT_EQ(test::guessTags(&ff_runTagScanner, word, fula, module, 1), "-") << word;
    // The trace accumulates over the test, so it is checked before the first Swahili call; the
    // single line expected further down can then come only from Swahili.
    EXPECT_EQ(trace.texts(), "");
    EXPECT_EQ(test::guessTags(&sw_runTagScanner, "a", swahili, module, 1), "N.");
    EXPECT_EQ(test::guessTags(&sw_runTagScanner, "kitabu\x92", swahili, module), "N.");
    EXPECT_EQ(test::guessTags(&sw_runTagScanner, "", swahili, module), "-");
    EXPECT_EQ(trace.texts(), "sw_lexique_tagrules (11): rule applied\n");
    test::expectUnframedBufferLeftAlone(&ff_runTagScanner, "ab", fula, module);
    test::expectUnframedBufferLeftAlone(&sw_runTagScanner, "ab", swahili, module);
}

// The records run the same scanners through their slots: a word read through the morphology slot
// finds nothing, and the tag slot is the language's tag walk.
TEST(FfSwRecords, NameTheirMorphologyAndTagScanners) {
    const struct {
        const LanguageRecord *record;
        const MorphRule *table;
        decltype(&ffTagScan) tagScan;
        test::MorphDriver viaRecord;
    } records[] = {{&fulaLanguage, fulaMorphRecords, &ffTagScan,
                    [](char *word, size_t length, LexResultList &list) {
                        return fulaLanguage.morphScanner(word, length, &list);
                    }},
                   {&swahiliLanguage, swahiliMorphRecords, &swTagScan,
                    [](char *word, size_t length, LexResultList &list) {
                        return swahiliLanguage.morphScanner(word, length, &list);
                    }}};
    for (const auto &r : records) {
        // Fatal because the loop below calls through this slot, and a null pointer there would
        // crash the test run.
        ASSERT_NE(r.record->morphScanner, nullptr) << r.record->code;
        EXPECT_EQ(r.record->morphRules, r.table);
        EXPECT_EQ(r.record->morphWordMax, SCANNER_MAX_INPUT);
        EXPECT_EQ(r.record->tagScanner, r.tagScan);
        for (const char *word : {"pullo", "kitabu", ""})
            EXPECT_TRUE(test::morphFinds(r.viaRecord, r.table, word).empty()) << word;
    }
}
