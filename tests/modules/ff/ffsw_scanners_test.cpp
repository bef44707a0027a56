#include <gtest/gtest.h>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/ff/ff_morph_scanner.h"
#include "modules/ff/ff_tag_scanner.h"
#include "modules/ff/ff_tags.h"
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
    for (const MorphRule *table : {fulaMorphRecords, swahiliMorphRecords}) {
        EXPECT_EQ(table[0].line, -1);
        EXPECT_EQ(table[0].replacement, nullptr);
        EXPECT_EQ(table[0].removed, 0);
    }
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
    EXPECT_EQ(trace.texts(), "");
    EXPECT_EQ(test::guessTags(&sw_runTagScanner, "a", swahili, module, 1), "N.");
    EXPECT_EQ(test::guessTags(&sw_runTagScanner, "kitabu\x92", swahili, module), "N.");
    EXPECT_EQ(test::guessTags(&sw_runTagScanner, "", swahili, module), "-");
    EXPECT_EQ(trace.texts(), "sw_lexique_tagrules (11): rule applied\n");
    test::expectUnframedBufferLeftAlone(&ff_runTagScanner, "ab", fula, module);
    test::expectUnframedBufferLeftAlone(&sw_runTagScanner, "ab", swahili, module);
}
