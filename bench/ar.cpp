// Arabic cutter throughput, the transliteration's and the letter-to-sound rules' word rates,
// look-ups in an Arabic lexicon and the whole text chain to PHO items.
#include <benchmark/benchmark.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_setup.h"
#include "kernel/text/charset.h"
#include "modules/ar/ar_cutter.h"
#include "modules/ar/ar_trans.h"
#include "modules/ar/ar_transliterate.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexicon_store.h"
#include "support/ar_chain.h"
#include "support/cp1256_text.h"

using namespace tessivane;

namespace {

// Running Arabic text with marks, tatweel, numbers, a date, a time, chat words and punctuation.
const char *const PROSE =
    "كَتَبَ الوَلَدُ الدَرْسَ في المَدْرَسَةِ، ثُمَّ ذَهَبَ إلى البَيْتِ. وصل القطار في 12:30 سا "
    "يوم 1/2/2010 وكان فيه 1 000 000 راكب تقريبا (نعم!) mar7aba ya 7abibi، كيف الحال؟ "
    "ال5 من الشهر، 3,5 كيلو، السيـــارة رقم 2010م. U.S.A. و5 XIV - 5-6 ...\n";

void CutterProse(benchmark::State &state) {
    static const std::string prose = test::cp1256(PROSE);
    bench::cutProse<ArCutterModule>(state, prose.c_str(), "ar-SA", true, TESSIVANE_CP1256);
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

// The four passes over 100,000 words: chat words, vocalised and plain Arabic words.
void TransliterateWords(benchmark::State &state) {
    const char *const chat[] = {"mar7aba", "kitaab", "al-kitab", "su2al", "8amar", "madrasat-aN"};
    const char *const script[] = {"كَتَبَ", "الشَّمْس", "وَاَلْكِتَاب", "كتـــاب", "مدرسة", "لاَّ"};
    struct Word {
        std::string text;
        const char *kinds;
    };
    std::vector<Word> words;
    for (size_t i = 0; words.size() < 100000; i++) {
        words.push_back({test::cp1256(chat[i % std::size(chat)]), "_MC_"});
        words.push_back({test::cp1256(script[i % std::size(script)]), nullptr});
    }
    for (auto _ : state) {
        for (const Word &w : words) {
            std::optional<std::string> result;
            ar_transliterateWord(w.kinds, w.text.data(), w.text.size(), result, nullptr);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(TransliterateWords)->Unit(benchmark::kMillisecond);

// An Arabic word spelled from its index, one letter per base-22 digit, vocalised every other
// letter.
std::string arabicWord(size_t i) {
    static const char letters[] = "\xC7\xC8\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD3\xD4\xD5\xDA\xDD"
                                  "\xDE\xDF\xE1\xE3\xE4\xE5\xE6\xED";
    static const char marks[] = "\xF3\xF5\xF6\xFA";
    constexpr size_t n = sizeof letters - 1;
    std::string w;
    for (size_t k = i, at = 0;; k /= n, at++) {
        w += letters[k % n];
        if (at % 2 == 0)
            w += marks[(k / 3) % 4];
        if (k < n)
            break;
    }
    return w;
}

// 100,000 framed words (the start byte, the word, the end byte and two NULs) through the
// letter-to-sound driver, rules per byte recorded as the lexique does.
void LetterToSound(benchmark::State &state) {
    std::vector<std::string> words;
    for (size_t i = 0; i < 100000; i++)
        words.push_back("\x02" + arabicWord(i * 7919) + std::string("\x03\0\0", 3));
    std::vector<uint16_t> rules(64);
    for (auto _ : state) {
        for (std::string &w : words) {
            char *text = nullptr;
            size_t length = 0;
            ar_runTransScanner(w.data(), w.size() - 2, &text, &length, rules.data(), nullptr,
                               nullptr, 0, nullptr);
            benchmark::DoNotOptimize(text);
            delete[] text;
        }
    }
    state.counters["words/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * words.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(LetterToSound)->Unit(benchmark::kMillisecond);

// 100,000 look-ups (nine in ten present) in a lexicon of 100,000 Arabic words.
void LexiconLookUps(benchmark::State &state) {
    constexpr size_t entries = 100000, lookups = 100000;
    char name[] = "/tmp/tessivane-bench-ar-lexicon-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    const LexiconCodings *codings = &builtinLexiconCodings().codings();
    bool written = false;
    {
        LexiconStore writer(nullptr, nullptr);
        LexiconEntry entry;
        written = writer.open(name, "w+", codings, 131072);
        for (size_t i = 0; written && i < entries; i++) {
            const std::string key = arabicWord(i + 484);
            entry.clear();
            entry.setField(LEX_TRANSCRIPTIONS, "kitAb", 5);
            entry.setField(LEX_TAGS, "Nsanes.m", 8);
            written = writer.store(key.data(), key.size(), entry) == 0;
        }
        written = writer.close() == 0 && written;
    }
    LexiconStore store{nullptr, &charsetTable[TESSIVANE_CP1256 - 1]};
    if (!written || !store.open(name, "r", codings)) {
        unlink(name);
        state.SkipWithError("lexicon could not be built");
        return;
    }
    std::vector<std::string> queries;
    for (size_t i = 0; i < lookups; i++)
        queries.push_back(arabicWord((i * 7919) % entries + 484) + (i % 10 == 9 ? "\xC8\xC8" : ""));
    LexiconEntry entry;
    size_t found = 0;
    for (auto _ : state)
        for (const std::string &q : queries)
            found += store.lookup(q.data(), q.size(), entry);
    store.close();
    unlink(name);
    benchmark::DoNotOptimize(found);
    state.counters["lookups/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * lookups), benchmark::Counter::kIsRate);
}
BENCHMARK(LexiconLookUps)->Unit(benchmark::kMillisecond);

// The eleven text modules over 1 MB of undiacritised prose with numbers, a date and a time, over
// the seed lexicon and the tag models the build computes.
void ChainProse(benchmark::State &state) {
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "ar");
    if (lexicon.empty())
        return;
    const std::string models = std::string(TESSIVANE_BUILD_DIR) + "/voices-test/ar/";
    const std::string text = test::cp1256(
        bench::repeatProse("ذهب الولد إلى المدرسة في الساعة 12:30، ثم كتب الطالب الدرس في الدفتر. "
                           "وصل الوزير إلى المطار يوم 15/3/2016 مساء، وقال إن العمل سيبدأ غدا. "
                           "هل تعرف الطريق إلى الجامعة؟ في المدينة 120 مدرسة و 45 مستشفى.\n",
                           1u << 20));
    test::ArTextChain chain({lexicon, models + "ar_groups.ngram", models + "ar_trigrams.ngram",
                             std::string(TESSIVANE_SOURCE_DIR) + "/data/ar/phonemes.txt"});
    try {
        chain.start();
    } catch (int code) {
        state.SkipWithError(("the chain does not start: code " + std::to_string(code)).c_str());
        return;
    }
    bench::runChain(state, chain, text);
}
BENCHMARK(ChainProse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
