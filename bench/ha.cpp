// Hausa and Zarma rates: each cutter over 10 MB of prose, each transliteration and each
// letter-to-sound driver over 100,000 words, ha_promot and ha_phonsyl each over 100,000 words,
// and each language's whole text chain to PHO items over 1 MB of prose, fed through the engine's
// scheduling with the items they make dropped as they leave.
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "bench_setup.h"
#include "kernel/items/items.h"
#include "modules/dje/dje_cutter.h"
#include "modules/dje/dje_disambig.h"
#include "modules/dje/dje_lexique.h"
#include "modules/dje/dje_phonsyl.h"
#include "modules/dje/dje_promot.h"
#include "modules/dje/dje_rewrite.h"
#include "modules/dje/dje_tags.h"
#include "modules/dje/dje_trans.h"
#include "modules/dje/dje_transliterate.h"
#include "modules/ha/ha_cutter.h"
#include "modules/ha/ha_disambig.h"
#include "modules/ha/ha_lexique.h"
#include "modules/ha/ha_phonsyl.h"
#include "modules/ha/ha_promot.h"
#include "modules/ha/ha_rewrite.h"
#include "modules/ha/ha_tags.h"
#include "modules/ha/ha_trans.h"
#include "modules/ha/ha_transliterate.h"
#include "support/module_harness.h"
#include "support/phonsyl_items.h"
#include "support/phrasing_cases.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Words and transcriptions with long vowels, tones, geminates and clusters.
const char *const WORDS[][2] = {
    {"kaara", "ka:^ra'"}, {"yaro", "ja:ro'"}, {"gida", "gi`da'"},         {"abba", "abba"},
    {"amba", "amba`"},    {"tafi", "tafi'"},  {"makaranta", "makaranta"}, {"sannu", "sannu^"},
};
// Words per iteration in the benchmarks that count words. The loops that close a group after every
// eighth word rely on it being a multiple of eight: the last word, i = 99,999, gives i % 8 = 7, so
// the final group is closed before the flush.
constexpr int COUNT = 100000;

// Running Hausa and Zarma text with tones, hooked letters, numbers, a date, a time, initials, an
// address and punctuation.
const char *const HAUSA_PROSE = "Sannu da zuwa! Ina kwana? Ya yi kyau. \xC6\x98"
                                "asar Najeriya tana da mutane fiye da 200 000 000, kuma \xC9\x93"
                                "arayi ba su da yawa. Malam Musa ya zo ran 12/05/2016 da \xC6\x99"
                                "arfe 12:30, ya ba da N. 1.500,50 ga \xC9\x97"
                                "an'uwansa. Ka duba www.bbc.com/hausa, ko U.S.A. \xE2\x80\x9C"
                                "Zaman lafiya\xE2\x80\x9D ya fi zama \xC9\x97"
                                "an sarki. Ya tafi gidan Audu a X\xC2\xBA lokaci - sai gobe.\n";
// The literals are split after some hex escapes because an escape takes in all the hex digits that
// follow it. If "d\xC3\xA1" and "bu" were joined, the compiler would read \xA1b, which does not
// fit in a char. Keep such breaks when editing the text.
const char *const ZARMA_PROSE =
    "Ay kaa 31/12/2016 h\xC3\xA3\xC3\xA3r\xC3\xAC se. Ir b\xC3\xA0\xC3\xA0 ka ti "
    "Niyamey ko\xCC\x81y\xC9\xB2"
    "a, w\xC3\xB2 ga d\xC3\xA1"
    "bu 1 500 000 fran 12:30 ra. A.B. sinda ban! Ma\xC5\x8B"
    "go g\xC7\x8E"
    "a? Zarma\xE2\x80\x99 c\xC3\xA9 nda kaa wa\xCC\xB0 - yow.\n";

void HausaCutterProse(benchmark::State &state) {
    bench::cutProse<HaCutterModule>(state, HAUSA_PROSE, "ha-NG", true, TESSIVANE_UTF8);
}
BENCHMARK(HausaCutterProse)->Unit(benchmark::kMillisecond);

