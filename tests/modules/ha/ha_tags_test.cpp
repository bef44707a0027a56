/*
 * Checks the Hausa and Zarma tag trees: how many complete tags they hold, which tags are valid,
 * and how patterns with "." match and combine. The tag patterns of each language's morphology are
 * tested against its tree, so a rule cannot use a tag the tree does not know.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/dje/dje_lexique_data.h"
#include "modules/dje/dje_tags.h"
#include "modules/ha/ha_lexique_data.h"
#include "modules/ha/ha_tags.h"
#include "support/tag_tree_count.h"

using namespace tessivane;

namespace {

void expectValid(const TagSet &tags, std::initializer_list<const char *> list, int valid) {
    for (const char *t : list)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), valid) << t;
}

// Each "/" alternative of the morphology's tag patterns is a tag of the tree.
void expectPatternsValid(const TagSet &tags, const std::string &patterns) {
    // The loop runs while start is at most the size, so an empty piece after a final "/" is tested
    // too and fails, as "" is not a tag. With "Nsf/VT2" the pieces are bytes 0 to 2 and 4 to 6,
    // then start is 8 and the loop ends.
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find('/', start);
        if (end == std::string::npos)
            end = patterns.size();
        EXPECT_EQ(tags.isValid(patterns.data() + start, end - start), 1)
            << patterns.substr(start, end - start);
        start = end + 1;
    }
}

TEST(HaTags, HausaTreeHoldsItsTags) {
    const TagSet tags(hausaTagTree);
    EXPECT_EQ(test::completeTags(hausaTagTree), 20);
    expectValid(tags,
                {"Nsf", "Nsm", "Npf", "Npm", "N..", "Ns.", "VT2", "VI1", "V..", "V.3", "D",
                 "A",   "R",   "P",   "S",   "C",   "I",   "F",   "O",   "W",   ".",   "Nsf_eng"},
                1);
    // A tag must go down to a leaf of the tree: "Ns" stops too early, "Nsfm" goes too far and
    // "VT4" has an unknown last letter.
    expectValid(tags, {"N", "Ns", "N.", "Nsx", "Nsfm", "VT", "VT4", "VX1", "Pp", "X", "E", ""}, 0);
    expectPatternsValid(tags, hausaMorphTagPatterns);
    // The list on the right matches when one of its alternatives does: "Ns." fits Nsf, but neither
    // Npf nor VT2.
    EXPECT_EQ(tags.matchTag("Ns.", 3, "Nsf/VT2"), 1);
    EXPECT_EQ(tags.matchTag("Ns.", 3, "Npf/VT2"), 0);
    EXPECT_EQ(tags.matchTag("V.2", 3, "VT2"), 1);
    EXPECT_EQ(tags.matchTag(".", 1, "Npm"), 1);
}

TEST(HaTags, ZarmaTreeHoldsTheTagsItsRulesUse) {
    const TagSet tags(zarmaTagTree);
    EXPECT_EQ(test::completeTags(zarmaTagTree), 27);
    // The tags of the morphology's conditions and of the tag guess.
    expectValid(tags, {"Nsi", "Nsd", "Nsm", "Npd", "Npm", "Asi", "Asd", "Asm", "Apd",
                       "Apm", "DC",  "DO",  "VT",  "VI",  "V.",  "D.",  "P3s", "P1p",
                       "P..", "R",   "S",   "C",   "F",   "W",   "."},
                1);
    expectValid(tags, {"N", "Ns", "Nsx", "DD", "VX", "P3", "P4s", "A", "I", "O", "Nsi."}, 0);
    expectPatternsValid(tags, zarmaMorphTagPatterns);
    char out[8];
    // Each dot is filled from the other tag: "N.d" and "Ns." give "Nsd". The string is built from
    // the length returned, without counting on a NUL after it.
    const size_t n = tags.unify("N.d", 3, "Ns.", 3, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "Nsd");
    EXPECT_EQ(tags.matchTag("Asi", 3, "Asd/Nsi"), 0);
    EXPECT_EQ(tags.matchTag("P.s", 3, "P3s"), 1);
}

} // namespace
