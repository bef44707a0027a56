/*
 * Checks the French rewrite rules, both as tables and at work on transcriptions. The table tests
 * walk the blocks, rules, replacements and classes up to their end marks and compare them with
 * given rows. The others start the module with a profile, which decides the blocks that apply,
 * feed words and read the rewritten transcriptions after a flush. A last test swaps in a block
 * list of its own to show that a bad language declaration stops the start.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/fr/fr_rewrite.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

using Texts = std::vector<std::string>;

// A word item that is ready for rewriting; its spelling is a dummy, since the tests look at the
// transcription alone.
std::unique_ptr<LngstItem> word(const char *xsc) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = "w";
    w->xsc = xsc;
    w->pronType = -1;
    return w;
}

std::vector<std::string> declarations(const char *list) {
    std::vector<std::string> out;
    // The list is a run of zero-terminated strings closed by an empty one, so "fr-x-sud\0en-GB\0"
    // gives two entries, the literal's own terminator closing it. A null list gives none.
    for (const char *p = list; p && *p; p += std::strlen(p) + 1)
        out.push_back(p);
    return out;
}

// Runs one module with a chosen profile. Call start once before say; the parameters have to be set
// before the module starts.
struct Runner {
    FrRewriteModule &start(const char *profile) {
        h.param("profile", profile);
        h.param("multitrans", "0");
        return h.start<FrRewriteModule>();
    }
    // The words go in together and count as one group, which the flush closes. The output is
    // emptied at the end, so each call returns its own words only.
    Texts say(std::initializer_list<const char *> transcriptions) {
        for (const char *x : transcriptions)
            h.feed(word(x));
        h.flush();
        Texts out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST)
                out.push_back(static_cast<const LngstItem &>(*item).xsc.get());
        h.output.clear();
        return out;
    }
    test::ModuleHarness h;
};

TEST(FrRewriteTables, TheBlocksAreTheEighteenStyleBlocksInOrder) {
    struct Row {
        std::vector<std::string> profiles;
        int flags;
    } rows[] = {
        {{}, 0},
        {{"fr-x-sud"}, 0},
        {{"fr-x-sud"}, 0},
        {{"fr-x-familier"}, 0},
        {{}, 0},
        {{"fr-x-sud"}, 2},
        {{"fr-x-familier"}, 0},
        {{"fr-x-courant"}, 0},
        {{"fr-x-familier", "fr-x-courant", "fr-x-soutenu", "fr-x-sud"}, 2},
        {{"fr-x-soutenu"}, 0},
        {{}, 0},
        {{}, 1},
        {{"fr-x-patient"}, 0},
        {{"fr-x-familier"}, 1},
        {{"fr-x-courant"}, 1},
        {{"fr-x-soutenu"}, 1},
        {{"fr-x-soutenu"}, 3},
        {{}, 0},
    };
    size_t b = 0, records = 0;
    // A block with a rule count of 0 marks the end of the list.
    for (; frRewriteBlocks[b].ruleCount != 0; ++b) {
        // Stops the test before an additional block could read past the expected rows.
        ASSERT_LT(b, std::size(rows));
        const RewriteBlock &block = frRewriteBlocks[b];
        EXPECT_EQ(declarations(block.profiles), rows[b].profiles) << b;
        EXPECT_EQ(block.languages, nullptr) << b;
        EXPECT_EQ(block.flags, rows[b].flags) << b;
        EXPECT_GT(block.ruleCount, 0);
        // The rules of all blocks lie one after another in a single array, so the sum of the
        // counts is its length.
        records += static_cast<size_t>(block.ruleCount);
    }
    EXPECT_EQ(b, 18u);
    // Rule lines grow through the records of all blocks, within 126 to 732.
    int last = 0;
    for (size_t r = 0; r < records; ++r) {
        EXPECT_GT(frRewriteRules[r].line, last);
        last = frRewriteRules[r].line;
    }
    EXPECT_EQ(frRewriteRules[0].line, 126);
    EXPECT_EQ(last, 732);
}

TEST(FrRewriteTables, TheReplacementsAndClassesHoldTheGivenRows) {
    std::set<std::string> replacements;
    size_t count = 0;
    // The end mark is a null text, not an empty one: an empty replacement is a regular row and is
    // asked for below.
    for (; frRewriteReplacements[count].text; ++count) {
        const RewriteReplacement &r = frRewriteReplacements[count];
        EXPECT_EQ(static_cast<size_t>(r.length), std::strlen(r.text)) << r.text;
        replacements.insert(r.text);
    }
    for (const char *given : {"HI", "", "<OU\"+W>", "H", "W", "IYY"})
        EXPECT_TRUE(replacements.count(given)) << given;
    // The set drops duplicates, so equal sizes mean that each replacement is stored once.
    EXPECT_EQ(replacements.size(), count);
    std::set<std::string> classes;
    for (size_t c = 0; frRewriteClasses[c]; ++c)
        classes.insert(frRewriteClasses[c]);
    for (const char *given :
         {"IUOU\"EI\"EU\"AU\"AI\"OE\"OA\"ON\"UN\"IN\"AN\"", "LR", "YWH", "ON\"UN\"IN\"AN\""})
        EXPECT_TRUE(classes.count(given)) << given;
}

// Which blocks apply, by profile: a declared block when the profile is among its declarations,
// a negated one when it is not, an undeclared one always.
TEST(FrRewrite, TheProfileSelectsItsBlocks) {
    struct Case {
        const char *profile;
        std::set<size_t> applied;
    } cases[] = {
        {"fr-x-sud", {0, 1, 2, 4, 10, 11, 16, 17}},
        {"fr-x-patient", {0, 4, 5, 8, 10, 11, 12, 16, 17}},
        {"fr-x-soutenu", {0, 4, 5, 9, 10, 11, 15, 17}},
        {"fr-x-familier", {0, 3, 4, 5, 6, 10, 11, 13, 16, 17}},
        {"fr-x-courant", {0, 4, 5, 7, 10, 11, 14, 16, 17}},
        {"fr-x-lent", {0, 4, 5, 8, 10, 11, 16, 17}},
        {"", {0, 4, 5, 8, 10, 11, 16, 17}},
    };
    // No block names fr-x-lent, so it gets the same blocks as the empty profile.
    for (const Case &c : cases) {
        Runner run;
        FrRewriteModule &module = run.start(c.profile);
        std::set<size_t> applied;
        for (size_t b = 0; frRewriteBlocks[b].ruleCount != 0; ++b) {
            bool test = module.languageMatches(b) && module.profileMatches(b);
            // An inverse block applies when the match fails. Block 5 names fr-x-sud and is
            // inverse: with that profile both sides are true and it is left out, with fr-x-patient
            // the match is false and it applies. A block without declarations matches each
            // profile.
            if (test != ((frRewriteBlocks[b].flags & REWRITE_BLOCK_INVERSE) != 0))
                applied.insert(b);
        }
        EXPECT_EQ(applied, c.applied) << c.profile;
    }
}

TEST(FrRewrite, StylesRewriteTheirOwnWay) {
    struct Case {
        const char *profile;
        Texts out;
    } cases[] = {
        // "rose", "lion", "arrive" at the end of the group.
        {"fr-x-sud", {"ROZE", "LION\"", "ARIVE"}},
        {"fr-x-soutenu", {"RAU\"Z", "LIYON\"", "ARIV"}},
        {"fr-x-familier", {"RAU\"Z", "LION\"", "ARIV"}},
        {"", {"RAU\"Z", "LYON\"", "ARIV"}},
    };
    for (const Case &c : cases) {
        Runner run;
        run.start(c.profile);
        Texts out;
        for (const char *x : {"RAU\"ZE", "LION\"", "ARIVE"}) {
            // One word per call, so that each stands at the end of its own group and its final E
            // can be dropped; the southern style keeps it.
            Texts one = run.say({x});
            ASSERT_EQ(one.size(), 1u);
            out.push_back(one[0]);
        }
        EXPECT_EQ(out, c.out) << c.profile;
    }
    // Every style: voicing assimilation and "huit".
    Runner run;
    run.start("fr-x-courant");
    // B becomes the voiceless P before the voiceless S.
    EXPECT_EQ(run.say({"ABSAN\"", "UI\"T"}), Texts({"APSAN\"", "HIT"}));
}

TEST(FrRewrite, TheModuleNamesItsRulesStamp) {
    test::ModuleHarness h;
    // The stamp can be asked for without starting the module.
    FrRewriteModule module(&h.reporter);
    EXPECT_STREQ(module.rulesStamp(), "Mon May 22 16:22:40 2017");
}

// The French tables with one block declared for another language or for no language at all.
class BadDeclaration : public FrRewriteModule {
public:
    // The first block has a single rule and the second, with a count of 0, ends the list.
    BadDeclaration(const Reporter *owner, const char *declarations)
        : FrRewriteModule(owner), blocks{{nullptr, declarations, 1, 0}, {nullptr, nullptr, 0, 0}} {}
    const RewriteBlock *rules() override { return blocks; }
    RewriteBlock blocks[2];
};

TEST(FrRewrite, ADeclarationThatIsNotAFrenchTagFailsInit) {
    struct Case {
        // The first list opens with the very profile that is set, yet the start fails: a match
        // does not excuse a bad tag later in the list.
        const char *declarations;
        const char *message;
    } cases[] = {
        {"fr-x-sud\0en-GB\0",
         "fr_rewrite (126): rule language declaration en-GB incompatible with m"},
        {"not a tag\0", "fr_rewrite (126): invalid language declaration not a tag"},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        h.param("profile", "fr-x-sud");
        h.param("multitrans", "0");
        EXPECT_EQ(test::thrownCode([&] { h.start<BadDeclaration>(c.declarations); }), ERR_MISUSE);
        EXPECT_TRUE(h.trace.contains(c.message)) << h.trace.texts();
        EXPECT_TRUE(h.trace.contains("Failed to initialise rewrite rules"));
    }
}

} // namespace