void ZarmaCutterProse(benchmark::State &state) {
    bench::cutProse<DjeCutterModule>(state, ZARMA_PROSE, "dje-NE", true, TESSIVANE_UTF8);
}
BENCHMARK(ZarmaCutterProse)->Unit(benchmark::kMillisecond);

using Transliterate = void (*)(const char *, const char *, size_t, std::optional<std::string> &,
                               const Reporter *);

// A transliteration over 100,000 words, taken in turn from words, about half of which change.
void transliterateWords(benchmark::State &state, Transliterate driver,
                        std::vector<std::string> words) {
    for (auto _ : state) {
        for (int i = 0; i < COUNT; i++) {
            // The index wraps round the list, so a list of ten words is gone through 10,000 times
            // per iteration. The list must not be empty, since the remainder would then divide by
            // zero.
            const std::string &w = words[i % words.size()];
            // A fresh optional for each word keeps one word's result from reaching the next call.
            // Making and freeing it is part of the measured time.
            std::optional<std::string> result;
            driver(nullptr, w.data(), w.size(), result, nullptr);
            // Nothing else reads the result, so this keeps the compiler from treating it as
            // unused.
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}

void HausaTransliterateWords(benchmark::State &state) {
    // Apostrophe spellings, a hooked letter and stacked marks are mixed with plain ASCII words:
    // \xC4\x81\xCC\x82 is an a with a macron followed by a combining circumflex.
    transliterateWords(state, ha_transliterateWord,
                       {"kaa", "Sannu", "'yaa'yaa", "b'ak'i", "\xC4\x81\xCC\x82", "gida",
                        "\xC9\x97"
                        "an",
                        "makaranta", "o\xCC\x81o\xCC\x80", "tafi"});
}
BENCHMARK(HausaTransliterateWords)->Unit(benchmark::kMillisecond);

void ZarmaTransliterateWords(benchmark::State &state) {
    // Marks come both precomposed, as in \xC7\xB9, a single code point for n with a grave accent,
    // and as a combining accent after a precomposed letter, as in \xC3\xA3\xCC\x80.
    transliterateWords(state, dje_transliterateWord,
                       {"h\xC3\xA3\xC3\xA3", "kaa", "\xC3\xA0\xC3\xA1", "Niyamey", "\xC7\xB9",
                        "borey", "\xC3\xA3\xCC\x80\xC3\xA3\xCC\x81", "hansi", "fu",
                        "\xC3\xA2\xC3\xA2"});
}
BENCHMARK(ZarmaTransliterateWords)->Unit(benchmark::kMillisecond);

// Words with tones and length marks, hooked letters, digraphs and, in Zarma, nasals.
const std::vector<const char *> HAUSA_WORDS = {
    "sannu",   "kwana",   "ƙasā",    "rìgā",  "'yar", "gida",     "makaranta", "ɓarawo",
    "shekara", "tsuntsu", "ɗan'uwa", "mutum", "kyáu", "Najeriya", "ruwa"};
// Like the Hausa list, this needs static storage: BENCHMARK_CAPTURE wraps its arguments in a
// lambda without captures, which reads the list by name when the benchmark runs.
const std::vector<const char *> ZARMA_WORDS = {"ay",  "hããrì", "bàà",   "Niyamey", "hansi",
                                               "nka", "ǹja",   "maŋgo", "zarma",   "kôy",
                                               "kaa", "wa̰",    "nyaa",  "dábu",    "ga"};

void TransWords(benchmark::State &state, bench::TransDriver driver,
                const std::vector<const char *> &list, const char *name) {
    bench::transWords(state, driver, list, name, COUNT);
}
// One function is registered twice and reported as TransWords/hausa and TransWords/zarma; only the
// driver, the word list and the name passed on differ.
BENCHMARK_CAPTURE(TransWords, hausa, &ha_runTransScanner, HAUSA_WORDS, "ha_lexique")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TransWords, zarma, &dje_runTransScanner, ZARMA_WORDS, "dje_lexique")
    ->Unit(benchmark::kMillisecond);

// The second argument groups the symbols: 0 for the pause, 2 for vowels, 1 for consonants, 3 for
// tone and length marks. All the symbols in the transcriptions of WORDS are listed, so a new
// symbol there needs an entry here; ka:^ra', for instance, uses k, a, :, ^, r and '.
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
    // Declared outside the loop because the harness of each iteration points at this one list,
    // which must outlive them all.
    PhonemeList list;
    addVoicePhonemes(list);
    for (auto _ : state) {
        // A new harness per iteration starts the module from a fresh state. Its start-up is
        // therefore timed too, spread over 100,000 words.
        test::ModuleHarness h;
        h.collect = false;
        h.phonemeList = &list;
        h.voiceAttribute("phonemes_alphabet");
        h.start<HaPhonsylModule>();
        for (int i = 0; i < COUNT; i++) {
            // The same index picks the word and places the pause, so all groups hold the same
            // eight words in the same order.
            const char *const *w = WORDS[i % 8];
            h.feed(test::phonsylWord(TESSIVANE_UTF8, w[0], w[1]));
            if (i % 8 == 7) {
                auto sil = std::make_unique<SilItem>();
                sil->duration = 100;
                h.feed(std::move(sil));
            }
        }
        // Flushing inside the iteration charges any work the module has put off to the words that
        // caused it.
        h.flush();
    }
    // Only words count as items; the 12,500 pauses fed between them add to the time but not to the
    // count.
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
        // The tag tree is handed over at the start because the words fed below carry tags: N for
        // each word and F for the full stop, which has an empty transcription.
        h.start<HaPromotModule>(test::phrasingTagTree);
        for (int i = 0; i < COUNT; i++) {
            const char *const *w = WORDS[i % 8];
            h.feed(test::phonsylWord(TESSIVANE_UTF8, w[0], w[1], "N"));
            if (i % 8 == 7)
                h.feed(test::phonsylWord(TESSIVANE_UTF8, ".", "", "F"));
        }
        h.flush();
    }
    // As above, the rate is per word: the 12,500 full stops are left out of the count.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * COUNT));
}
BENCHMARK(PromotWords)->Unit(benchmark::kMillisecond);

