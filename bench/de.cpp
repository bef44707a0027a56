// German cutter throughput, two-level word analysis rate (mini files and the German data) and
// the whole German text chain to phonemes.
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "bench_setup.h"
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

void CutterProse(benchmark::State &state) {
    bench::cutProse<DeCutterModule>(state, PROSE, "de-DE");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

// Loads the eleven morphology files of a folder into twol, in the module's order.
void loadMorphology(TwoLevelMorphology &twol, const std::string &data,
                    const std::vector<std::string> &names) {
    auto file = [&](size_t i) { return data + names[i]; };
    twol.resetSymbols();
    twol.resetLexicon();
    twol.loadLexicon(file(0).c_str(), TwoLevelMorphology::CLASS_GRAPHEMIC, true);
    twol.loadGrammar(file(1).c_str());
    twol.buildGraphemicRules();
    twol.resetSymbols();
    twol.resetLexicon();
    twol.resetPhoneticSets();
    twol.loadLexicon(file(2).c_str(), TwoLevelMorphology::CLASS_PHONETIC, false);
    twol.loadGrammar(file(3).c_str());
    twol.addPhoneticSet(0);
    twol.loadLexicon(file(4).c_str(), TwoLevelMorphology::CLASS_PHONETIC, false);
    twol.loadGrammar(file(5).c_str());
    twol.addPhoneticSet(1);
    twol.loadLexicon(file(6).c_str(), TwoLevelMorphology::CLASS_FUNCTION, false);
    twol.loadLexicon(file(7).c_str(), TwoLevelMorphology::CLASS_MORPH, false);
    twol.loadLexicon(file(8).c_str(), TwoLevelMorphology::CLASS_MORPH, false);
    twol.loadLexicon(file(9).c_str(), TwoLevelMorphology::CLASS_CLUSTER, false);
    twol.loadGrammar(file(10).c_str());
    twol.buildEmptyTransitions();
    twol.buildFinalFlags();
}

void analyse(benchmark::State &state, TwoLevelMorphology &twol,
             const std::vector<std::string> &words) {
    constexpr int WORDS = 100000;
    char out[TwoLevelMorphology::OUTPUT_SIZE];
    for (auto _ : state) {
        for (int i = 0; i < WORDS; i++) {
            twol.analyseWord(words[static_cast<size_t>(i) % words.size()].c_str(), "", out);
            benchmark::DoNotOptimize(out[0]);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * WORDS));
}

// analyseWord over 100,000 words of the mini morphology files (function words, single stems,
// compounds through both phonetic sets, clusters).
void AnalyseWords(benchmark::State &state) {
    Reporter module(nullptr, "de_morph");
    TwoLevelMorphology twol(&module);
    loadMorphology(twol, std::string(TESSIVANE_SOURCE_DIR) + "/tests/data/de/twolevel/",
                   {"gtwol.lex", "gtwol.gram", "ptwol0.lex", "ptwol0.gram", "ptwol1.lex",
                    "ptwol1.gram", "func.lex", "morph.lex", "prop.lex", "clus.lex", "word.gram"});
    analyse(state, twol, {"der", "und", "haus", "haustor", "torhaus", "otto", "tor", "xyx"});
}
BENCHMARK(AnalyseWords)->Unit(benchmark::kMillisecond);

const std::vector<std::string> GERMAN_FILES = {
    "gtwol.lex", "gtwol.gram", "ptwol0.lex", "ptwol0.gram", "ptwol1.lex", "ptwol1.gram",
    "func.lex",  "morph.lex",  "prop.lex",   "clus.lex",    "word.gram"};

// analyseWord with the German language data over the words of running text: function words,
// inflected and compound forms, and words read through the clusters.
void AnalyseGermanWords(benchmark::State &state) {
    Reporter module(nullptr, "de_morph");
    TwoLevelMorphology twol(&module);
    loadMorphology(twol, std::string(TESSIVANE_SOURCE_DIR) + "/data/de/morph/", GERMAN_FILES);
    std::vector<std::string> words;
    std::string word;
    for (const char *p = PROSE;; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            c = static_cast<unsigned char>(c + 32);
        if ((c >= 'a' && c <= 'z') || c >= 0xDF) {
            word.push_back(static_cast<char>(c));
            continue;
        }
        if (!word.empty())
            words.push_back(word);
        word.clear();
        if (!c)
            break;
    }
    analyse(state, twol, words);
}
BENCHMARK(AnalyseGermanWords)->Unit(benchmark::kMillisecond);

class Quiet : public TessivaneTrace {
public:
    void output(TraceLevel, int, const char *, const void *, const char *, va_list) override {}
};

// The text voice has no signal modules: its PHO items end the chain, and nothing is written.
class NoSignal : public OutputSignal {
public:
    int writeSignal(const void *, int) override { return 0; }
};

// The whole German text chain (cutter, morphology over the German data, parser, prosody) to
// phonemes over 1 MB of prose per iteration.
void ChainToPhonemes(benchmark::State &state) {
    Quiet quiet;
    TessivaneLibrary::init(&quiet);
    {
        TessivaneEngine engine;
        const std::string voice =
            std::string(TESSIVANE_SOURCE_DIR) + "/tests/data/voices/de/voice-DE-text.xml";
        if (engine.loadVoice(voice.c_str()) != 0)
            state.SkipWithError("voice did not load");
        // The prose in UTF-8, as a host gives it.
        std::string utf8;
        for (const char *p = PROSE; *p; ++p) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == 0x80) {
                utf8 += "\xE2\x82\xAC";
            } else if (c >= 0x80) {
                utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
                utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                utf8.push_back(static_cast<char>(c));
            }
        }
        const std::string text = bench::repeatProse(utf8.c_str(), 1u << 20);
        for (auto _ : state) {
            bench::StringInput input(text);
            NoSignal output;
            engine.speak(input, output);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(text.size()));
    }
    TessivaneLibrary::terminate();
}
BENCHMARK(ChainToPhonemes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
