/*
 * Guards the constant data of the two lexicons: the stamps, the tag patterns and the tables that
 * hold no rules. A change in the data shows up here before it shows in the modules that read it.
 */
#include <gtest/gtest.h>

#include "modules/ff/ff_lexique_data.h"
#include "modules/sw/sw_lexique_data.h"

using namespace tessivane;

TEST(FfLexiqueData, StampsPatternsAndEmptyTables) {
    EXPECT_STREQ(fulaStamps.diacrRules, "Wed Apr 20 10:40:16 2016");
    EXPECT_STREQ(fulaStamps.transRules, "Thu Mar 10 18:26:37 2016");
    EXPECT_STREQ(fulaHuffmanStamp, "Thu Mar 10 18:32:42 2016");
    EXPECT_STREQ(swahiliStamps.transRules, "Wed Jan 11 16:35:54 2017");
    EXPECT_STREQ(swahiliHuffmanStamp, "Wed Jan 11 16:36:17 2017");
    EXPECT_STREQ(swahiliRewriteStamp, "Mon May 22 16:22:51 2017");
    EXPECT_STREQ(fulaMorphTagPatterns, "N./V./C/A/P...");
    EXPECT_STREQ(swahiliMorphTagPatterns, "N./V./C/A/P...");
    // No disambiguation pass or question reads a rule.
    for (const DisambigTables *t : {&fulaDisambigTables, &swahiliDisambigTables}) {
        // Both languages have the same shape, five empty tables, which is why the disambiguation
        // modules report zero passes and questions.
        EXPECT_TRUE(t->passHeads.empty() && t->actions.empty() && t->execEntries.empty());
        EXPECT_TRUE(t->kindMasks.empty() && t->questionRules.empty());
    }
    EXPECT_STREQ(fulaDisambigTables.stamp, "Mon May 22 16:22:50 2017");
    EXPECT_EQ(fulaCutRules[0].line, -1);
    EXPECT_EQ(swahiliDiacrRules[0].replacement, nullptr);
    // Swahili spells no byte out.
    for (const char *text : swahiliCodeStrings) {
        // An entry has to be a real string even when it says nothing, because callers append it
        // without testing for null.
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }
}
