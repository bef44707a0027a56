// English cutter throughput.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "bench_setup.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/en/en_cut_scanner.h"
#include "modules/en/en_cutter.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(en_cut_yy, tessivane::EnCutState *)

using namespace tessivane;

namespace {

// Ordinary prose with the occasional title, amount, unit, time and date the cutter reads out.
const char *const PROSE =
    "The morning train left the station on time, and most of the passengers settled into "
    "their seats with a newspaper or a book. Dr. Smith paid $5.25 for 2.5 kg of apples at 10 "
    "pm on 25/12/2003. Nobody in the carriage noticed the rain that had begun to fall over the "
    "fields, nor the river swollen by a week of storms; they were thinking of work, of the "
    "people they would meet, and of the long evening that waited for them at home. \n";

void CutterProse(benchmark::State &state) {
    bench::cutProse<EnCutterModule>(state, PROSE, "en-GB");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

void CutScannerProse(benchmark::State &state) {
    bench::cutScannerProse(state, PROSE, [](CutterToken *ring, char *buffer, size_t n) {
        EnCutState s{};
        s.context = {nullptr, ring, 0, 0, nullptr, &charsetTable[TESSIVANE_CP1252 - 1]};
        s.voiceCountry = 826;
        s.end = buffer + n;
        runCutScanner<en_cut_yy_traits>(&s, buffer, n + 2, nullptr);
        return s.context.count;
    });
}
BENCHMARK(CutScannerProse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
