// Wolof letter-to-sound, morphology and tag-guess rates, and the rate of the text chain from the
// cutter to the phonemes.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "kernel/core/reporter.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/wo/wo_lexique_data.h"
#include "modules/wo/wo_morph_scanner.h"
#include "modules/wo/wo_tag_scanner.h"
#include "modules/wo/wo_tags.h"
#include "modules/wo/wo_trans.h"
#include "support/test_util.h"
#include "support/wo_chain.h"

using namespace tessivane;

namespace {

const char *const WORDS[] = {"dakar", "baay",    "ñaari",    "jàng",     "dëkk",
                             "xam",   "xammi",   "ndakaaru", "jàngeelu", "guéye",
                             "bàax",  "waxtaan", "Bordeaux", "wolof",    "dem",
                             "yoon",  "lekk",    "ci",       "Ahmed",    "tubaab"};
constexpr int COUNT = 100000;

// The words each followed by the given terminators.
std::vector<std::string> framed(const std::string &before, const std::string &after) {
    std::vector<std::string> out;
    for (const char *w : WORDS)
        out.push_back(before + w + after);
    return out;
}

// wo_runTransScanner over 100,000 framed word parts without an origin marker, each with its
// rule record, the transcription freed.
void TransWords(benchmark::State &state) {
    std::vector<std::string> words = framed("\x02", std::string("\x03\0\0", 3));
    Reporter module(nullptr, "wo_lexique");
    uint16_t rules[64];
    for (auto _ : state) {
        for (int i = 0; i < COUNT; i++) {
            std::string &w = words[i % words.size()];
            char *text = nullptr;
            size_t size = 0;
            wo_runTransScanner(w.data(), w.size() - 2, &text, &size, rules, nullptr, nullptr, 0,
                               &module);
            benchmark::DoNotOptimize(text);
            delete[] text;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
BENCHMARK(TransWords)->Unit(benchmark::kMillisecond);

// wo_runMorphScanner over 100,000 words, each into a fresh list.
void MorphWords(benchmark::State &state) {
    std::vector<std::string> words = framed("", std::string("\n\0\0", 3));
    for (auto _ : state) {
        for (int i = 0; i < COUNT; i++) {
            std::string &w = words[i % words.size()];
            LexResultList list;
            list.table = wolofMorphRecords;
            wo_runMorphScanner(w.data(), w.size() - 3, list);
            benchmark::DoNotOptimize(list.results.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
BENCHMARK(MorphWords)->Unit(benchmark::kMillisecond);

// wo_runTagScanner over 100,000 words.
void TagWords(benchmark::State &state) {
    std::vector<std::string> words = framed("", std::string("\n\0\0", 3));
    static const TagSet wolof(wolofTagTree);
    std::string tags;
    for (auto _ : state) {
        for (int i = 0; i < COUNT; i++) {
            std::string &w = words[i % words.size()];
            size_t size = 0;
            wo_runTagScanner(w.data(), w.size() - 3, &tags, &size, &wolof, 0, nullptr);
            benchmark::DoNotOptimize(tags.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
BENCHMARK(TagWords)->Unit(benchmark::kMillisecond);

// Running Wolof text with numbers, times, dates, amounts, French names and punctuation.
const char *const PROSE =
    "Ci 12:30 la. A. Ndakaaru dem na. Sama xarit dafa dem Cees ci altine ji, ak ay xaleem. "
    "Jigéen ji jënd na ñaar mburu ci 500 FCFA, te góor gi lekk ceeb ak jën. Ndax dangay dem "
    "Tuubaa ëllëg? Déedéet, dinaa toog fi ba 14/07/2023. Lamin liggéey na ci Bordeaux 3 at; "
    "Aminata jàng na wolof ak farañse ci lekool bi. Waaw, nun ñépp dañu bëgg jàmm!\n";

// The chain of the test voice from wo_cutter to wo_phonsyl over 1 MB of prose per iteration,
// each module taking all that the one before made.
void ChainProse(benchmark::State &state) {
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "wo");
    if (lexicon.empty())
        return;
    const std::string text = bench::repeatProse(PROSE, 1u << 20);
    test::WoTextChain chain(lexicon, std::string(TESSIVANE_SOURCE_DIR) + "/data/wo/phonemes.txt");
    chain.start();
    size_t items = 0;
    for (auto _ : state) {
        items += chain.run(text).size();
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ChainProse)->Unit(benchmark::kMillisecond);

// The same chain as one chain of modules, each item passed on as it is made (as a voice runs
// it), so that only what is in flight is alive.
void ChainStreamed(benchmark::State &state) {
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "wo");
    if (lexicon.empty())
        return;
    test::ModuleHarness h("wo-SN");
    PhonemeList phonemes;
    bench::startTextChain<WoCutterModule, WoLexiqueModule, void, WoPromotModule, WoRewriteModule,
                          WoPhonsylModule>(
        h, "wo", lexicon, std::string(TESSIVANE_SOURCE_DIR) + "/data/wo/phonemes.txt", phonemes,
        true);
    bench::chainProse(state, h, PROSE, TESSIVANE_UTF8);
}
BENCHMARK(ChainStreamed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
