// The select module's search, the hot loop of speech: one phoneme group of 50 PHO items over an
// SPC test voice whose every diphone cell holds 20 units, all of equal filter cost, so that the
// search joins 20 x 20 candidates at every phoneme. Reports phonemes per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/select_harness.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

constexpr int GROUP_PHONEMES = 50;
constexpr int UNITS_PER_CELL = 20;

TestVoiceSpec benchVoice() {
    TestVoiceSpec spec;
    spec.type = TestDicoType::Spc;
    // Each carrier of two phonemes adds one unit to its cell: 19 of them beside the cell's own.
    for (const TestPhoneme &l : spec.phonemes)
        for (const TestPhoneme &r : spec.phonemes)
            for (int k = 1; k < UNITS_PER_CELL; ++k)
                spec.carriers.push_back({l.name, r.name});
    // Records that differ in what the weighted and join costs read, not in what the filter reads.
    spec.adjust = [](TestUnit &u) {
        u.record.leftJoinClass = static_cast<uint8_t>((u.id * 7) % 40);
        u.record.rightJoinClass = static_cast<uint8_t>((u.id * 13) % 40);
        u.record.leftContextClass = static_cast<int8_t>(u.id % 3);
        u.record.rightDuration = static_cast<int16_t>(u.record.rightDuration + u.id % 11);
    };
    return spec;
}

// Silence, 48 phonemes alternating consonants and vowels, silence.
std::vector<const char *> benchGroup() {
    const char *consonants[] = {"p", "m", "s", "l"};
    const char *vowels[] = {"a", "i"};
    std::vector<const char *> names{"#"};
    for (int k = 0; static_cast<int>(names.size()) < GROUP_PHONEMES - 1; ++k)
        names.push_back(k % 2 ? vowels[(k / 2) % 2] : consonants[(k / 2) % 4]);
    names.push_back("#");
    return names;
}

void BM_SelectGroup(benchmark::State &state) {
    SelectHarness h;
    h.useVoice(benchVoice());
    SelectModule &module = h.start();
    const std::vector<const char *> names = benchGroup();
    for (auto _ : state) {
        h.group(names);
        benchmark::DoNotOptimize(h.output.data());
        h.output.clear();
    }
    if (module.getDiphoneCount() != GROUP_PHONEMES - 1 ||
        module.getDiphone(1).kept.size() != UNITS_PER_CELL)
        state.SkipWithError("the group was not searched over 20 candidates per diphone");
    state.counters["phonemes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * GROUP_PHONEMES, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SelectGroup)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
