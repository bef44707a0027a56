// Spanish cutter throughput.
#include <benchmark/benchmark.h>

#include "bench_cutter.h"
#include "modules/es/es_cutter.h"

using namespace tessivane;

namespace {

// Running text with the usual sprinkling of numbers, amounts, dates, times, initials, ordinals
// and addresses.
const char *const PROSE =
    "El Ayuntamiento aprob\xF3 ayer la reforma de la plaza mayor. Seg\xFAn fuentes municipales, "
    "las obras empezar\xE1n el 12-05-2017 a las 12:30 y costar\xE1n 10.000 \x80; el Sr. D. "
    "Jos\xE9 Garc\xEDa, de la S.A. constructora, lo confirm\xF3 en www.ejemplo.es. \xBFQui\xE9n "
    "pagar\xE1 el 3,5 % restante? Los vecinos del 2\xBA piso, en la calle Alcal\xE1 n\xBA 21, "
    "dicen que no: \xA1ni hablar! La junta del siglo XXI se reunir\xE1 el 1\xBA de junio, etc. "
    "y votar\xE1 por 91 555 12 34 a la(s) 9.15 h. \n";

void CutterProse(benchmark::State &state) {
    bench::cutProse<EsCutterModule>(state, PROSE, "es-ES");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
