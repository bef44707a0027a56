// French cutter and letter-to-sound scanner throughput.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "engine/markup/plain_text.h"
#include "fr/fr_cut_yy.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/fr/fr_cut_scanner.h"
#include "modules/fr/fr_cutter.h"
#include "modules/fr/fr_language.h"
#include "modules/fr/fr_lexique.h"
#include "modules/fr/fr_trans.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/tagset.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#undef YY_EXTRA_TYPE

using namespace tessivane;

namespace {

const char *const PROSE =
    "Il est 12h30 et M. Dupont arrive \xE0 la gare ; aujourd'hui, le 1er train part \xE0 "
    "l'heure. Les voyageurs, press\xE9s, montent dans les voitures de 2e classe. \n";

// The cutter module over 10 MB of French prose per iteration, through the engine's scheduling:
// the text arrives in the pieces plain text input is cut into, and the items the module makes are
// dropped as they leave, as the next module would take them.
void CutterProse(benchmark::State &state) {
    std::string text;
    while (text.size() < (10u << 20))
        text += PROSE;
    std::vector<std::string_view> pieces;
    splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, false, pieces);
    test::ModuleHarness h;
    h.param("deaccentuate", "0");
    h.start<FrCutterModule>();
    h.collect = false;
    for (auto _ : state) {
        for (std::string_view piece : pieces) {
            auto t = std::make_unique<TxtItem>();
            t->text.set(piece.data(), piece.size());
            t->encoding = TESSIVANE_CP1252;
            h.feed(std::move(t));
        }
        h.flush();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

// The cut scanner alone over the same prose in windows the size of the cutter's, its tokens
// dropped after each run.
void CutScannerProse(benchmark::State &state) {
    std::string text;
    while (text.size() < (1u << 20))
        text += PROSE;
    std::vector<CutterToken> ring(CUT_RING_SIZE);
    const size_t window = CutterModule::WINDOW_TEXT;
    std::vector<char> buffer(window + 2);
    for (auto _ : state) {
        for (size_t at = 0; at < text.size(); at += window) {
            size_t n = std::min(window, text.size() - at);
            std::copy(text.begin() + at, text.begin() + at + n, buffer.begin());
            buffer[n] = buffer[n + 1] = 0;
            FrCutState s{{nullptr, ring.data(), 0, 0, nullptr, &charsetTable[TESSIVANE_CP1252 - 1]},
                         buffer.data() + n,
                         0,
                         0};
            yyscan_t scanner;
            fr_cut_yy_lex_init_extra(&s, &scanner);
            YY_BUFFER_STATE b = fr_cut_yy__scan_buffer(buffer.data(), n + 2, scanner);
            fr_cut_yy_lex(scanner);
            fr_cut_yy__delete_buffer(b, scanner);
            fr_cut_yy_lex_destroy(scanner);
            for (int k = 0; k < s.context.count; k++)
                ring[k].clear();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CutScannerProse)->Unit(benchmark::kMillisecond);

// The letter-to-sound driver over 100,000 words per iteration.
void TransWords(benchmark::State &state) {
    const char *words[] = {"chat", "rose", "antiseptique", "archeologie", "roger", "lier", "aa"};
    std::vector<std::vector<char>> buffers;
    for (int k = 0; k < 100000; k++) {
        std::string w = std::string("\x02") + words[k % 7] + "\x03";
        std::vector<char> b(w.begin(), w.end());
        b.push_back(0);
        b.push_back(0);
        buffers.push_back(b);
    }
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
    std::string lexicon = dir.path + "/fr.lex";
    std::string error;
    if (!compileLexiconSource(std::string(TESSIVANE_SOURCE_DIR) + "/data/fr/fr_lexicon.txt",
                              lexicon, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The words and separators of the prose, as the cutter makes them.
    struct Word {
        std::string word, punct, comment, eos;
    };
    std::vector<Word> words;
    {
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
                auto text = [](const OwnedString &s) { return s ? std::string(s.get()) : ""; };
                words.push_back({text(w.word), text(w.punct), text(w.comment), text(w.eos)});
            }
    }
    test::ModuleHarness h;
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "1");
    h.param("accentuation", "1");
    h.start<FrLexiqueModule>();
    h.collect = false;
    const size_t total = 100000;
    for (auto _ : state) {
        for (size_t k = 0; k < total; k++) {
            const Word &w = words[k % words.size()];
            auto item = std::make_unique<LngstItem>();
            item->encoding = TESSIVANE_CP1252;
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

} // namespace

BENCHMARK_MAIN();
