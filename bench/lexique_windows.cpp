// The disambiguation, syntagme and promot bases over sentences of 1,000 and 10,000 words
// without punctuation: the words per second stay flat as the sentence grows, since the first
// two hold a window of 50 words and promot phrases each breath group once.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/promot.h"
#include "modules/polyglot/syntagme.h"
#include "support/module_harness.h"
#include "support/zz_language.h"

namespace {

using namespace tessivane;

constexpr int FRENCH = 33;
// The table starts at zero while the encoding numbers start at one, hence the subtraction.
const Charset *utf8() {
    return &charsetTable[TESSIVANE_UTF8 - 1];
}

// Four passes (reach 8, lag 7), each narrowing one noun reading away.
class BenchDisambig : public DisambigModule {
public:
    explicit BenchDisambig(const Reporter *owner)
        : DisambigModule(owner, test::ZZ_LANGUAGE_CODE, TESSIVANE_UTF8, utf8()) {
        tagSet = TagSet(test::zzTagTree);
    }
    const char *rulesStamp() const override { return "Mon May 22 16:21:27 2017"; }
    // This span and the others below view static arrays, so they stay valid for as long as the
    // program runs.
    std::span<const int32_t> kindMasks() const override { return masks; }
    std::span<const SubRuleRef> subRuleRefs() const override { return {}; }
    std::span<const char *const> testStrings() const override { return strings; }
    std::span<const ConditionTest> conditionBlocks() const override { return tests; }
    std::span<const DisambigAction> actionTable() const override { return actions; }
    int32_t passCount() const override { return 4; }
    const PassInfo &passInfo() const override { return info; }
    std::span<const int32_t> passFirstEntry() const override { return heads; }
    std::span<const ExecEntry> execEntries() const override { return exec; }
    // With no questions declared, answerQuestions has nothing to write and leaves the output bytes
    // alone.
    int32_t questionCount() const override { return 0; }
    void answerQuestions(const char *, size_t, uint8_t *) override {}

private:
    static constexpr int32_t masks[] = {0};
    // Other tables refer to these by position, so the order matters: the 6 in the condition test
    // is VCnn, and the noun tags sit at 2 to 5. Position 0 is a null filler.
    static constexpr const char *strings[] = {nullptr,  "F",      "NCtesm", "NCtesf",
                                              "NCtcsm", "NCtcsf", "VCnn"};
    // The next word is not a verb.
    static constexpr ConditionTest tests[] = {{uint32_t{CTEST_TAGS} | uint32_t{COND_NEGATE} |
                                                   uint32_t{ANCHOR_AFTER} << COND_ANCHOR_SHIFT |
                                                   1u << COND_MIN_SHIFT,
                                               6}};
    // One row for each pass. The first field runs from 2 to 5, in step with the positions of the
    // four noun tags in strings.
    static constexpr DisambigAction actions[] = {
        {2, 1, 0, 1}, {3, 1, 0, 2}, {4, 1, 0, 3}, {5, 1, 0, 4}};
    static constexpr PassInfo info = {8, 7};
    // Index in exec of each pass's EXEC_PASS entry. Every pass takes three entries, so pass p
    // starts at 3 * p; adding or resizing a pass means changing this, exec and passCount together.
    static constexpr int32_t heads[] = {0, 3, 6, 9};
    // Each entry opens with its own index, and the third field of an EXEC_ACTIONS entry is the row
    // of actions. Pass 2, for example, starts at heads[2] = 6, and entry 7 names row 2, the one
    // for string 4, NCtcsm.
    static constexpr ExecEntry exec[] = {
        {0, EXEC_PASS, -1, 0}, {1, EXEC_ACTIONS, 0, 1},  {2, EXEC_END, 0, 0},
        {3, EXEC_PASS, -1, 0}, {4, EXEC_ACTIONS, 1, 1},  {5, EXEC_END, 0, 0},
        {6, EXEC_PASS, -1, 0}, {7, EXEC_ACTIONS, 2, 1},  {8, EXEC_END, 0, 0},
        {9, EXEC_PASS, -1, 0}, {10, EXEC_ACTIONS, 3, 1}, {11, EXEC_END, 0, 0},
    };
};

// A chunk ends after every word of more than one syllable.
class BenchSyntagme : public SyntagmeModule {
public:
    explicit BenchSyntagme(const Reporter *owner)
        : SyntagmeModule(owner, test::ZZ_LANGUAGE_CODE, TESSIVANE_UTF8, utf8()) {
        tagSet = TagSet(test::zzTagTree);
        alphabet = PhonemeAlphabet(FRENCH);
    }
    const char *rulesStamp() const override { return "Mon May 22 16:22:44 2017"; }
    std::span<const SyntagmeResult> actionTable() const override { return results; }
    std::span<const int32_t> kindMasks() const override { return masks; }
    std::span<const SyllableTest> subTests() const override { return syllables; }
    std::span<const char *const> wordLists() const override { return lists; }
    std::span<const SyntagmeNode> ruleTable() const override { return nodes; }

private:
    // The 150 is the same number runSentence puts on the STG marks it feeds to promot.
    static constexpr SyntagmeResult results[] = {{0, 0, 150}};
    static constexpr int32_t masks[] = {0};
    static constexpr SyllableTest syllables[] = {{'>', 1}};
    static constexpr const char *lists[] = {nullptr};
    // Node 0 applies syllables[0], more than one syllable, and leads to node 1 when it holds; node
    // 1 gives results[0]. So "papa" reaches the result, while "pa" fails at node 0, where -1
    // offers no other branch, and gets none.
    static constexpr SyntagmeNode nodes[] = {{{STEST_SYLLABLES, 0}, 1, -1, -1, -1},
                                             {{STEST_RESULT, 0}, -1, -1, -1, 1}};
};

// Every group-final word gets level 1; breath groups over the maximum are bisected.
class BenchPromot : public PromotModule {
public:
    explicit BenchPromot(const Reporter *owner)
        : PromotModule(owner, test::ZZ_LANGUAGE_CODE, TESSIVANE_UTF8, utf8()) {
        tagSet = TagSet(test::zzTagTree);
        alphabet = PhonemeAlphabet(FRENCH);
    }
    const char *punctuationTag() const override { return "F"; }
    // Sums the syllables of each group and of the whole breath group, marks the last word of each
    // group, then has the base split the breath group until it fits the maximum.
    void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                      int count) override {
        int from = 0;
        // Leading entries without an item belong to no group's sum. The bound stops the scan when
        // no entry has one.
        while (from < static_cast<int>(words.size()) && !words[from].item)
            from++;
        for (int g = 0; g < count; g++) {
            // lastWord is inclusive and groups follow each other without gaps, so the next one
            // starts at lastWord + 1.
            for (int i = from; i <= groups[g].lastWord; i++)
                groups[g].syllables += words[i].syllables;
            from = groups[g].lastWord + 1;
            breathGroupSyllables() += groups[g].syllables;
            words[groups[g].lastWord].mel = 1;
        }
        // The loop ends only because bisecting lowers the total or the groups already fit. At four
        // syllables a group ("pa pa papa") and the maximum of 7 set in runSentence, two groups
        // make 8 and already call for a split.
        while (breathGroupSyllables() > maxBreathGroupSyllables())
            bisectBreathGroup(count);
    }
    void setBreakStrengths(std::vector<PromotWord> &, std::vector<PromotGroup> &, int) override {}
};

