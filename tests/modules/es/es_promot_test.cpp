#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "kernel/items/items.h"
#include "modules/es/es_promot.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

struct Word {
    const char *tag;
    int32_t pause = 0;
};

// Runs the two phrasing hooks over words and groups {STG value, last word}; each word's break
// strength and pause.
std::vector<std::pair<int, int>> phrase(EsPromotModule &m, const std::vector<Word> &in,
                                        const std::vector<std::pair<int, int>> &groupList) {
    std::vector<LngstItem> items(in.size());
    std::vector<PromotWord> words(in.size());
    for (size_t i = 0; i < in.size(); i++) {
        words[i].item = &items[i];
        words[i].tag = in[i].tag;
        words[i].pause = in[i].pause;
        words[i].syllables = 1;
    }
    std::vector<PromotGroup> groups;
    for (auto [stg, last] : groupList)
        groups.push_back(PromotGroup{static_cast<int16_t>(stg), last, -1, 0, 0});
    groups.push_back(PromotGroup{});
    const int count = static_cast<int>(groupList.size());
    m.weightGroups(words, groups, count);
    m.setBreakStrengths(words, groups, count);
    std::vector<std::pair<int, int>> out;
    for (const PromotWord &w : words)
        out.emplace_back(w.mel, w.pause);
    return out;
}

TEST(EsPromot, GroupEndsTakeTheLevelAndPauseOfTheirStg) {
    test::ModuleHarness h("es-ES");
    EsPromotModule m(&h.reporter);
    using P = std::pair<int, int>;
    EXPECT_EQ(phrase(m, {{"NCocsf"}}, {{23, 0}}), (std::vector<P>{{5, 150}}));
    EXPECT_EQ(phrase(m, {{"NCocsf"}}, {{11, 0}}), (std::vector<P>{{6, 50}}));
    EXPECT_EQ(phrase(m, {{"NCocsf"}}, {{40, 0}}), (std::vector<P>{{3, 0}}));
    // Closed by the phrase end without a code.
    EXPECT_EQ(phrase(m, {{"NCocsf"}}, {{0, 0}}), (std::vector<P>{{6, 450}}));
    EXPECT_FALSE(h.trace.contains("Unexpected STG"));
    // Level -1 leaves the word to the strengths: its pause gives 4.
    EXPECT_EQ(phrase(m, {{"NCocsf"}}, {{57, 0}}), (std::vector<P>{{4, 350}}));
    EXPECT_TRUE(h.trace.contains("Unexpected STG: 57"));
}

TEST(EsPromot, BreakStrengthsOfTheWordsInsideGroups) {
    test::ModuleHarness h("es-ES");
    EsPromotModule m(&h.reporter);
    const std::vector<Word> words = {
        {"DACsf"},   // a determiner of the "DAC.." kind: a full word
        {"DDDsm"},   // another determiner leans on the next word
        {"SP", 200}, // a preposition before a pause: the pause comes first
        {"SP"},      // a preposition
        {"CC"},      // a conjunction
        {"NCocsf"},  // a noun
        {"F"},       // punctuation stays unset
        {""},        // no tag: unset
        {"VAeip3s"}, // the group's end
    };
    auto out = phrase(m, words, {{21, 8}});
    std::vector<int> strengths;
    for (auto [mel, pause] : out)
        strengths.push_back(mel);
    EXPECT_EQ(strengths, (std::vector<int>{2, 1, 4, 1, 1, 2, -1, -1, 5}));
}

} // namespace
