// Wolof cutter throughput.
#include <benchmark/benchmark.h>

#include <tessivane/io.h>

#include "bench_setup.h"
#include "modules/wo/wo_cutter.h"

using namespace tessivane;

namespace {

// Running Wolof text (UTF-8) with numbers, a date, times, ordinals, initials, apostrophes and
// an address.
const char *const PROSE =
    "Ci 12:30 la. A. Ndakaaru dem na. Xale yi dem nañu jàngu ci suba, te seeni waajur ñëw "
    "nañu ci ngoon. Ci 12/05/2023 la ñépp daje ci kàddu gi, te 1 000 000 dërëm la ñu fey. "
    "Ñaareelu bés bi, ci 3eel waxtu, M. Sarr wax na ne: « Dafa war a éxx! » Xoolal "
    "waa.xam/yoon walla bind ci awa@post.sn. Ma’ dem ci XIVeelu at mi, 3,5 kilo. \n";

// The cutter module over 10 MB of Wolof prose per iteration.
void CutterProse(benchmark::State &state) {
    bench::cutProse<WoCutterModule>(state, PROSE, "wo-SN", true, TESSIVANE_UTF8);
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
