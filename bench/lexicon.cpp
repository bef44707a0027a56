// Look-up speed of a compressed lexicon of 200,000 entries: 100,000 words looked up (nine in ten
// present), and the cost of coding a key alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/text/charset.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexicon_store.h"

namespace {

using namespace tessivane;

constexpr size_t kEntries = 200000;
constexpr size_t kLookups = 100000;

// French-looking words of two to five syllables, distinct by construction (the index is spelled
// in its syllables).
std::string wordOf(size_t i) {
    static const char *syllables[] = {"ba",  "che", "di",  "fon", "gue", "la",  "mé", "ni",
                                      "po",  "ru",  "sa",  "tè",  "vi",  "zon", "qu", "an",
                                      "ter", "lle", "men", "eau", "rai", "oi",  "ch", "tion"};
    std::string w;
    for (size_t n = i;; n /= 24) {
        w += syllables[n % 24];
        if (n < 24)
            break;
    }
    if (w.size() < 5)
        w += "re";
    return w;
}

struct Lexicon {
    std::string path;
    LexiconStore store{nullptr, &charsetTable[10]};
    std::vector<std::string> queries;
    bool ok = false;

    Lexicon() {
        char name[] = "/tmp/tessivane-bench-lexicon-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        path = name;
        const LexiconCodings *codings = &builtinLexiconCodings().codings();
        {
            LexiconStore writer(nullptr, nullptr);
            if (!writer.open(path.c_str(), "w+", codings, 262144))
                return;
            LexiconEntry entry;
            for (size_t i = 0; i < kEntries; i++) {
                std::string word = wordOf(i);
                std::string transcription = word.substr(0, word.size() - 1) + ";" + word;
                entry.clear();
                entry.setField(LEX_TRANSCRIPTIONS, transcription.data(), transcription.size());
                entry.setField(LEX_TAGS, i % 3 ? "NCms;Vmip3s" : "Afms", i % 3 ? 11 : 4);
                entry.setField(LEX_LEMMAS, word.data(), word.size());
                if (writer.store(word.data(), word.size(), entry) != 0)
                    return;
            }
            if (writer.close() != 0)
                return;
        }
        if (!store.open(path.c_str(), "r", codings))
            return;
        std::mt19937 random(5);
        for (size_t i = 0; i < kLookups; i++)
            queries.push_back(i % 10 == 9 ? wordOf(random() % kEntries) + "x"
                                          : wordOf(random() % kEntries));
        ok = true;
    }
    ~Lexicon() {
        store.close();
        unlink(path.c_str());
    }
};

Lexicon &lexicon() {
    static Lexicon l;
    return l;
}

void lookUpWords(benchmark::State &state) {
    Lexicon &l = lexicon();
    if (!l.ok) {
        state.SkipWithError("lexicon could not be built");
        return;
    }
    LexiconEntry entry;
    size_t found = 0;
    for (auto _ : state) {
        for (const std::string &q : l.queries)
            found += l.store.lookup(q.data(), q.size(), entry);
        benchmark::DoNotOptimize(entry);
    }
    if (found != state.iterations() * (kLookups - kLookups / 10))
        state.SkipWithError("a word was not found");
    state.counters["lookups/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kLookups), benchmark::Counter::kIsRate);
}

void codeKeys(benchmark::State &state) {
    Lexicon &l = lexicon();
    std::vector<uint8_t> coded;
    for (auto _ : state) {
        for (const std::string &q : l.queries)
            l.store.codeKey(q.data(), q.size(), coded);
        benchmark::DoNotOptimize(coded);
    }
    state.counters["keys/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kLookups), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(lookUpWords)->Unit(benchmark::kMillisecond);
BENCHMARK(codeKeys)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
