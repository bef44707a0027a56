// German cutter throughput and two-level word analysis rate.
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "bench_cutter.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/de/de_cutter.h"
#include "modules/de/de_twolevel.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Running text with the usual sprinkling of numbers, amounts, dates, titles and units.
const char *const PROSE =
    "Der Vorstand hat gestern beschlossen, die Arbeiten an der neuen Br\xFC"
    "cke fortzusetzen. Nach "
    "Angaben der Stadt sollen die Bauarbeiten im kommenden Fr\xFChjahr beginnen und etwa zwei "
    "Jahre dauern. Am 24.12. kostet es um 12:30 Uhr 5,50\x80; Dr. Meier kauft 3,5 kg \xC4pfel. "
    "Viele Anwohner begr\xFC\xDF"
    "en das Vorhaben, andere f\xFCrchten L\xE4rm und Staub, usw. und so fort. Die "
    "Stra\xDF"
    "e Nr. 5 liegt 2 km entfernt, der Zug f\xE4hrt dort mit 120 km/h vorbei. \n";

// The cutter module over German prose.
void CutterProse(benchmark::State &state) {
    bench::cutProse<DeCutterModule>(state, PROSE, "de-DE");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

// analyseWord over 100,000 words of the mini morphology files (function words, single stems,
// compounds through both phonetic sets, clusters).
void AnalyseWords(benchmark::State &state) {
    const std::string data = std::string(TESSIVANE_SOURCE_DIR) + "/tests/data/de/twolevel/";
    Reporter module(nullptr, "de_morph");
    TwoLevelMorphology twol(&module);
    auto file = [&](const char *name) { return (data + name); };
    twol.resetSymbols();
    twol.resetLexicon();
    twol.loadLexicon(file("gtwol.lex").c_str(), TwoLevelMorphology::CLASS_GRAPHEMIC, true);
    twol.loadGrammar(file("gtwol.gram").c_str());
    twol.buildGraphemicRules();
    twol.resetSymbols();
    twol.resetLexicon();
    twol.resetPhoneticSets();
    twol.loadLexicon(file("ptwol0.lex").c_str(), TwoLevelMorphology::CLASS_PHONETIC, false);
    twol.loadGrammar(file("ptwol0.gram").c_str());
    twol.addPhoneticSet(0);
    twol.loadLexicon(file("ptwol1.lex").c_str(), TwoLevelMorphology::CLASS_PHONETIC, false);
    twol.loadGrammar(file("ptwol1.gram").c_str());
    twol.addPhoneticSet(1);
    twol.loadLexicon(file("func.lex").c_str(), TwoLevelMorphology::CLASS_FUNCTION, false);
    twol.loadLexicon(file("morph.lex").c_str(), TwoLevelMorphology::CLASS_MORPH, false);
    twol.loadLexicon(file("prop.lex").c_str(), TwoLevelMorphology::CLASS_MORPH, false);
    twol.loadLexicon(file("clus.lex").c_str(), TwoLevelMorphology::CLASS_CLUSTER, false);
    twol.loadGrammar(file("word.gram").c_str());
    twol.buildEmptyTransitions();
    twol.buildFinalFlags();
    const char *const words[] = {"der", "und", "haus", "haustor", "torhaus", "otto", "tor", "xyx"};
    constexpr int WORDS = 100000;
    char out[TwoLevelMorphology::OUTPUT_SIZE];
    for (auto _ : state) {
        for (int i = 0; i < WORDS; i++) {
            twol.analyseWord(words[i % 8], "", out);
            benchmark::DoNotOptimize(out[0]);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * WORDS));
}
BENCHMARK(AnalyseWords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
