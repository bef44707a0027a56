/*
 * Builds a tag set from the Wolof tag tree and checks it from three sides: how many complete tags
 * the tree holds, which strings count as valid tags, and which tags agree with each other or
 * unify.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "modules/polyglot/tagset.h"
#include "modules/wo/wo_tags.h"
#include "support/tag_tree_count.h"

using namespace tessivane;

TEST(WoTags, TreeHoldsTheLanguagesTags) {
    const TagSet tags(wolofTagTree);
    EXPECT_EQ(test::completeTags(wolofTagTree), 91);
    for (const char *t : {"NC", "NPp", "NPf", "NPl", "NP.", "N.",     "DD",     "DAO",    "DAC",
                          "D.", "A",   "RG",  "RP",  "V",   "PT3ptp", "PT1sni", "PT....", "P.",
                          "PI", "PQ",  "PR",  "S",   "CC",  "CS",     "F",      "W",      "."})
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 1) << t;
    // A tag must be complete and no longer than the tree allows: "N" fails though "N." passes, and
    // "PT3pt" and "PT3ptpp" miss "PT3ptp" by one letter either way.
    for (const char *t :
         {"N", "NPx", "NCp", "DA", "DAD", "PT3pt", "PT4ptp", "PT3ptpp", "PIs", "Vx", "X", "E"})
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 0) << t;
}

TEST(WoTags, CompatibilityThroughTheTree) {
    const TagSet tags(wolofTagTree);
    // A dot agrees with any letter tried here in its place: "PT.s.." takes "PT2sep" but not
    // "PT2pep", whose fourth letter is p.
    struct Case {
        const char *tag, *list;
        int compatible;
    } cases[] = {
        {"N.", "NP._fra", 1},      {"N.", "NP._eng", 1},      {"N.", "NP.", 1},
        {"N.", "DAO", 0},          {"NP._fra", "DAO", 0},     {"NP._eng", "DAO", 0},
        {"NP.", "DAO", 0},         {"N.", "NC", 1},           {"NPp", "NPf", 0},
        {"P.", "PT3ptp", 1},       {"PT.s..", "PT2sep", 1},   {"PT.s..", "PT2pep", 0},
        {"NP._fra", "NPf_eng", 0}, {"NPf", "DAO/NP._wol", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags.matchTag(c.tag, std::strlen(c.tag), c.list), c.compatible)
            << c.tag << " " << c.list;
    char out[16];
    size_t n = tags.unify("PT.s..", 6, "P.", 2, out, sizeof out);
    // The string is built from the returned length, so the test doesn't rely on a NUL in out.
    EXPECT_EQ(std::string(out, n), "PT.s..");
}
