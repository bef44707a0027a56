// Portuguese cutter throughput and letter-to-sound rate.
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "engine/markup/plain_text.h"
#include "kernel/items/items.h"
#include "modules/pt/pt_cutter.h"
#include "modules/pt/pt_trans.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Running text with numbers, dates, times, amounts, titles, initials and an address.
const char *const PROSE =
    "Em 25/12/2017, \xE0s 10h30, o Sr. Silva pagou 1.234,50 euros na loja da esquina. A "
    "C\xE2mara Municipal de S\xE3o Paulo aprovou ontem o or\xE7amento para o pr\xF3ximo ano, "
    "que prev\xEA obras em 21 bairros e a constru\xE7\xE3o de 3 escolas. O Dr. Fulano, da "
    "E.U.A. Lda., disse que a taxa subiu 3,5% no 2\xBA trimestre; veja www.exemplo.pt/dados "
    "ou escreva para info@exemplo.pt. Sim... n\xE3o sei! O s\xE9culo XXI \xE9 dif\xEDcil. \n";

// The cutter module over 10 MB of Portuguese prose per iteration, in the pieces plain text
// input is cut into; the items it makes are dropped as they leave.
void CutterProse(benchmark::State &state) {
    std::string text;
    while (text.size() < (10u << 20))
        text += PROSE;
    std::vector<std::string_view> pieces;
    splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, false, pieces);
    test::ModuleHarness h("pt-PT");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<PtCutterModule>();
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

// The letter-to-sound driver over the words of the prose, each framed by its marks, with the
// rule of each byte asked for as the morphology alignment does; a third carry an origin.
void TransWords(benchmark::State &state) {
    std::vector<std::string> words;
    std::string word;
    for (const char *p = PROSE;; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c && (c >= 0xC0 || (c | 0x20) - 'a' < 26u)) {
            word += *p;
            continue;
        }
        if (!word.empty())
            words.push_back("\x02" + word + "\x03" + std::string(2, '\0'));
        word.clear();
        if (!c)
            break;
    }
    const char *tags[] = {nullptr, "NP.n.._eng", nullptr};
    std::vector<uint16_t> rules(64);
    size_t count = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < words.size(); i++) {
            std::string &w = words[i];
            const size_t length = w.size() - 2;
            char *text = nullptr;
            size_t textLength = 0;
            ptRunTransScanner(w.data(), length, &text, &textLength,
                              length <= rules.size() ? rules.data() : nullptr, tags[i % 3], nullptr,
                              0, nullptr);
            benchmark::DoNotOptimize(textLength);
            delete[] text;
        }
        count += words.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(TransWords);

} // namespace

BENCHMARK_MAIN();
