/*
 * Checks the Arabic tag tree through TagSet: which strings count as complete tags, whether the
 * entries the tag scanner can emit consist of such tags, and how tags cover, unify and compare.
 * Each test builds its own TagSet from arabicTagTree.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/ar/ar_tag_scanner.h"
#include "modules/ar/ar_tags.h"
#include "modules/polyglot/tagset.h"
#include "support/tag_tree_count.h"

using namespace tessivane;

TEST(ArTags, TreeHoldsTheArabicTags) {
    const TagSet tags(arabicTagTree);
    // Pins the tree's size, so adding or removing a tag means updating this number.
    EXPECT_EQ(test::completeTags(arabicTagTree), 5678);
    const char *valid[] = {
        "Cpn",     "Cp.",      "Ce.",  "Cec",   "Vkape1d",  "Nsicsssm",     "Ns....sm", "V....3s",
        "V......", "N.......", "P...", "Psce",  "R...",     "Rvsp",         "F",        "W",
        "X",       "I",        ".",    "W_eng", "N.anes.m", "Ndanes.m_arb",
    };
    for (const char *t : valid)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 1) << t;
    // Near misses: "Nsicsss" is one character short of the valid "Nsicsssm", "Nsicsssmm" one too
    // long.
    const char *invalid[] = {
        "C",        "Cp",   "C.n",    "Cpx",     "N",       "Nsicsss", "Nsicsssmm",
        "Nxicsssm", "V",    "Vkape1", "Vkape4d", "Vkapeld", "P..",     "Pa..",
        "R..",      "Rx..", "Fa",     "Wx",      "A",       "Z",       "..",
    };
    for (const char *t : invalid)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 0) << t;
}

TEST(ArTags, EveryGuessedTagIsValid) {
    const TagSet tags(arabicTagTree);
    for (const TagRuleList &list : ar_tagStrings) {
        ASSERT_EQ(std::strlen(list.text), list.length);
        std::string text(list.text, list.length);
        // With "Ndanes../Vcaes..", start goes 0, 9, 17 and stops past the size of 16. The <= also
        // passes an empty piece after a trailing slash to isValid.
        for (size_t start = 0; start <= text.size();) {
            size_t end = text.find('/', start);
            end = end == std::string::npos ? text.size() : end;
            EXPECT_EQ(tags.isValid(text.data() + start, end - start), 1)
                << text.substr(start, end - start);
            start = end + 1;
        }
    }
}

TEST(ArTags, TagsCoverAndUnify) {
    const TagSet tags(arabicTagTree);
    struct Case {
        const char *tag, *list;
        bool covered;
    } cases[] = {
        // A later alternative the list already covers is dropped by the tag guess.
        {"N.anes.m", "Ndanes../Vcaes..", true},
        {"Ndanes.m", "Ndanes../Vcaes..", true},
        {"N.anes.m", "N.anss.m/Vi.ss..", false},
        {"Ndanes.m", "Vcaes..", false},
        {"Cp.", "Cpn", true},
        {"Cp.", "Cen", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags.matchTag(c.tag, std::strlen(c.tag), c.list) != 0, c.covered)
            << c.tag << " in " << c.list;
    char out[16];
    // A dot yields to the other tag's letter at the same position, and equal letters stay. The
    // result is read by its returned length, not by a terminator.
    size_t n = tags.unify("Ns....sm", 8, "N.ancs.m", 8, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "Nsancssm");
    EXPECT_EQ(tags.compareTags("Vcaes..", 7, "Vcpes..", 7) == 0, false);
}
