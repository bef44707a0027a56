// Reads a 1 MB SSML document with dense markup into items.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include "engine/markup/ssml_reader.h"

using namespace tessivane;

namespace {

std::string makeDocument(size_t size) {
    std::string doc = "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" "
                      "xml:lang=\"en-US\">\n";
    int n = 0;
    while (doc.size() < size) {
        doc += "<p><s>Sentence <mark name=\"m" + std::to_string(n++) +
               "\"/>with <prosody rate=\"80%\" pitch=\"+2st\">slower words</prosody> and a "
               "<break time=\"300ms\"/> pause, <say-as interpret-as=\"date\" format=\"dmy\">"
               "1/2/2020</say-as> <emphasis>here</emphasis>.</s></p>\n";
    }
    return doc + "</speak>\n";
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void readDenseSsml(benchmark::State &state) {
    const std::string doc = makeDocument(1 << 20);
    Reporter reporter(nullptr, "bench");
    size_t items = 0;
    for (auto _ : state) {
        MarkupOutput out;
        SsmlReader(&reporter).read(doc, out);
        items = out.items.size();
        benchmark::DoNotOptimize(out.items.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
    state.counters["items"] = static_cast<double>(items);
    state.counters["peak_kB"] = static_cast<double>(peakKilobytes());
}
BENCHMARK(readDenseSsml)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
