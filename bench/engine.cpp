// Scheduling cost of the engine: items through a chain of pass-through modules, and the memory
// of a long plain-text input through a chain that drops its text.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <tessivane/tessivane.h>

#include "engine/engine_impl.h"
#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace {

using namespace tessivane;
namespace fs = std::filesystem;

// Each hook is empty, so an item stays as it came and the time measured is the engine's own work
// of moving it along.
class PassModule : public ProcessingModule {
public:
    using ProcessingModule::ProcessingModule;
    void init() override {}
    void processItem(Item *) override {}
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}
};

// Removes text items and leaves items of other types to pass, so the text does not pile up behind
// the module.
class DropTextModule : public PassModule {
public:
    using PassModule::PassModule;
    void processItem(Item *item) override {
        if (item->type == ITEM_TXT)
            removeItem(item, true);
    }
};

// Translates the class names that writeVoice puts into the voice file into creation functions. An
// unknown name gives null.
ModuleCreateFunction lookup(const char *name) {
    if (std::strcmp(name, "bench_pass") == 0)
        return [](const Reporter *owner) -> ProcessingModule * {
            // With nothrow, a failed allocation yields a null module pointer instead of an
            // exception.
            return new (std::nothrow) PassModule(owner);
        };
    if (std::strcmp(name, "bench_drop") == 0)
        return [](const Reporter *owner) -> ProcessingModule * {
            return new (std::nothrow) DropTextModule(owner);
        };
    return nullptr;
}

// Discards messages unformatted, so printing them does not enter the timings.
class Quiet : public TessivaneTrace {
public:
    void output(TraceLevel, int, const char *, const void *, const char *, va_list) override {}
};

// Serialised SGM items, count of them, read in large chunks.
class SgmStream : public InputBinary {
public:
    explicit SgmStream(long count) : left(count) {}
    int readItems(void *buffer, int size) override {
        constexpr int one = 12; // type, length, then code and value
        int n = 0;
        auto *out = static_cast<uint8_t *>(buffer);
        // Only whole items are written: a buffer of 100 bytes takes 8 items, 96 bytes. Once the
        // count is used up, the result is 0.
        while (left > 0 && n + one <= size) {
            // The 4 is the size in bytes of the body that follows the 8-byte header.
            int32_t header[2] = {ITEM_SGM, 4};
            int16_t body[2] = {SGM_PHR, 1};
            // Copying the bytes makes no demand on the alignment of the caller's buffer.
            std::memcpy(out + n, header, 8);
            std::memcpy(out + n + 8, body, 4);
            n += one;
            --left;
        }
        return n;
    }

private:
    long left;
};

class Discard : public OutputBinary {
public:
    int writeItems(const void *, int) override { return 0; }
};

class Repeated : public InputText {
public:
    explicit Repeated(size_t bytes)
        : InputText(TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8), left(bytes) {}
    int readText(char *buffer, int size) override {
        static const char paragraph[] = "The quick brown fox jumps over the lazy dog again.\n\n";
        int n = 0;
        while (left > 0 && n < size) {
            // Takes the smallest of a paragraph without its terminator (52 bytes), what is left to
            // send and the room in the buffer. A buffer of 100 bytes gets 52 and then 48, and the
            // next read starts a new paragraph.
            size_t k = std::min({sizeof paragraph - 1, left, static_cast<size_t>(size - n)});
            std::memcpy(buffer + n, paragraph, k);
            n += static_cast<int>(k);
            left -= k;
        }
        return n;
    }

private:
    size_t left;
};

class NoSignal : public OutputSignal {
public:
    int writeSignal(const void *, int) override { return 0; }
};

// Writes a voice of the given number of modules, all of one class, with ids from m0 up. The stream
// closes on return, so the caller can load the file at once, and the caller has to delete it.
std::string writeVoice(const std::string &kind, int modules) {
    fs::path path =
        fs::temp_directory_path() / ("tessivane-bench-" + std::to_string(getpid()) + ".xml");
    std::ofstream out(path);
    out << "<?xml version='1.0'?>\n<TESSIVANE_VOICE tessivanename='b' default_name='bench' "
           "language='fr-FR' accent='fr-FR' gender='female' version='1' pitch_mode='intrinsic' "
           "voice_range='100' voice_pitch_min='80' rate_mode='calculated'>\n";
    for (int i = 0; i < modules; ++i)
        out << "<module id='m" << i << "' class='" << kind << "'/>\n";
    out << "</TESSIVANE_VOICE>\n";
    return path.string();
}

void chainOfTen(benchmark::State &state) {
    Quiet quiet;
    TessivaneLibrary::init(&quiet);
    // Must come before loadVoice, because the voice names a class that only this look-up supplies.
    setExtraModuleLookup(lookup);
    {
        // The inner block destroys the engine and its modules before the look-up is cleared and
        // the library terminated.
        TessivaneEngine engine;
        // The module count appears again as the factor 10 in the counter below. One iteration
        // makes 10 million item-and-module steps, so 0.64 s would show as 64 ns.
        std::string voice = writeVoice("bench_pass", 10);
        // After SkipWithError the loop below does not run, but the clean-up still does.
        if (engine.loadVoice(voice.c_str()) != 0)
            state.SkipWithError("voice did not load");
        fs::remove(voice);
        const long items = 1000000;
        for (auto _ : state) {
            // A stream is used up by one pass, so each iteration makes its own.
            SgmStream input(items);
            Discard output;
            engine.speak(input, output);
        }
        // Seconds per item and module (printed with its SI prefix, such as "64n").
        state.counters["time_per_item_per_module"] = benchmark::Counter(
            static_cast<double>(items) * 10,
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    setExtraModuleLookup(nullptr);
    TessivaneLibrary::terminate();
}

void longPlainText(benchmark::State &state) {
    Quiet quiet;
    TessivaneLibrary::init(&quiet);
    setExtraModuleLookup(lookup);
    {
        TessivaneEngine engine;
        std::string voice = writeVoice("bench_drop", 1);
        if (engine.loadVoice(voice.c_str()) != 0)
            state.SkipWithError("voice did not load");
        fs::remove(voice);
        for (auto _ : state) {
            // 100 MiB, generated as it is read, so the input itself takes next to no memory.
            Repeated input(100u << 20);
            NoSignal output;
            engine.speak(input, output);
        }
        // On Linux ru_maxrss is in kilobytes, hence the division by 1024. It is the peak of the
        // whole process, so benchmarks that ran earlier in it count as well.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        // The size must match the one given to Repeated above.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (100 << 20));
    }
    setExtraModuleLookup(nullptr);
    TessivaneLibrary::terminate();
}

} // namespace

// The iteration counts are fixed because one pass is already long: a million items here, 100 MiB
// of text below.
BENCHMARK(chainOfTen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(longPlainText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