// Makes word i of the sentence. Every third word, i = 2, 5, 8, is the two-syllable one, which is
// where BenchSyntagme ends a chunk and runSentence puts its STG marks. The tag offers all four
// noun readings that the BenchDisambig passes work on.
std::unique_ptr<LngstItem> word(size_t i) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_UTF8;
    w->word = i % 3 == 2 ? "papa" : "pa";
    w->tag = "NCtesm/NCtesf/NCtcsm/NCtcsf/F";
    w->xsc = i % 3 == 2 ? "PAPA" : "PA";
    return w;
}

// Feeds one sentence of n words to a fresh module M per iteration; stg adds the group marks that
// promot expects from upstream.
template <class M> void runSentence(benchmark::State &state, bool stg) {
    const size_t n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        // Harness and module are built inside the timed loop, so their setup is part of the
        // measured time; it weighs less per word at 10,000 words than at 1,000.
        test::ModuleHarness h;
        h.param("check", "0");
        h.param("multitrans", "1");
        h.param("pause.level", "syntagma");
        h.param("bisectionWeight", "0.5");
        h.param("maxBreathGroupSyllables", "7");
        h.start<M>();
        for (size_t i = 0; i < n; i++) {
            h.feed(word(i));
            // The mark follows the word it closes. For 1,000 words the last index, 999, is a
            // multiple of 3, so the final word has no mark of its own and is closed only by the
            // end of the sentence.
            if (stg && i % 3 == 2) {
                auto s = std::make_unique<SgmItem>();
                s->code = SGM_STG;
                s->number = 150;
                h.feed(std::move(s));
            }
        }
        // The single PHR mark comes after all n words, which makes them one sentence whatever its
        // length.
        auto end = std::make_unique<SgmItem>();
        end->code = SGM_PHR;
        h.feed(std::move(end));
        benchmark::DoNotOptimize(h.output.size());
    }
    // Only words count as items, not the STG and PHR marks, so the rates at both lengths compare
    // directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void disambigSentence(benchmark::State &state) {
    runSentence<BenchDisambig>(state, false);
}
void syntagmeSentence(benchmark::State &state) {
    runSentence<BenchSyntagme>(state, false);
}
// The only one of the three to be fed STG marks; syntagme finds its chunk ends by its own rules.
void promotSentence(benchmark::State &state) {
    runSentence<BenchPromot>(state, true);
}

} // namespace

// Each Arg reaches runSentence as state.range(0), the number of words.
BENCHMARK(disambigSentence)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(syntagmeSentence)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(promotSentence)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