// The whole text chain of the test voices, the cutter to PHO items over the language's lexicon
// of data/ and phoneme list, as one chain of modules passing each item on as it is made.
template <class... Modules>
void chainStreamed(benchmark::State &state, const char *language, const char *tag,
                   const char *prose, const TagNode *tagTree) {
    // Declared before the harness, so it is destroyed after it and the lexicon's directory
    // outlasts the modules using it.
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, language);
    // An empty path means there is no lexicon to run on, so the benchmark ends before a chain is
    // built.
    if (lexicon.empty())
        return;
    test::ModuleHarness h(tag);
    PhonemeList phonemes;
    // The modules are started in the order of the template arguments. The phoneme path is built
    // from the language, so "ha" gives data/ha/phonemes.txt under the source directory.
    bench::startTransliteratedTextChain<Modules...>(h, language, lexicon,
                                                    std::string(TESSIVANE_SOURCE_DIR) + "/data/" +
                                                        language + "/phonemes.txt",
                                                    phonemes, false, tagTree);
    // The loop over state is left to chainProse, so compiling the lexicon and starting the modules
    // stay outside the measured time.
    bench::chainProse(state, h, prose, TESSIVANE_UTF8);
}

void HausaChainStreamed(benchmark::State &state) {
    // The order of the modules is the order in which text passes through them, from cutter to
    // syllables; swapping two changes what each one receives.
    chainStreamed<HaCutterModule, HaTransliterateModule, HaLexiqueModule, HaDisambigModule,
                  HaPromotModule, HaRewriteModule, HaPhonsylModule>(state, "ha", "ha-NG",
                                                                    HAUSA_PROSE, hausaTagTree);
}
BENCHMARK(HausaChainStreamed)->Unit(benchmark::kMillisecond);

void ZarmaChainStreamed(benchmark::State &state) {
    // The same seven steps as for Hausa. The language code, prose and tag tree must be changed
    // together with the modules.
    chainStreamed<DjeCutterModule, DjeTransliterateModule, DjeLexiqueModule, DjeDisambigModule,
                  DjePromotModule, DjeRewriteModule, DjePhonsylModule>(state, "dje", "dje-NE",
                                                                       ZARMA_PROSE, zarmaTagTree);
}
BENCHMARK(ZarmaChainStreamed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
