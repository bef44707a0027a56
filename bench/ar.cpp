// Arabic cutter throughput and the transliteration's word rate.
#include <benchmark/benchmark.h>
#include <optional>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "modules/ar/ar_cutter.h"
#include "modules/ar/ar_transliterate.h"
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

} // namespace

BENCHMARK_MAIN();
