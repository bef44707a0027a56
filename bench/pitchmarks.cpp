// Pitch marking of the recorded French corpus (26 min of 16 kHz G.722 prompts, when installed)
// on one thread: F0 tracking and marks per prompt. The audio_s counter, a rate, is the number of
// seconds of recording marked per second: times real time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/voicebuild/pitchmarks.h"

extern "C" {
#include <spandsp.h>
}

namespace {

std::vector<std::vector<int16_t>> corpus() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it("/usr/share/asterisk/sounds/fr", ec), end;
         !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".g722")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::vector<std::vector<int16_t>> prompts;
    for (const auto &path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() * 2 + 16);
        g722_decode_state_t *state = g722_decode_init(nullptr, 64000, 0);
        const int n =
            g722_decode(state, samples.data(), reinterpret_cast<const uint8_t *>(bytes.data()),
                        static_cast<int>(bytes.size()));
        g722_decode_free(state);
        samples.resize(std::max(n, 0));
        prompts.push_back(std::move(samples));
    }
    return prompts;
}

void BM_MarkCorpus(benchmark::State &state) {
    static const std::vector<std::vector<int16_t>> prompts = corpus();
    if (prompts.empty()) {
        state.SkipWithError("the French G.722 prompts are not installed");
        return;
    }
    double seconds = 0;
    for (const auto &samples : prompts)
        seconds += static_cast<double>(samples.size()) / 16000;
    for (auto _ : state)
        for (const auto &samples : prompts)
            benchmark::DoNotOptimize(tessivane::voicebuild::markPitch(samples, 16000));
    state.counters["audio_s"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MarkCorpus)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
