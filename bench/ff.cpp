// Fula and Swahili cutter rates over 10 MB of prose, their letter-to-sound rates over 100,000
// framed word parts, and each language's whole text chain to PHO items over 1 MB of prose.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "kernel/core/reporter.h"
#include "modules/ff/ff_cutter.h"
#include "modules/ff/ff_disambig.h"
#include "modules/ff/ff_lexique.h"
#include "modules/ff/ff_phonsyl.h"
#include "modules/ff/ff_promot.h"
#include "modules/ff/ff_rewrite.h"
#include "modules/ff/ff_tags.h"
#include "modules/ff/ff_trans.h"
#include "modules/sw/sw_cutter.h"
#include "modules/sw/sw_disambig.h"
#include "modules/sw/sw_lexique.h"
#include "modules/sw/sw_phonsyl.h"
#include "modules/sw/sw_promot.h"
#include "modules/sw/sw_rewrite.h"
#include "modules/sw/sw_tags.h"
#include "modules/sw/sw_trans.h"
#include "support/test_util.h"
#include "support/text_chain.h"

using namespace tessivane;

namespace {

constexpr int COUNT = 100000;

// Running Fula (UTF-8) and Swahili (cp1252) text with numbers, times, dates, initials,
// addresses and punctuation.
const char *const FULA_PROSE =
    "Mi yiɗi ɓe. Ɓe ngari hannde 10:30, ko e 05/13/2020 ɗum waɗi. A. Bah winndi l’ɓe e "
    "www.fulfulde.sn! Ko 1 000 000 mbuuɗi, 2e wakkati, XIVe teemedere. Pullo yahii Dakaar "
    "3 - 4 ñalnde; debbo oo wi’i: «Jaraama!» Ɗum ko 12 34 56 walla 9.30?\n";
// The bytes are cp1252: \x92 is the curly apostrophe and \xAA the feminine ordinal sign. A hex
// escape runs on through any hex digit that follows, so a digit or a letter from a to f placed
// right after one would change the character; split the literal there.
const char *const SWAHILI_PROSE =
    "Watu 2wa walikuja. Kesho saa 10:30 tutakwenda sokoni. A. B. Mwangi alinunua ng\x92ombe "
    "XIX kwa shilingi 6.420 tarehe 12/05/12, na 1\xAA siku ya mwezi. Simu: 0712 345678. "
    "Habari za asubuhi? Nzuri sana, asante! Tembelea www.habari.co.ke au andika kwa "
    "juma@posta.go.tz; vitabu 3vi, kilo 5kg.\n";

void FulaCutter(benchmark::State &state) {
    // The encoding has to match the bytes of the literal, here UTF-8 for letters such as ɗ and ɓ.
    bench::cutProse<FfCutterModule>(state, FULA_PROSE, "ff-SN", true, TESSIVANE_UTF8);
}
BENCHMARK(FulaCutter)->Unit(benchmark::kMillisecond);

void SwahiliCutter(benchmark::State &state) {
    // Unlike the Fula text this one is cp1252, so the two encodings cannot be swapped.
    bench::cutProse<SwCutterModule>(state, SWAHILI_PROSE, "sw-KE", true, TESSIVANE_CP1252);
}
BENCHMARK(SwahiliCutter)->Unit(benchmark::kMillisecond);

// The words are UTF-8, with both ñ (ñalnde) and ɲ (ɲaamde) among them, and one with a capital.
const std::vector<const char *> FULA_WORDS = {
    "mbaal",  "pullo",  "fulɓe",  "ɗemngal", "yiɗi",    "ngari",   "hannde",
    "debbo",  "gorko",  "ñalnde", "Dakaar",  "jaraama", "wakkati", "teemedere",
    "ɲaamde", "tyeddu", "ŋoral",  "koɗo",    "mbuuɗi",  "winndi"};
// Plain ASCII, so these read the same in cp1252 and in UTF-8. The pair "ng'ombe" and "ngombe"
// differs only in the apostrophe.
const std::vector<const char *> SWAHILI_WORDS = {
    "watu",   "walikuja",   "kesho",   "ng'ombe", "ngombe",  "njia",    "nyumba",
    "shule",  "thelathini", "khabari", "ghali",   "chakula", "dhahabu", "saa",
    "mwangi", "habari",     "asubuhi", "nzuri",   "asante",  "tembelea"};

// One body for both languages: the scanner, its words and the module name come from the captures
// below.
void TransWords(benchmark::State &state, bench::TransDriver driver,
                const std::vector<const char *> &list, const char *name) {
    bench::transWords(state, driver, list, name, COUNT);
}
// The capture name becomes part of the benchmark's name, TransWords/fula, so that a filter can run
// one language alone.
BENCHMARK_CAPTURE(TransWords, fula, &ff_runTransScanner, FULA_WORDS, "ff_lexique")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TransWords, swahili, &sw_runTransScanner, SWAHILI_WORDS, "sw_lexique")
    ->Unit(benchmark::kMillisecond);

