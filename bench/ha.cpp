// Hausa phrasing and phonemes-and-syllables rates: ha_promot and ha_phonsyl each over 100,000
// words, fed through the engine's scheduling with the items they make dropped as they leave.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/ha/ha_phonsyl.h"
#include "modules/ha/ha_promot.h"
#include "support/module_harness.h"
#include "support/phonsyl_items.h"
#include "support/phrasing_cases.h"

using namespace tessivane;

namespace {

// Words and transcriptions with long vowels, tones, geminates and clusters.
const char *const WORDS[][2] = {
    {"kaara", "ka:^ra'"}, {"yaro", "ja:ro'"}, {"gida", "gi`da'"},         {"abba", "abba"},
    {"amba", "amba`"},    {"tafi", "tafi'"},  {"makaranta", "makaranta"}, {"sannu", "sannu^"},
};
constexpr int COUNT = 100000;

void addVoicePhonemes(PhonemeList &list) {
    list.add("_", 0, 0, 0);
    for (const char *v : {"a", "e", "i", "o", "u", "aa", "ee", "ii", "oo", "uu"})
        list.add(v, 2, 0, 0);
    for (const char *c : {"b", "d", "f", "g", "j", "k", "r", "s", "t", "y"})
        list.add(c, 1, 1, 0);
    for (const char *c : {"m", "n"})
        list.add(c, 1, 5, 0);
    for (const char *m : {"'", "`", "^", "v", ":"})
        list.add(m, 3, 0, 0);
}

// ha_phonsyl: groups of eight words, each closed by a pause.
void PhonsylWords(benchmark::State &state) {
    PhonemeList list;
    addVoicePhonemes(list);
    for (auto _ : state) {
        test::ModuleHarness h;
        h.collect = false;
        h.phonemeList = &list;
        h.voiceAttribute("phonemes_alphabet");
        h.start<HaPhonsylModule>();
        for (int i = 0; i < COUNT; i++) {
            const char *const *w = WORDS[i % 8];
            h.feed(test::phonsylWord(TESSIVANE_UTF8, w[0], w[1]));
            if (i % 8 == 7) {
                auto sil = std::make_unique<SilItem>();
                sil->duration = 100;
                h.feed(std::move(sil));
            }
        }
        h.flush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
BENCHMARK(PhonsylWords)->Unit(benchmark::kMillisecond);

// ha_promot: sentences of eight words, each ended by a full stop.
void PromotWords(benchmark::State &state) {
    for (auto _ : state) {
        test::ModuleHarness h;
        h.collect = false;
        h.param("pause.level", "syntagma");
        h.param("bisectionWeight", "1");
        h.param("maxBreathGroupSyllables", "12");
        h.start<HaPromotModule>(test::phrasingTagTree);
        for (int i = 0; i < COUNT; i++) {
            const char *const *w = WORDS[i % 8];
            h.feed(test::phonsylWord(TESSIVANE_UTF8, w[0], w[1], "N"));
            if (i % 8 == 7)
                h.feed(test::phonsylWord(TESSIVANE_UTF8, ".", "", "F"));
        }
        h.flush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
BENCHMARK(PromotWords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
