// French cutter, letter-to-sound scanner and lexique throughput, and the whole French chain of the
// test voice, from the cutter to fr_prosodial, in bytes of text a second.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>
#include <tessivane/tessivane.h>

#include "bench_setup.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/fr/fr_cut_scanner.h"
#include "modules/fr/fr_cutter.h"
#include "modules/fr/fr_language.h"
#include "modules/fr/fr_lexique.h"
#include "modules/fr/fr_trans.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/tagset.h"
#include "support/module_harness.h"
#include "support/test_util.h"

// Stands at global scope, ahead of the using directive and outside the unnamed namespace, hence
// the full name of the state type.
TESSIVANE_SCANNER(fr_cut_yy, tessivane::FrCutState *)

using namespace tessivane;

namespace {

// cp1252 bytes: \xE0 is à and \xE9 is é. The characters after them are not hex digits, so the
// escapes end where they should.
const char *const PROSE =
    "Il est 12h30 et M. Dupont arrive \xE0 la gare ; aujourd'hui, le 1er train part \xE0 "
    "l'heure. Les voyageurs, press\xE9s, montent dans les voitures de 2e classe. \n";

void CutterProse(benchmark::State &state) {
    bench::cutProse<FrCutterModule>(state, PROSE, "fr-FR", false);
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

void CutScannerProse(benchmark::State &state) {
    bench::cutScannerProse(state, PROSE, [](CutterToken *ring, char *buffer, size_t n) {
        // The charset table starts at 0 while the encoding constants count from 1, hence the
        // subtraction. The state is given buffer + n as the end of the text.
        FrCutState s{
            {nullptr, ring, 0, 0, nullptr, &charsetTable[TESSIVANE_CP1252 - 1]}, buffer + n, 0, 0};
        // The length covers two bytes more than the text, so the buffer has to extend that far.
        runCutScanner<fr_cut_yy_traits>(&s, buffer, n + 2, nullptr);
        return s.context.count;
    });
}
BENCHMARK(CutScannerProse)->Unit(benchmark::kMillisecond);

// The letter-to-sound driver over 100,000 words per iteration.
void TransWords(benchmark::State &state) {
    const char *words[] = {"chat", "rose", "antiseptique", "archeologie", "roger", "lier", "aa"};
    std::vector<std::vector<char>> buffers;
    // Each word gets a buffer of its own before timing starts. As 100,000 is not a multiple of 7,
    // the first five words come up 14,286 times and the last two 14,285.
    for (int k = 0; k < 100000; k++) {
        std::string w = std::string("\x02") + words[k % 7] + "\x03";
        std::vector<char> b(w.begin(), w.end());
        // Two NULs close the buffer but are left out of the length given to the scanner. "aa"
        // makes six bytes, 02 61 61 03 00 00, and is passed with length 4.
        b.push_back(0);
        b.push_back(0);
        buffers.push_back(b);
    }
    // Built once outside the loop, so the cost of reading the tag tree is not in the rate.
    TagSet tags(frenchTagTree);
    std::string out;
    for (auto _ : state) {
        for (auto &b : buffers) {
            fr_runTransScanner(b.data(), b.size() - 2, &out, nullptr, nullptr, nullptr, &tags, 0,
                               nullptr);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * buffers.size()));
}
BENCHMARK(TransWords)->Unit(benchmark::kMillisecond);

// The French lexique over 100,000 words of prose per iteration: the cutter's words of the prose,
// looked up in the seed lexicon, numbers read, the others guessed.
void LexiqueProse(benchmark::State &state) {
    test::ScratchDir dir;
    const std::string lexicon = bench::dataLexicon(state, dir, "fr");
    if (lexicon.empty())
        return;
    // The words and separators of the prose, as the cutter makes them.
    struct Word {
        // Holds copies, because the cutter's items are gone once the block below ends.
        std::string word, punct, comment, eos;
    };
    std::vector<Word> words;
    {
        // This harness lives only in the inner block, so the cutter and its output are released
        // before the lexique is started.
        test::ModuleHarness cut;
        cut.param("deaccentuate", "0");
        cut.start<FrCutterModule>();
        auto t = std::make_unique<TxtItem>();
        t->text = PROSE;
        t->encoding = TESSIVANE_CP1252;
        cut.feed(std::move(t));
        cut.flush();
        for (const auto &item : cut.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                // An unset string is null, and std::string must not be built from a null pointer,
                // so it is turned into an empty one here.
                auto text = [](const OwnedString &s) { return s ? std::string(s.get()) : ""; };
                words.push_back({text(w.word), text(w.punct), text(w.comment), text(w.eos)});
            }
    }
    test::ModuleHarness h;
    // The file and the parameters are set before start, which is when the module is created with
    // them.
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "1");
    h.param("accentuation", "1");
    h.start<FrLexiqueModule>();
    // The output of 100,000 words a pass is not kept, unlike that of the cutter above, which is
    // read back.
    h.collect = false;
    const size_t total = 100000;
    for (auto _ : state) {
        for (size_t k = 0; k < total; k++) {
            // Goes round the words of the prose; the modulus needs the cutter to have produced at
            // least one.
            const Word &w = words[k % words.size()];
            // Feeding gives the item away, so a new one is made for each word and its construction
            // is part of the measured time.
            auto item = std::make_unique<LngstItem>();
            item->encoding = TESSIVANE_CP1252;
            // The reverse of the text lambda: an empty string leaves the field unset, as it was in
            // the cutter's item.
            if (!w.word.empty())
                item->word = w.word.c_str();
            if (!w.punct.empty())
                item->punct = w.punct.c_str();
            if (!w.comment.empty())
                item->comment = w.comment.c_str();
            if (!w.eos.empty())
                item->eos = w.eos.c_str();
            h.feed(std::move(item));
        }
        h.flush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(LexiqueProse)->Unit(benchmark::kMillisecond);

// A text read out again and again up to a count of bytes.
class RepeatedText : public InputText {
public:
    RepeatedText(const std::string &text, size_t bytes)
        : InputText(TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8), text_(text), left_(bytes) {}
    int readText(char *buffer, int size) override {
        int n = 0;
        // The test for an empty text also keeps the modulus below from dividing by zero. Once the
        // byte budget is spent the result is 0.
        while (left_ > 0 && n < size && !text_.empty()) {
            const size_t at = offset_ % text_.size();
            // Takes the least of what remains of the text, the budget and the buffer. With 100
            // bytes of text, 250 to give and a buffer of 120, the first call copies 100 and 20,
            // the second 80 and 40, and the third the last 10.
            const size_t k = std::min({text_.size() - at, left_, static_cast<size_t>(size - n)});
            std::memcpy(buffer + n, text_.data() + at, k);
            n += static_cast<int>(k);
            left_ -= k;
            offset_ += k;
        }
        return n;
    }

private:
    // A reference, so the string must outlive this object; ChainProse declares it outside the
    // loop.
    const std::string &text_;
    size_t left_, offset_ = 0;
};

class DiscardItems : public OutputBinary {
public:
    // Drops what the engine makes, so the rate has no cost of writing in it.
    int writeItems(const void *, int) override { return 0; }
};

class QuietTrace : public TessivaneTrace {
public:
    int errors = 0;
    void output(TraceLevel level, int, const char *, const void *, const char *, va_list) override {
        // Adds 1 for an error and 0 for any other level; nothing is printed.
        errors += level == TRACE_ERROR;
    }
};

// The ten French modules of the test voice over the news prose of bench/data, 1 MB a pass.
void ChainProse(benchmark::State &state) {
    std::ifstream in(TESSIVANE_SOURCE_DIR "/bench/data/fr-prose.txt", std::ios::binary);
    const std::string prose{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened also reads as empty, so this one test covers both cases. The
    // return comes before init, so there is nothing to terminate.
    if (prose.empty()) {
        state.SkipWithError("bench/data/fr-prose.txt cannot be read");
        return;
    }
    QuietTrace trace;
    TessivaneLibrary::init(&trace);
    {
        // The inner block destroys the engine before terminate is called on the library.
        TessivaneEngine engine;
        if (engine.loadVoice(TESSIVANE_BUILD_DIR "/voices-test/fr/voice-full.xml") != 0) {
            state.SkipWithError("the French test voice did not load");
        } else {
            const size_t bytes = 1u << 20;
            for (auto _ : state) {
                // Made anew for each pass, because a reader whose bytes are used up returns 0 from
                // then on.
                RepeatedText input(prose, bytes);
                DiscardItems output;
                engine.speak(input, output);
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
            // The trace has been counting since init, so an error during loading or in any pass
            // marks the whole result as failed.
            if (trace.errors > 0)
                state.SkipWithError("error traces");
        }
    }
    TessivaneLibrary::terminate();
}
BENCHMARK(ChainProse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