// The language's text chain, over its lexicon of data/ and phoneme list, run over 1 MB of its
// prose.
template <class Start>
void ChainProse(benchmark::State &state, const char *language, const char *tag, int encoding,
                const char *prose, Start start) {
    // Declared first and so destroyed last, after the chain that works from the lexicon path
    // obtained with it.
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, language);
    // An empty path ends the run before a chain is built or anything is timed.
    if (lexicon.empty())
        return;
    // The target is 1,048,576 bytes. The rate below uses text.size(), so it holds whatever length
    // the repetition really gives.
    const std::string text = bench::repeatProse(prose, 1u << 20);
    test::TextChain chain(tag, encoding, lexicon,
                          std::string(TESSIVANE_SOURCE_DIR) + "/data/" + language + "/phonemes.txt",
                          false);
    // The module types differ between languages, so the caller passes a function that starts them.
    // It has to run before the first chain.run.
    start(chain);
    size_t items = 0;
    for (auto _ : state) {
        // The sum over the passes serves only to give the compiler a result that depends on the
        // output; it is not reported.
        items += chain.run(text).size();
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void FulaChain(benchmark::State &state) {
    // "ff" selects the lexicon and the directory under data/, while "ff-SN" is the tag the chain
    // itself is given.
    ChainProse(state, "ff", "ff-SN", TESSIVANE_UTF8, FULA_PROSE, [](test::TextChain &c) {
        // The modules are listed in the order the text goes through them, from the cutter to
        // phonsyl, followed by the tag tree of the same language.
        c.start<FfCutterModule, FfLexiqueModule, FfDisambigModule, FfPromotModule, FfRewriteModule,
                FfPhonsylModule>(fulaTagTree);
    });
}
BENCHMARK(FulaChain)->Unit(benchmark::kMillisecond);

void SwahiliChain(benchmark::State &state) {
    // The directory, tag, encoding, prose, modules and tag tree all belong to one language and
    // have to be changed together.
    ChainProse(state, "sw", "sw-KE", TESSIVANE_CP1252, SWAHILI_PROSE, [](test::TextChain &c) {
        c.start<SwCutterModule, SwLexiqueModule, SwDisambigModule, SwPromotModule, SwRewriteModule,
                SwPhonsylModule>(swahiliTagTree);
    });
}
BENCHMARK(SwahiliChain)->Unit(benchmark::kMillisecond);

// The same chains as one chain of modules, each item passed on as it is made (as a voice runs
// it), so that only what is in flight is alive.
void FulaChainStreamed(benchmark::State &state) {
    // Outlives the harness below, being declared before it.
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "ff");
    if (lexicon.empty())
        return;
    test::ModuleHarness h("ff-SN");
    PhonemeList phonemes;
    // Sets up the modules on the one harness with the same lexicon, phoneme file and tag tree as
    // FulaChain, so the two rates compare ways of running and not different data.
    bench::startTextChain<FfCutterModule, FfLexiqueModule, FfDisambigModule, FfPromotModule,
                          FfRewriteModule, FfPhonsylModule>(
        h, "ff", lexicon, std::string(TESSIVANE_SOURCE_DIR) + "/data/ff/phonemes.txt", phonemes,
        false, fulaTagTree);
    // The prose is passed unrepeated, with its encoding; chainProse drives the harness that was
    // started just above.
    bench::chainProse(state, h, FULA_PROSE, TESSIVANE_UTF8);
}
BENCHMARK(FulaChainStreamed)->Unit(benchmark::kMillisecond);

void SwahiliChainStreamed(benchmark::State &state) {
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "sw");
    // As in the other chains, no lexicon means no measurement.
    if (lexicon.empty())
        return;
    test::ModuleHarness h("sw-KE");
    PhonemeList phonemes;
    // The same six stages as SwahiliChain, in the same order.
    bench::startTextChain<SwCutterModule, SwLexiqueModule, SwDisambigModule, SwPromotModule,
                          SwRewriteModule, SwPhonsylModule>(
        h, "sw", lexicon, std::string(TESSIVANE_SOURCE_DIR) + "/data/sw/phonemes.txt", phonemes,
        false, swahiliTagTree);
    bench::chainProse(state, h, SWAHILI_PROSE, TESSIVANE_CP1252);
}
BENCHMARK(SwahiliChainStreamed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
