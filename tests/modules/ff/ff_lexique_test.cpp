/*
 * Builds the Fula and Swahili lexicon modules side by side and checks that each hands out its own
 * language's tables, stamps and letter tests.
 */
#include <gtest/gtest.h>
#include <string>

#include "modules/ff/ff_lexique.h"
#include "modules/ff/ff_morph_scanner.h"
#include "modules/sw/sw_lexique.h"
#include "modules/sw/sw_morph_scanner.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// The slots serve the records' data, tests and scanners.
TEST(FfLexique, SlotsServeTheLanguagesData) {
    test::ModuleHarness h;
    FfLexiqueModule ff(&h.reporter);
    SwLexiqueModule sw(&h.reporter);
    EXPECT_STREQ(ff.transRulesStamp(), "Thu Mar 10 18:26:37 2016");
    EXPECT_STREQ(sw.tagRulesStamp(), "Wed Jan 11 16:35:44 2017");
    EXPECT_STREQ(ff.morphTagPatterns(), "N./V./C/A/P...");
    // Compares addresses, not contents: the module must hand out the table itself.
    EXPECT_EQ(ff.morphTable(), fulaMorphRecords);
    EXPECT_EQ(sw.morphTable(), swahiliMorphRecords);
    EXPECT_STREQ(ff.punctuationTag(",", 1), "F");
    EXPECT_STREQ(ff.pronounceTestRevision(), "26028 $");
    EXPECT_STREQ(sw.pronounceTestRevision(), "27352 $");
    std::string spelled;
    for (int b = 0; b < 256; b++)
        spelled += sw.codeStrings()[b];
    EXPECT_EQ(spelled, "");
    // Fula reads UTF-8 (a hooked y is a vowel letter, a lone 0x9C no letter), Swahili cp1252
    // (0x9C is oe).
    EXPECT_EQ(ff.hasVowelLetter("\xc6\xb4", 2, nullptr), 1);
    // The a is a vowel, but the full stop beside it makes the answer 0.
    EXPECT_EQ(ff.hasVowelLetter("a.", 2, nullptr), 0);
    EXPECT_EQ(sw.hasVowelLetter("\x9c", 1, nullptr), 1);
    EXPECT_EQ(ff.hasVowelLetter("\x9c", 1, nullptr), 0);
    // The casts give both list elements one type, without which the loop's list could not be
    // deduced.
    for (LexiqueModule *m :
         {static_cast<LexiqueModule *>(&ff), static_cast<LexiqueModule *>(&sw)}) {
        // strk has no vowel and is refused as Ns, yet accepted as VT, so the tag takes part in the
        // decision.
        EXPECT_EQ(m->isPronounceable("strk", 4, "Ns"), 0);
        EXPECT_EQ(m->isPronounceable("strk", 4, "VT"), 1);
        EXPECT_EQ(m->isPronounceable("kara", 4, "Np"), 1);
    }
}

} // namespace
