// Arbitrary text and SSML spoken through the whole French chain (the French front end of the
// test voice over data/fr and the seed lexicon, then groupe, select, rgl, tds and the resampler
// over a synthetic unit dictionary of every French diphone), by one engine made once. The first
// byte chooses the parsing (bits 0-1: auto, plain, SSML, commands); the text follows, at most
// MAX_TEXT bytes of it. Downloads are refused by the engine's settings, so that no input reaches
// the network.
//
// Each input has its limits. The output stops the utterance after AUDIO_LIMIT_S of audio, so a
// long text costs no more than that much speech; a watchdog thread traps when one utterance
// takes more than CPU_LIMIT_S of process CPU time or the anonymous memory of the process grows
// by more than MEMORY_LIMIT_MIB over what it held before the utterance, so a slow or swelling
// input is a finding, not a stall. The engine must come back ready from every input.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <time.h>

#include "fuzz_support.h"
#include <tessivane/tessivane.h>

#ifndef TESSIVANE_FUZZ_FR_VOICE
#define TESSIVANE_FUZZ_FR_VOICE ""
#endif

using namespace tessivane;

namespace {

constexpr size_t MAX_TEXT = 8192;
constexpr int RATE = 24000;
constexpr long long AUDIO_LIMIT_S = 120;
constexpr int CPU_LIMIT_S = 30;
constexpr long MEMORY_LIMIT_MIB = 512;

int64_t cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

long anonKb() {
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "RssAnon:", 8) == 0) {
            value = strtol(line + 8, nullptr, 10);
            break;
        }
    fclose(f);
    return value;
}

class Text : public InputText {
public:
    Text(const char *data, size_t size, TESSIVANE_PARSING parsing)
        : InputText(parsing, TESSIVANE_UTF8), data(data), size(size) {}
    int readText(char *buffer, int room) override {
        size_t n = std::min(size - position, static_cast<size_t>(room));
        std::memcpy(buffer, data + position, n);
        position += n;
        return static_cast<int>(n);
    }

private:
    const char *data;
    size_t size;
    size_t position = 0;
};

class SpeakSamples : public OutputSignal {
public:
    SpeakSamples() : OutputSignal(TESSIVANE_PCM, RATE) {}
    int writeSignal(const void *samples, int count) override {
        if (count < 0 || (count > 0 && !samples))
            __builtin_trap();
        const auto *bytes = static_cast<const uint8_t *>(samples);
        fuzz::sink = fuzz::sink + (count > 0 ? bytes[0] + bytes[count - 1] : 0);
        written += count / 2;
        return written > AUDIO_LIMIT_S * RATE ? 1 : 0;
    }
    long long written = 0;
};

// Watches the utterance under way: the CPU time at its start (-1 when none) and the memory
// held before it.
std::atomic<int64_t> startedMs{-1};
std::atomic<long> baselineKb{0};

void watch() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int64_t started = startedMs.load();
        if (started < 0)
            continue;
        if (cpuMs() - started > int64_t{CPU_LIMIT_S} * 1000) {
            fprintf(stderr, "speak_fr: one input took over %d s of CPU\n", CPU_LIMIT_S);
            __builtin_trap();
        }
        const long now = anonKb();
        if (now > baselineKb.load() + MEMORY_LIMIT_MIB * 1024) {
            fprintf(stderr, "speak_fr: one input took over %ld MiB\n", MEMORY_LIMIT_MIB);
            __builtin_trap();
        }
    }
}

TessivaneEngine &speakEngine() {
    static TessivaneEngine *instance = [] {
        if (TessivaneLibrary::init(&fuzz::trace()) != 0)
            __builtin_trap();
        auto *e = new TessivaneEngine;
        const std::string settings = fuzz::inputPath(".settings");
        const char text[] = "fetch.refuse = *\nfetch.timeout = 100\n";
        if (!fuzz::writeFile(settings, text, sizeof text - 1) ||
            e->loadSettings(settings.c_str()) != 0)
            __builtin_trap();
        if (e->loadVoice(TESSIVANE_FUZZ_FR_VOICE) < 0)
            __builtin_trap();
        std::thread(watch).detach();
        return e;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    static const TESSIVANE_PARSING modes[] = {TESSIVANE_PARSING_AUTO, TESSIVANE_PARSING_PLAIN,
                                              TESSIVANE_PARSING_SSML, TESSIVANE_PARSING_COMMANDS};
    TessivaneEngine &e = speakEngine();
    Text input(reinterpret_cast<const char *>(data + 1), std::min(size - 1, MAX_TEXT),
               modes[data[0] & 3]);
    SpeakSamples out;
    baselineKb = anonKb();
    startedMs = cpuMs();
    const int rc = e.speak(input, out);
    startedMs = -1;
    if (rc != TESSIVANE_SPEAK_DONE && rc != TESSIVANE_SPEAK_STOPPED && rc != ERR_CONFIG &&
        rc != ERR_MISUSE)
        __builtin_trap(); // memory never runs out on a small input
    if (e.getState() != TessivaneEngine::STATE_READY)
        __builtin_trap(); // the engine stays usable after every input
    return 0;
}
