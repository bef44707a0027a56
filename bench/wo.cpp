// Wolof cutter throughput and the number readers' rate.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <iterator>
#include <string>

#include <tessivane/io.h>

#include "bench_setup.h"
#include "kernel/core/reporter.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/wo/wo_cutter.h"
#include "modules/wo/wo_numbers.h"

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

// The dispatcher over a mix of tokens of each kind.
void ReadNumbers(benchmark::State &state) {
    const struct {
        const char *text;
        uint32_t kinds;
    } tokens[] = {
        {"2345", TOKEN_NUMBER},
        {"1.234.567,5", TOKEN_REAL_NUMBER},
        {"25/12/2017", TOKEN_DATE},
        {"12:30", TOKEN_TIME},
        {"33 12 34 56", TOKEN_NUMBER_SEQUENCE},
        {"3,14", TOKEN_DECIMAL},
        {"21eel", TOKEN_ORDINAL},
        {"A320", TOKEN_ALPHANUM},
    };
    Reporter reporter(nullptr, "wo_lexique");
    ReadingList list;
    LexiqueWord word;
    for (auto _ : state) {
        for (const auto &t : tokens) {
            setReadingInput(list, t.text, std::char_traits<char>::length(t.text));
            word.tokenKinds = static_cast<int>(t.kinds);
            uint32_t kinds = 0;
            benchmark::DoNotOptimize(wo_readNumbers(&reporter, list, word, 221, kinds));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * std::size(tokens)));
}
BENCHMARK(ReadNumbers);

} // namespace

BENCHMARK_MAIN();
