/*
 * Checks the table of Zarma morphology records without running a scanner. One test walks the 45
 * pairs at codes 2k and 2k + 1 and requires the two sides to mirror each other and to name tags
 * known to the tag tree. The other pins the exact fields of chosen records, so a change in the
 * table's order or content shows up by code.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/dje/dje_lexique_data.h"
#include "modules/dje/dje_tags.h"

using namespace tessivane;

namespace {

// The first byte of a replacement is its length and the text follows it. The length counts bytes:
// code 4's "ànté" has 6, the number its partner, code 5, removes.
std::string text(const MorphRule &r) {
    return std::string(reinterpret_cast<const char *>(r.replacement + 1), r.replacement[0]);
}

TEST(DjeMorphRecords, PairsUndoEachOther) {
    const TagSet tags(zarmaTagTree);
    for (int k = 0; k < 45; k++) {
        const MorphRule &there = zarmaMorphRecords[2 * k], &back = zarmaMorphRecords[2 * k + 1];
        EXPECT_EQ(there.direction, 0) << k;
        EXPECT_EQ(back.direction, 1) << k;
        EXPECT_EQ(there.line, back.line) << k;
        // Compares pointers, so both sides must share one chain; an equal copy would fail.
        EXPECT_EQ(there.conditions, back.conditions) << k;
        // Each side removes what the other inserts.
        EXPECT_EQ(there.removed, back.replacement[0]) << k;
        EXPECT_EQ(back.removed, there.replacement[0]) << k;
        for (const MorphTagCondition *c = there.conditions; c; c = c->next) {
            EXPECT_EQ(tags.isValid(c->first, std::strlen(c->first)), 1) << c->first;
            EXPECT_EQ(tags.isValid(c->second, std::strlen(c->second)), 1) << c->second;
        }
    }
}

TEST(DjeMorphRecords, RecordsAsWritten) {
    struct Case {
        int code;
        int offset, removed, recursive, line;
        const char *text;
        const char *firstCondition; // first pair of the chain, "" for none
        int conditions;
    } cases[] = {
        {0, 0, 0, 1, 10, "a", "", 0},
        {3, 0, 1, 1, 11, "", "", 0},
        {4, 1, 0, 0, 15, "\u00e0nt\u00e9", "DC DO", 3},
        {5, 0, 6, 0, 15, "", "DC DO", 3},
        {28, 0, 2, 0, 28, "\u011by", "Asi Apd", 2},
        {29, 0, 3, 0, 28, "ay", "Asi Apd", 2},
        {67, 0, 10, 0, 49, "", "V. Nsi", 1},
        {89, 0, 5, 0, 61, "", "Nsi Nsi", 1},
    };
    for (const Case &c : cases) {
        const MorphRule &r = zarmaMorphRecords[c.code];
        EXPECT_EQ(r.offset, c.offset) << c.code;
        EXPECT_EQ(r.removed, c.removed) << c.code;
        EXPECT_EQ(r.recursive, c.recursive) << c.code;
        EXPECT_EQ(r.line, c.line) << c.code;
        EXPECT_EQ(text(r), c.text) << c.code;
        int n = 0;
        for (const MorphTagCondition *p = r.conditions; p; p = p->next)
            n++;
        EXPECT_EQ(n, c.conditions) << c.code;
        // Records without conditions have a null chain, so the "" in their row is not compared and
        // the count of 0 does the checking.
        if (r.conditions) {
            EXPECT_EQ(std::string(r.conditions->first) + " " + r.conditions->second,
                      c.firstCondition)
                << c.code;
        }
    }
    // Code 6's second condition is the one pair that uses neither side.
    const MorphTagCondition *second = zarmaMorphRecords[6].conditions->next;
    EXPECT_STREQ(second->first, "Nsd");
    EXPECT_EQ(second->useA + second->useB, 0);
}

} // namespace
