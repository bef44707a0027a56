// Conversion speed of the charsets over a megabyte of French text: cp1252 to UTF-8 and back,
// and canonical composition of the UTF-8 form, composed already and decomposed.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "kernel/text/charset.h"

namespace {

using tessivane::Charset;
using tessivane::charsetTable;

// The table is indexed by position, one below the charset's constant, as in
// charsetTable[TESSIVANE_CP1256 - 1]; reordering it would silently change what is measured here.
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
    // Stops before a sentence would pass 1 MB, so the text holds whole sentences only and never
    // outgrows the reserved capacity.
    while (text.size() + sentence.size() <= (1 << 20))
        text += sentence;
    return text;
}

std::string utf8Text() {
    std::string text = frenchText();
    // The object is the target charset and the argument the source; the string is rewritten in
    // place.
    utf8.convert(&text, cp1252);
    return text;
}

void cp1252ToUtf8(benchmark::State &state) {
    const std::string source = frenchText();
    for (auto _ : state) {
        // convert overwrites its string, so each pass needs a new copy, whose cost is part of the
        // measured time.
        std::string text = source;
        benchmark::DoNotOptimize(utf8.convert(&text, cp1252));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void utf8ToCp1252(benchmark::State &state) {
    const std::string source = utf8Text();
    std::string text;
    for (auto _ : state) {
        // Restores the UTF-8 bytes the last pass overwrote; as text lives outside the loop, its
        // buffer is reused.
        text = source;
        size_t n = text.size();
        benchmark::DoNotOptimize(cp1252.fromUtf8(text.data(), &n));
    }
    // Counts UTF-8 input bytes, whereas cp1252ToUtf8 counts cp1252 ones, so the two rates have
    // different bases.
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

// The same text with its accented letters decomposed (a letter and a combining mark), which the
// quick check cannot pass and composition must rebuild.
void normalizeDecomposed(benchmark::State &state) {
    const std::string composed = utf8Text();
    std::string source;
    // Each replacement turns two bytes into three, hence the extra eighth.
    source.reserve(composed.size() + composed.size() / 8);
    for (size_t i = 0; i < composed.size(); i++) {
        static const struct {
            const char *composed, *decomposed;
        } pairs[] = {{"\xC3\xA9", "e\xCC\x81"}, {"\xC3\xA0", "a\xCC\x80"},
                     {"\xC3\xAA", "e\xCC\x82"}, {"\xC3\xA8", "e\xCC\x80"},
                     {"\xC3\xA7", "c\xCC\xA7"}, {"\xC3\xBB", "u\xCC\x82"}};
        bool replaced = false;
        for (const auto &p : pairs)
            if (composed.compare(i, 2, p.composed) == 0) {
                source += p.decomposed;
                // Together with the loop's own step this passes both bytes: C3 A9 becomes 65 CC
                // 81, and A9 is not copied again.
                i++;
                replaced = true;
                break;
            }
        // Bytes of characters outside the table, such as the euro sign, are copied one by one
        // unchanged.
        if (!replaced)
            source += composed[i];
    }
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
BENCHMARK(normalizeDecomposed)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
