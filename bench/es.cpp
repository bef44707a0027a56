// Spanish cutter throughput, letter-to-sound and morphology scanner rates, the lexique's word
// rate and the rate of the text chain from the cutter to the phonemes.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "kernel/core/reporter.h"
#include "modules/es/es_cutter.h"
#include "modules/es/es_morph_scanner.h"
#include "modules/es/es_trans.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/es_chain.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Running text with the usual sprinkling of numbers, amounts, dates, times, initials, ordinals
// and addresses.
const char *const PROSE =
    "El Ayuntamiento aprob\xF3 ayer la reforma de la plaza mayor. Seg\xFAn fuentes municipales, "
    "las obras empezar\xE1n el 12-05-2017 a las 12:30 y costar\xE1n 10.000 \x80; el Sr. D. "
    "Jos\xE9 Garc\xED"
    "a, de la S.A. constructora, lo confirm\xF3 en www.ejemplo.es. \xBFQui\xE9n "
    "pagar\xE1 el 3,5 % restante? Los vecinos del 2\xBA piso, en la calle Alcal\xE1 n\xBA 21, "
    "dicen que no: \xA1ni hablar! La junta del siglo XXI se reunir\xE1 el 1\xBA de junio, etc. "
    "y votar\xE1 por 91 555 12 34 a la(s) 9.15 h. \n";

void CutterProse(benchmark::State &state) {
    bench::cutProse<EsCutterModule>(state, PROSE, "es-ES");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

// es_runTransScanner over 100,000 framed words of running text, the transcription kept.
void TransWords(benchmark::State &state) {
    const char *const words[] = {"el",       "ayuntamiento", "aprob\xF3", "ayer",  "la",
                                 "reforma",  "de",           "plaza",     "mayor", "seg\xFAn",
                                 "fuentes",  "municipales",  "chico",     "hoy",   "muy",
                                 "\xC1ngel", "cielo",        "guerra",    "llave", "ping\xFCino"};
    std::vector<std::string> framed;
    for (const char *w : words) {
        std::string f = "\x02" + std::string(w) + "\x03";
        f.append(2, '\0');
        framed.push_back(f);
    }
    Reporter module(nullptr, "es_lexique");
    constexpr int WORDS = 100000;
    std::string out;
    for (auto _ : state) {
        for (int i = 0; i < WORDS; i++) {
            const std::string &f = framed[i % framed.size()];
            es_runTransScanner(f.data(), f.size() - 2, &out, nullptr, nullptr, nullptr, nullptr, 0,
                               &module);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * WORDS));
}
BENCHMARK(TransWords)->Unit(benchmark::kMillisecond);

// es_runMorphScanner over 100,000 framed words of running text, the results list reused.
void MorphWords(benchmark::State &state) {
    const char *const words[] = {"el",     "maestro",   "cantaba",      "las",
                                 "casas",  "antirrobo", "ayuntamiento", "aprob\xF3",
                                 "ayer",   "reforma",   "de",           "plaza",
                                 "mayor",  "obras",     "empezar\xE1n", "vecinos",
                                 "anduve", "siguieron", "d\xE9nosla",   "soldar"};
    std::vector<std::string> framed;
    for (const char *w : words)
        framed.push_back(std::string(w) + std::string("\n\0\0", 3));
    Reporter module(nullptr, "es_lexique");
    LexResultList list;
    list.module = &module;
    list.table = esMorphRules;
    constexpr int WORDS = 100000;
    size_t results = 0;
    for (auto _ : state) {
        for (int i = 0; i < WORDS; i++) {
            std::string &f = framed[i % framed.size()];
            list.reset(10);
            es_runMorphScanner(f.data(), f.size() - 3, &list);
            results += list.results.size();
        }
        benchmark::DoNotOptimize(results);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * WORDS));
}
BENCHMARK(MorphWords)->Unit(benchmark::kMillisecond);

// es_lexique over 100,000 words of prose per iteration, as the cutter makes them: words of the
// seed lexicon, numbers read, the others guessed.
void LexiqueProse(benchmark::State &state) {
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "es");
    if (lexicon.empty())
        return;
    test::EsTextChain chain(lexicon, std::string(TESSIVANE_SOURCE_DIR) + "/data/es/phonemes.txt");
    chain.start();
    std::vector<std::unique_ptr<Item>> words = chain.cut(PROSE);
    size_t perProse = 0;
    for (const auto &item : words)
        perProse += item->type == ITEM_LNGST;
    constexpr size_t TOTAL = 100000;
    const std::string text = bench::repeatProse(PROSE, TOTAL / perProse * std::strlen(PROSE));
    size_t count = 0;
    test::ModuleHarness &h = chain.lexique;
    h.collect = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Item>> all = chain.cut(text);
        count = 0;
        for (const auto &item : all)
            count += item->type == ITEM_LNGST;
        state.ResumeTiming();
        for (auto &item : all)
            h.feed(std::move(item));
        h.flush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(LexiqueProse)->Unit(benchmark::kMillisecond);

// The chain of the test voice from the cutter to es_phonsyl over 1 MB of prose per iteration,
// each module taking all that the one before made.
void ChainProse(benchmark::State &state) {
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "es");
    if (lexicon.empty())
        return;
    const std::string text = bench::repeatProse(PROSE, 1u << 20);
    test::EsTextChain chain(lexicon, std::string(TESSIVANE_SOURCE_DIR) + "/data/es/phonemes.txt");
    chain.start();
    bench::runChain(state, chain, text);
}
BENCHMARK(ChainProse)->Unit(benchmark::kMillisecond);

// The same chain as one chain of modules, each item passed on as it is made (as a voice runs
// it), so that only what is in flight is alive; the items are dropped as they leave.
void ChainStreamed(benchmark::State &state) {
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "es");
    if (lexicon.empty())
        return;
    test::ModuleHarness h("es-ES");
    PhonemeList phonemes;
    phonemes.load(&h.reporter,
                  (std::string(TESSIVANE_SOURCE_DIR) + "/data/es/phonemes.txt").c_str());
    h.phonemeList = &phonemes;
    int line = 10;
    auto next = [&](const char *id) {
        h.config =
            h.voice->addModule(line++, id, "es", nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<EsCutterModule>();
    next("lexique");
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "1");
    h.param("accentuation", "0");
    h.start<EsLexiqueModule>();
    next("disambig");
    h.param("check", "0");
    h.param("multitrans", "0");
    h.start<EsDisambigModule>();
    next("syntagme");
    h.start<EsSyntagmeModule>();
    next("promot");
    h.param("pause.level", "syntagma");
    h.param("bisectionWeight", "0.5");
    h.param("maxBreathGroupSyllables", "20");
    h.start<EsPromotModule>();
    next("accent");
    h.voiceAttribute("phonemes_alphabet");
    h.start<EsAccentModule>();
    next("rewrite");
    h.param("multitrans", "0");
    h.param("profile", "");
    h.start<EsRewriteModule>().voiceChange(0);
    next("phonsyl");
    h.voiceAttribute("phonemes_alphabet");
    h.start<EsPhonsylModule>();
    bench::chainProse(state, h, PROSE);
}
BENCHMARK(ChainStreamed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
