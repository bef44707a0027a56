// Conversion speed of the charsets over a megabyte of French text: cp1252 to UTF-8 and back,
// and canonical composition of the UTF-8 form.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "kernel/text/charset.h"

namespace {

using tessivane::Charset;
using tessivane::charsetTable;

const Charset &cp1252 = charsetTable[3];
const Charset &utf8 = charsetTable[10];

// One megabyte of cp1252 French prose.
std::string frenchText() {
    const std::string sentence =
        "L'\xE9t\xE9 dernier, nous sommes all\xE9s \xE0 la for\xEAt pr\xE8s du ch\xE2teau ; "
        "les enfants ont cueilli des m\xFBres et le gar\xE7on a re\xE7u un c\x9Cur en "
        "pain d'\xE9pice, co\xFBt : 3 \x80. O\xF9 \xEAtes-vous all\xE9"
        "e, No\xEBl ? ";
    std::string text;
    text.reserve(1 << 20);
    while (text.size() + sentence.size() <= (1 << 20))
        text += sentence;
    return text;
}

std::string utf8Text() {
    std::string text = frenchText();
    utf8.convert(&text, cp1252);
    return text;
}

void cp1252ToUtf8(benchmark::State &state) {
    const std::string source = frenchText();
    for (auto _ : state) {
        std::string text = source;
        benchmark::DoNotOptimize(utf8.convert(&text, cp1252));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void utf8ToCp1252(benchmark::State &state) {
    const std::string source = utf8Text();
    std::string text;
    for (auto _ : state) {
        text = source;
        size_t n = text.size();
        benchmark::DoNotOptimize(cp1252.fromUtf8(text.data(), &n));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void normalizeComposed(benchmark::State &state) {
    const std::string source = utf8Text();
    for (auto _ : state) {
        std::optional<std::string> out;
        benchmark::DoNotOptimize(utf8.normalizeUtf8(source.data(), source.size(), &out));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

} // namespace

BENCHMARK(cp1252ToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(utf8ToCp1252)->Unit(benchmark::kMillisecond);
BENCHMARK(normalizeComposed)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
