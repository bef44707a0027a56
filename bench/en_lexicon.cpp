// Look-ups in the English lexicon: a lexicon of 100,000 made-up words compiled from a source
// written at start, then words looked up (nine in ten present), decoded into one reused entry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "modules/en/en_lexicon.h"
#include "modules/en/en_lexicon_source.h"

using namespace tessivane;

namespace {

// Both the number of lines written and the range the queries draw from, so a query without the
// added x names a word that was written.
constexpr size_t WORDS = 100000;

// The index spelled in English-looking syllables: distinct by construction.
std::string wordOf(size_t i) {
    // Holds 24 entries, the base used by the loop below; a change in their number must be made
    // there too.
    static const char *syllables[] = {"ba",  "ker", "di",  "fon",  "gle", "la",  "me",  "ni",
                                      "po",  "rut", "sa",  "ton",  "vi",  "zen", "qua", "an",
                                      "ter", "ly",  "men", "ough", "rai", "oy",  "ch",  "tion"};
    std::string w;
    // Writes i in base 24, lowest digit first: 30 is 6 and then 1, giving "meker". Indexes below
    // WORDS need at most four syllables.
    for (size_t n = i;; n /= 24) {
        w += syllables[n % 24];
        if (n < 24)
            break;
    }
    // Short results are padded, so index 0 gives "baer" instead of "ba".
    return w.size() < 4 ? w + "er" : w;
}

// The tags and pronunciations of the English lexicon source, which the coding tables are fitted
// to; word i takes those of record i modulo their number.
const std::vector<std::string> &records() {
    // The source is read once, on the first call. If it can't be opened the list is empty.
    static std::vector<std::string> out = [] {
        std::vector<std::string> r;
        std::ifstream in(TESSIVANE_SOURCE_DIR "/data/en/en_lexicon.txt", std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            size_t tab = line.find('\t');
            if (!line.empty() && line[0] != '#' && tab != std::string::npos)
                r.push_back(line.substr(tab));
        }
        return r;
    }();
    return out;
}

std::string lineOf(size_t i) {
    // Needs a non-empty record list, since the modulo would otherwise divide by zero; BenchLexicon
    // checks that first.
    return wordOf(i) + records()[i % records().size()] + "\n";
}

// Owns the compiled file: the constructor makes it, the destructor deletes it, and ok stays false
// if any step on the way stops it.
struct BenchLexicon {
    std::string path;
    bool ok = false;
    BenchLexicon() {
        std::string base = "/tmp/tessivane_bench_en_lexicon_" + std::to_string(getpid());
        std::string source = base + ".txt";
        path = base + ".lex";
        if (records().empty()) {
            fprintf(stderr, "en_lexicon bench: no records in the English lexicon source\n");
            return;
        }
        {
            // The inner block closes the stream, so the source is complete on disk before it is
            // compiled.
            std::ofstream out(source, std::ios::binary);
            out << "#! language: en\n#! charset: cp1252\n";
            for (size_t i = 0; i < WORDS; i++)
                out << lineOf(i);
        }
        std::string error;
        ok = compileEnLexiconSource(source.c_str(), path.c_str(), nullptr, &error);
        if (!ok)
            fprintf(stderr, "en_lexicon bench: %s\n", error.c_str());
        // The source is deleted whether or not it compiled.
        unlink(source.c_str());
    }
    ~BenchLexicon() { unlink(path.c_str()); }
};

const BenchLexicon &benchLexicon() {
    // The library may call a benchmark function several times while it settles the iteration
    // count. The static object keeps the lexicon from being compiled again, and both benchmarks
    // share it.
    static BenchLexicon lexicon;
    return lexicon;
}

std::vector<std::string> queries(size_t count) {
    // The fixed seed gives the same words on every run and in both benchmarks, so their rates can
    // be compared.
    std::mt19937 random(5);
    std::vector<std::string> out;
    out.reserve(count);
    for (size_t i = 0; i < count; i++) {
        std::string w = wordOf(random() % WORDS);
        // No syllable contains an x, so these words are sure to be absent; of 4096 queries, 409
        // are.
        out.push_back(i % 10 == 9 ? w + "x" : w);
    }
    return out;
}

void EnLexiconLookup(benchmark::State &state) {
    const BenchLexicon &file = benchLexicon();
    if (!file.ok) {
        state.SkipWithError("the bench lexicon did not compile");
        return;
    }
    EnLexicon lexicon(nullptr);
    if (!openEnLexicon(lexicon, file.path.c_str(), nullptr)) {
        state.SkipWithError("the bench lexicon did not open");
        return;
    }
    std::unique_ptr<EnLexiconEntry> entry = EnLexiconEntry::allocate();
    std::vector<std::string> words = queries(4096);
    size_t i = 0, found = 0;
    for (auto _ : state) {
        found += size_t(lookupEnLexicon(lexicon, words[i].c_str(), entry.get()));
        i = (i + 1) % words.size();
    }
    // Using the sum keeps the optimiser from dropping the look-ups.
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(EnLexiconLookup);

void EnLexiconContains(benchmark::State &state) {
    const BenchLexicon &file = benchLexicon();
    EnLexicon lexicon(nullptr);
    // The file is opened only if it compiled.
    if (!file.ok || !openEnLexicon(lexicon, file.path.c_str(), nullptr)) {
        state.SkipWithError("the bench lexicon is missing");
        return;
    }
    std::vector<std::string> words = queries(4096);
    size_t i = 0, found = 0;
    for (auto _ : state) {
        // Unlike the look-up benchmark, this passes no entry to fill.
        found += size_t(enLexiconContains(lexicon, words[i].c_str()));
        i = (i + 1) % words.size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(EnLexiconContains);

} // namespace

BENCHMARK_MAIN();
