// The zz lexique over 100,000 words with a 200,000-entry lexicon (nine words in ten known):
// words per second through the module, its tagging and letter-to-sound guesses included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"
#include "support/zz_lexique.h"

#include "bench_lexicon.h"

namespace {

using namespace tessivane;

constexpr size_t kEntries = 200000;
constexpr size_t kWords = 100000;

void lexiqueWords(benchmark::State &state) {
    // mkdtemp writes the unique name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char directory[] = "/tmp/tessivane-bench-lexique-XXXXXX";
    if (!mkdtemp(directory)) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::string source = std::string(directory) + "/bench.lex.txt";
    std::string lexicon = std::string(directory) + "/bench.lex";
    std::string error;
    // The compile step runs only when the source was written, and only that step can fill the
    // error string; an empty error below therefore means the source itself could not be written.
    if (!bench::writeLexiconSource(source, test::zzLexiconHeader(), kEntries) ||
        !compileLexiconSource(source, lexicon, &error)) {
        state.SkipWithError(error.empty() ? "no lexicon source" : error.c_str());
        return;
    }
    std::vector<std::string> words = bench::queries(kWords, kEntries);
    {
        // The harness lives in an inner block so that it and its module are gone before the
        // lexicon file is unlinked.
        test::ModuleHarness h;
        h.file("lexiconFile", lexicon.c_str());
        h.param("recursive.morphology", "1");
        h.param("accentuation", "0");
        test::ZzLexique &module = h.start<test::ZzLexique>();
        module.recordTransTags = false;
        size_t emitted = 0;
        for (auto _ : state) {
            for (const std::string &w : words) {
                auto item = std::make_unique<LngstItem>();
                item->encoding = TESSIVANE_UTF8;
                item->word = w.c_str();
                h.feed(std::move(item));
            }
            // Words the module still holds have to come out before the count below, or they would
            // be missing from this iteration.
            h.flush();
            for (const auto &item : h.output)
                emitted += item->type == ITEM_LNGST;
            // Without this the next iteration would count the same items again.
            h.output.clear();
        }
        state.counters["words/s"] = benchmark::Counter(
            static_cast<double>(state.iterations() * kWords), benchmark::Counter::kIsRate);
        // One word in must give one LNGST item out: 3 iterations need exactly 300,000.
        if (emitted != state.iterations() * kWords)
            state.SkipWithError("words were lost");
    }
    // rmdir takes only an empty directory, so both files go first.
    unlink(lexicon.c_str());
    unlink(source.c_str());
    rmdir(directory);
}

} // namespace

BENCHMARK(lexiqueWords)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
