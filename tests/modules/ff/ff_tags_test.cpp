/*
 * Checks the Fula and Swahili tag trees through TagSet: which tags are complete, which are
 * refused, and whether the patterns listed for each language's morphology are valid in its own
 * tree. Both trees must pass the same lists and count; their pronoun kinds are tested apart.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/ff/ff_lexique_data.h"
#include "modules/ff/ff_tags.h"
#include "modules/sw/sw_lexique_data.h"
#include "modules/sw/sw_tags.h"
#include "support/tag_tree_count.h"

using namespace tessivane;

namespace {

void expectValid(const TagSet &tags, std::initializer_list<const char *> list, int valid) {
    for (const char *t : list)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), valid) << t;
}

// Splits at "/" and tests each piece. Because the loop runs while start is at most the size, a
// trailing "/" would also have the empty piece after it tested.
void expectPatternsValid(const TagSet &tags, const std::string &patterns) {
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

TEST(FfTags, FulaAndSwahiliTreesHoldTheirTags) {
    struct Case {
        const TagNode *tree;
        const char *patterns;
        const char *pronoun; // the pronoun kinds
    } cases[] = {{fulaTagTree, fulaMorphTagPatterns, "SO"},
                 {swahiliTagTree, swahiliMorphTagPatterns, "PS"}};
    for (const Case &c : cases) {
        const TagSet tags(c.tree);
        EXPECT_EQ(test::completeTags(c.tree), 25);
        expectValid(tags,
                    {"Ns", "Np", "N.", "VT", "VI", "VX", "V.", "D", "A", "R", "S", "C", "I", "F",
                     "O", ".", "P...", "P.2p"},
                    1);
        // Refused are tags cut short, such as "N" or "P.2", tags too long, such as "Nsf", and
        // unknown values.
        expectValid(tags, {"N", "Nx", "Nsf", "V", "VTT", "P", "P.2", "PX1s", "P.4s", "W", "X"}, 0);
        // Builds one full tag per kind, for example "PS2p" and "PO2p" for Fula.
        for (const char kind : std::string(c.pronoun)) {
            const std::string tag = std::string("P") + kind + "2p";
            EXPECT_EQ(tags.isValid(tag.data(), tag.size()), 1) << tag;
        }
        expectPatternsValid(tags, c.patterns);
        // The pronounceability pattern covers both numbers of a noun and nothing else.
        EXPECT_EQ(tags.matchTag("N.", 2, "Ns"), 1);
        EXPECT_EQ(tags.matchTag("N.", 2, "Np"), 1);
        EXPECT_EQ(tags.matchTag("N.", 2, "VT/A"), 0);
    }
    EXPECT_EQ(TagSet(fulaTagTree).isValid("PP2s", 4), 0);
    EXPECT_EQ(TagSet(swahiliTagTree).isValid("PP2s", 4), 1);
}

} // namespace
