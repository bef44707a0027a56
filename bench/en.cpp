// English cutter throughput, and the letter-to-sound rules' words a second.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <fstream>

#include <tessivane/io.h>

#include "bench_setup.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/en/en_cut_scanner.h"
#include "modules/en/en_cutter.h"
#include "modules/en/en_lexicon_source.h"
#include "modules/en/en_parser.h"
#include "modules/en/en_ppp.h"
#include "modules/en/en_prosody.h"
#include "modules/en/en_rules_source.h"
#include "modules/en/en_syllables.h"
#include "modules/en/en_tagger.h"
#include "modules/en/en_trans_rules.h"
#include "modules/en/en_transcri.h"
#include "modules/polyglot/scanner_driver.h"
#include "support/module_harness.h"

TESSIVANE_SCANNER(en_cut_yy, tessivane::EnCutState *)

using namespace tessivane;

namespace {

// Ordinary prose with the occasional title, amount, unit, time and date the cutter reads out.
const char *const PROSE =
    "The morning train left the station on time, and most of the passengers settled into "
    "their seats with a newspaper or a book. Dr. Smith paid $5.25 for 2.5 kg of apples at 10 "
    "pm on 25/12/2003. Nobody in the carriage noticed the rain that had begun to fall over the "
    "fields, nor the river swollen by a week of storms; they were thinking of work, of the "
    "people they would meet, and of the long evening that waited for them at home. \n";

void CutterProse(benchmark::State &state) {
    bench::cutProse<EnCutterModule>(state, PROSE, "en-GB");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

void CutScannerProse(benchmark::State &state) {
    bench::cutScannerProse(state, PROSE, [](CutterToken *ring, char *buffer, size_t n) {
        EnCutState s{};
        s.context = {nullptr, ring, 0, 0, nullptr, &charsetTable[TESSIVANE_CP1252 - 1]};
        s.voiceCountry = 826;
        s.end = buffer + n;
        runCutScanner<en_cut_yy_traits>(&s, buffer, n + 2, nullptr);
        return s.context.count;
    });
}
BENCHMARK(CutScannerProse)->Unit(benchmark::kMillisecond);

// The words of the prose as the rules take them: a blank, the lower-case letters, a blank.
std::vector<std::string> proseWords() {
    std::vector<std::string> words;
    std::string word;
    for (const char *p = PROSE;; p++) {
        if (std::isalpha(static_cast<unsigned char>(*p))) {
            word += char(std::tolower(static_cast<unsigned char>(*p)));
        } else {
            if (!word.empty())
                words.push_back(" " + word + " ");
            word.clear();
            if (!*p)
                return words;
        }
    }
}

// Every word of the prose through a rules source (one lattice a word, then the schwa, syllable
// and stress passes): the test voices' rules, or the trained rules of the full voices.
void rulesWords(benchmark::State &state, const char *source) {
    std::string path = "/tmp/tessivane_bench_en_rules_" + std::to_string(getpid());
    std::string error;
    if (!compileTransRulesSource(source, path.c_str(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    acquirePhoneTables(nullptr);
    {
        TransRules rules(nullptr);
        loadTransRules(nullptr, rules, path.c_str());
        const std::vector<std::string> words = proseWords();
        char out[768];
        for (auto _ : state)
            for (const std::string &word : words)
                benchmark::DoNotOptimize(transcribeByRules(nullptr, rules, word.c_str(), nullptr,
                                                           out, out + sizeof out));
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words.size()));
    }
    releasePhoneTables();
    std::remove(path.c_str());
}
void RulesWords(benchmark::State &state) {
    rulesWords(state, TESSIVANE_SOURCE_DIR "/data/en/en_test_rules.txt");
}
BENCHMARK(RulesWords)->Unit(benchmark::kMillisecond);
void TrainedRulesWords(benchmark::State &state) {
    rulesWords(state, TESSIVANE_SOURCE_DIR "/data/en/en_rules.txt");
}
BENCHMARK(TrainedRulesWords)->Unit(benchmark::kMillisecond);

// The whole English chain, cutter to en_ppp, over 1 MB of the prose per iteration with the test
// rules, the seed lexicon, the English phoneme list and a duration file of one group per phone
// code; the phones are dropped as they leave.
void ChainProse(benchmark::State &state) {
    const std::string base = "/tmp/tessivane_bench_en_chain_" + std::to_string(getpid());
    const std::string rules = base + ".rules", lexicon = base + ".lex", durations = base + ".dur";
    std::string error;
    if (!compileTransRulesSource(TESSIVANE_SOURCE_DIR "/data/en/en_test_rules.txt", rules.c_str(),
                                 &error) ||
        !compileEnLexiconSource(TESSIVANE_SOURCE_DIR "/data/en/en_lexicon.txt", lexicon.c_str(),
                                "en-test-rules-1", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        std::ofstream file(durations);
        file << ":start products_model_durations\n:number_of_derived_phonetic_parameters 21\n";
        for (int group :
             {1, 2, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 25, 26, 27, 28, 29})
            file << group << " 1 1 1 1 1 1 final stressed a onset other other "
                 << (group >= 26 ? "4.3820" : "3.9120") << " 5\n";
        file << ":end\n";
    }
    {
        PhonemeList phonemes;
        test::ModuleHarness h("en-GB");
        phonemes.load(&h.reporter, TESSIVANE_SOURCE_DIR "/data/en/phonemes.txt");
        h.phonemeList = &phonemes;
        h.param("deaccentuate", "0");
        h.param("check", "0");
        h.param("pause.level", "syntagma");
        h.voiceAttribute("language");
        h.voiceAttribute("gender");
        h.voiceAttribute("phonemes_alphabet");
        h.file("lexiconFile", lexicon.c_str());
        h.file("transRules", rules.c_str());
        h.file("durationFile", durations.c_str());
        h.start<EnCutterModule>();
        h.start<EnTaggerModule>();
        h.start<EnParserModule>();
        h.start<EnTranscriModule>();
        h.start<EnProsodyModule>();
        h.start<EnPppModule>();
        bench::chainProse(state, h, PROSE);
    }
    for (const std::string &path : {rules, lexicon, durations})
        std::remove(path.c_str());
}
BENCHMARK(ChainProse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
