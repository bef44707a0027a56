// English cutter throughput.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "en/en_cut_yy.h"
#include "engine/markup/plain_text.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/en/en_cut_scanner.h"
#include "modules/en/en_cutter.h"
#include "support/module_harness.h"
#undef YY_EXTRA_TYPE

using namespace tessivane;

namespace {

// Ordinary prose with the occasional title, amount, unit, time and date the cutter reads out.
const char *const PROSE =
    "The morning train left the station on time, and most of the passengers settled into "
    "their seats with a newspaper or a book. Dr. Smith paid $5.25 for 2.5 kg of apples at 10 "
    "pm on 25/12/2003. Nobody in the carriage noticed the rain that had begun to fall over the "
    "fields, nor the river swollen by a week of storms; they were thinking of work, of the "
    "people they would meet, and of the long evening that waited for them at home. \n";

std::string prose(size_t size) {
    std::string text;
    while (text.size() < size)
        text += PROSE;
    return text;
}

// The cutter module over 10 MB of English prose per iteration, the text arriving in the pieces
// plain text input is cut into and the items it makes dropped as they leave.
void CutterProse(benchmark::State &state) {
    const std::string text = prose(10u << 20);
    std::vector<std::string_view> pieces;
    splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, false, pieces);
    test::ModuleHarness h("en-GB");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<EnCutterModule>();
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

// The cut scanner alone over the same prose in windows the size of the cutter's.
void CutScannerProse(benchmark::State &state) {
    const std::string text = prose(1u << 20);
    std::vector<CutterToken> ring(CUT_RING_SIZE);
    const size_t window = CutterModule::WINDOW_TEXT;
    std::vector<char> buffer(window + 2);
    for (auto _ : state) {
        for (size_t at = 0; at < text.size(); at += window) {
            size_t n = std::min(window, text.size() - at);
            std::copy(text.begin() + at, text.begin() + at + n, buffer.begin());
            buffer[n] = buffer[n + 1] = 0;
            EnCutState s{};
            s.context = {nullptr, ring.data(), 0, 0, nullptr, &charsetTable[TESSIVANE_CP1252 - 1]};
            s.voiceCountry = 826;
            s.end = buffer.data() + n;
            yyscan_t scanner;
            en_cut_yy_lex_init_extra(&s, &scanner);
            YY_BUFFER_STATE b = en_cut_yy__scan_buffer(buffer.data(), n + 2, scanner);
            en_cut_yy_lex(scanner);
            en_cut_yy__delete_buffer(b, scanner);
            en_cut_yy_lex_destroy(scanner);
            for (int k = 0; k < s.context.count; k++)
                ring[k].clear();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CutScannerProse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
