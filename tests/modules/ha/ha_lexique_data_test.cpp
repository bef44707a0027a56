/*
 * Checks the constant rule data of the two languages without starting a module: stamps, tag
 * patterns, tables that hold no rules, and the code strings that spell out letters. The spelling
 * cases go through spell, which joins one code string for each byte of a word, and a final count
 * over the 256 byte values shows how many of them have a text.
 */
#include <gtest/gtest.h>
#include <string>

#include "modules/dje/dje_lexique_data.h"
#include "modules/ha/ha_lexique_data.h"

using namespace tessivane;

namespace {

std::string spell(const char *const *codes, const char *word) {
    std::string out;
    // The byte is widened through unsigned char because plain char may be signed, and 0xC6 would
    // then index before the start of the table.
    for (const char *p = word; *p; ++p)
        out += codes[static_cast<unsigned char>(*p)];
    return out;
}

TEST(HaLexiqueData, StampsPatternsAndEmptyRuleTables) {
    EXPECT_STREQ(hausaStamps.cutRules, "Tue Jun 28 23:22:35 2016");
    EXPECT_STREQ(hausaStamps.morphRules, "Tue Jan 24 18:25:28 2017");
    EXPECT_STREQ(hausaStamps.transRules, "Tue Jun 28 23:22:53 2016");
    EXPECT_STREQ(hausaHuffmanStamp, "Tue Jun 28 23:24:00 2016");
    EXPECT_STREQ(zarmaStamps.tagRules, "Fri Jan 15 19:19:03 2016");
    EXPECT_STREQ(zarmaTranslateStamp, "Fri Jan 15 19:19:56 2016");
    EXPECT_STREQ(zarmaDisambigStamp, "Mon May 22 16:23:13 2017");
    EXPECT_EQ(hausaStamps.pronounceTest, nullptr);
    EXPECT_STREQ(hausaMorphTagPatterns, "Ns./V../C/A/P");
    EXPECT_STREQ(zarmaMorphTagPatterns, "Nsi/D./V./C/Asi/P..");
    // No disambiguation pass or question reads a rule.
    for (const DisambigTables *t : {&hausaDisambigTables, &zarmaDisambigTables}) {
        EXPECT_TRUE(t->passHeads.empty() && t->actions.empty() && t->execEntries.empty());
        EXPECT_TRUE(t->kindMasks.empty() && t->questionRules.empty());
    }
    EXPECT_STREQ(hausaDisambigTables.stamp, "Mon May 22 16:21:09 2017");
    // The very first record already has a null pointer and line -1, so no rule stands before it.
    for (const CutRule *rules : {hausaCutRules, zarmaCutRules}) {
        EXPECT_EQ(rules[0].program, nullptr);
        EXPECT_EQ(rules[0].line, -1);
    }
    for (const DiacrRule *rules : {hausaDiacrRules, zarmaDiacrRules}) {
        EXPECT_EQ(rules[0].replacement, nullptr);
        EXPECT_EQ(rules[0].line, -1);
    }
}

TEST(HaLexiqueData, CodeStringsSpellTheLettersOnly) {
    struct Case {
        const char *word, *hausa, *zarma;
    } cases[] = {
        {"Qq", "kuke", "kuku"}, {"Cj", "tS\"edZ\"e", "ceJe"}, {"pV", "fefej", "pefe"},
        {"a1.-", "a", "a"},   // digits and punctuation have no spelled-out form
        {"\xC6\x98", "", ""}, // nor the bytes of a hooked letter
    };
    for (const Case &c : cases) {
        EXPECT_EQ(spell(hausaCodeStrings.data(), c.word), c.hausa) << c.word;
        EXPECT_EQ(spell(zarmaCodeStrings.data(), c.word), c.zarma) << c.word;
    }
    int hausa = 0, zarma = 0;
    // A null entry would break spell, which appends without looking, so an empty string must stand
    // for a byte without a text. The 26 capitals and 26 small letters make up the 52.
    for (int b = 0; b < 256; ++b) {
        ASSERT_NE(hausaCodeStrings[b], nullptr);
        ASSERT_NE(zarmaCodeStrings[b], nullptr);
        hausa += hausaCodeStrings[b][0] != 0;
        zarma += zarmaCodeStrings[b][0] != 0;
    }
    EXPECT_EQ(hausa, 52);
    EXPECT_EQ(zarma, 52);
}

} // namespace
