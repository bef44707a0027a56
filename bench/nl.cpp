// Dutch cutter throughput, letter-to-sound rate, lexicon look-ups, the lexique over prose and
// the whole text chain to phonemes.
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "bench_setup.h"
#include "engine/markup/plain_text.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/nl/nl_cutter.h"
#include "modules/nl/nl_lexique.h"
#include "modules/nl/nl_trans.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexicon_store.h"
#include "support/module_harness.h"
#include "support/nl_chain.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Running text with the usual sprinkling of numbers, amounts, dates, times, initials,
// abbreviations, apostrophe forms and an address.
const char *const PROSE =
    "De gemeenteraad heeft gisteren besloten de werkzaamheden aan de nieuwe brug voort te "
    "zetten. Volgens de gemeente beginnen de bouwwerkzaamheden in het voorjaar en duren ze "
    "ongeveer twee jaar. Op 25-12-2016 om 14:30 uur betaalde J. Jansen 1.250,50 euro voor "
    "zo\x92n 3,5 kg appels, d.w.z. een flink bedrag. Veel bewoners zijn blij met het plan; "
    "anderen vrezen lawaai en stof, enz. Het 5-jarig bestaan van de club in 's-Hertogenbosch "
    "wordt gevierd in de XIXe-eeuwse zaal van H&M. Zie www.tessivane.nl/nieuws voor meer. \n";

// The cutter module over 10 MB of Dutch prose per iteration, in the pieces plain text input is
// cut into; the items it makes are dropped as they leave.
void CutterProse(benchmark::State &state) {
    bench::cutProse<NlCutterModule>(state, PROSE, "nl-NL");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

// nl_runTransScanner over 100,000 framed word parts of running text, the transcription kept.
void TransWords(benchmark::State &state) {
    const char *const words[] = {
        "de",       "gemeenteraad", "heeft", "gisteren", "besloten", "werkzaamheden", "aan",
        "nieuwe",   "brug",         "voort", "te",       "zetten",   "volgens",       "beginnen",
        "voorjaar", "ongeveer",     "twee",  "kinderen", "wandelen", "organisatie"};
    std::vector<std::string> framed;
    for (const char *w : words) {
        std::string f = "\x02" + std::string(w) + "\x03";
        f.append(2, '\0');
        framed.push_back(f);
    }
    Reporter module(nullptr, "nl_lexique");
    constexpr int WORDS = 100000;
    std::string out;
    for (auto _ : state) {
        for (int i = 0; i < WORDS; i++) {
            std::string &f = framed[i % framed.size()];
            nl_runTransScanner(f.data(), f.size() - 2, &out, nullptr, nullptr, nullptr, nullptr, 0,
                               &module);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * WORDS));
}
BENCHMARK(TransWords)->Unit(benchmark::kMillisecond);

// Look-ups in the seed lexicon, the words of the prose (most of them absent) and its entries.
void LexiconLookups(benchmark::State &state) {
    test::ScratchDir dir;
    std::string path = bench::dataLexicon(state, dir, "nl");
    if (path.empty())
        return;
    LexiconStore store(nullptr, &charsetTable[TESSIVANE_CP1252 - 1]);
    if (!store.open(path.c_str(), "r", &builtinLexiconCodings().codings())) {
        state.SkipWithError("the lexicon does not open");
        return;
    }
    std::vector<std::string> keys = {"twee", "duizend", "honderd", "en", "tv", "euro"};
    for (const bench::CutWord &w : bench::cutterWords<NlCutterModule>(PROSE, "nl-NL"))
        if (!w.word.empty())
            keys.push_back(w.word);
    LexiconEntry entry;
    size_t found = 0;
    constexpr size_t LOOKUPS = 1000000;
    for (auto _ : state) {
        for (size_t i = 0; i < LOOKUPS; i++) {
            const std::string &k = keys[i % keys.size()];
            found += store.lookup(k.data(), k.size(), entry);
        }
    }
    benchmark::DoNotOptimize(found);
    store.close();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * LOOKUPS));
}
BENCHMARK(LexiconLookups)->Unit(benchmark::kMillisecond);

// The Dutch lexique over 100,000 words of prose per iteration: the cutter's words looked up in
// the seed lexicon, numbers read, the others cut, analysed and guessed.
void LexiqueProse(benchmark::State &state) {
    test::ScratchDir dir;
    std::string lexicon = bench::dataLexicon(state, dir, "nl");
    if (lexicon.empty())
        return;
    const std::vector<bench::CutWord> words = bench::cutterWords<NlCutterModule>(PROSE, "nl-NL");
    test::ModuleHarness h("nl-NL");
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "0");
    h.param("accentuation", "1");
    h.voiceAttribute("language");
    h.start<NlLexiqueModule>();
    bench::feedWords(state, h, words, 100000);
}
BENCHMARK(LexiqueProse)->Unit(benchmark::kMillisecond);

// The Dutch text chain from the cutter to the phonemes and syllables over 1 MB of prose per
// iteration, on one thread.
void ChainToPhonemes(benchmark::State &state) {
    test::ScratchDir dir;
    std::string lexicon = bench::dataLexicon(state, dir, "nl");
    if (lexicon.empty())
        return;
    test::ModuleHarness h("nl-NL");
    PhonemeList phonemes;
    test::startNlChain(h, TESSIVANE_SOURCE_DIR, lexicon, phonemes);
    bench::chainProse(state, h, PROSE);
}
BENCHMARK(ChainToPhonemes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
