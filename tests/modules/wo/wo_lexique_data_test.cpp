#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/wo/wo_lexique_data.h"

using namespace tessivane;

TEST(WoLexiqueData, StampsAndEmptyRuleTables) {
    struct Case {
        const char *stamp, *text;
    } cases[] = {
        {wolofStamps.cutRules, "Sat Oct  8 16:37:41 2016"},
        {wolofStamps.diacrRules, "Sat Oct  8 16:37:41 2016"},
        {wolofStamps.morphRules, "Tue Jan 24 18:23:40 2017"},
        {wolofStamps.tagRules, "Sat Oct  8 16:37:42 2016"},
        {wolofStamps.transRules, "Sat Oct  8 16:37:52 2016"},
        {wolofTranslateStamp, "Sat Oct  8 16:38:16 2016"},
        {wolofHuffmanStamp, "Sat Oct  8 16:38:18 2016"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(c.stamp, c.text);
    // Each rule table is its end record alone.
    EXPECT_EQ(wolofCutRules[0].program, nullptr);
    EXPECT_EQ(wolofCutRules[0].line, -1);
    EXPECT_EQ(wolofDiacrRules[0].replacement, nullptr);
    EXPECT_EQ(wolofDiacrRules[0].line, -1);
    EXPECT_STREQ(wolofMorphTagPatterns, "N./V/C./A/P.");
}

TEST(WoLexiqueData, ByteReadingsSpellAWordLetterByLetter) {
    int named = 0;
    for (const char *text : wolofCodeStrings) {
        ASSERT_NE(text, nullptr);
        named += text[0] != 0;
    }
    EXPECT_EQ(named, 152);
    auto spell = [](const char *word) {
        std::string out;
        for (const char *p = word; *p; ++p)
            out += wolofCodeStrings[static_cast<unsigned char>(*p)];
        return out;
    };
    struct Case {
        const char *word, *reading;
    } cases[] = {
        {"5%", "Juro:mcite:me:r"},
        {"Xy", "x@j@"},
        {"\"`", "kEp:um9:sk9ndEjJO:r"},
        {";:", "tOmbkOstOmbN9:r"},
        {"z^", ""},                            // bytes without a name read as nothing
        {"\xC3\xA0", "%9NOxndendbudOg9tuwul"}, // each byte of a UTF-8 letter in turn
        {" \x7F\xA0", "dendf9rndendbudOg9tuwul"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spell(c.word), c.reading) << c.word;
}
