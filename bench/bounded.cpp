// Speaks the inputs that once made the French chain slow or large through the public API, each
// in a process of its own, and reports for each the process CPU time of the utterance and its
// peak anonymous memory beyond what the process held with the voice loaded:
//   word    one word of letters without a blank (10 MB by default)
//   digits  one string of digits (1 MB by default)
//   break   an SSML document holding one break of an hour
// The anonymous memory (RssAnon of /proc/self/status) leaves out the mapped voice files; it is
// sampled every millisecond by a thread of the child process and at every writeSignal call.
// Targets: under 10 s of CPU and 64 MiB of peak memory beyond the voice for each input.
// usage: bounded [VOICE_XML] [--word BYTES] [--digits BYTES] [--break SECONDS] [--only NAME]
// Lines "key value" at the end are read by bench/compare.sh.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <tessivane/tessivane.h>

#include "bench_setup.h"

#ifndef TESSIVANE_SPEAK_VOICE
#define TESSIVANE_SPEAK_VOICE ""
#endif
#ifndef TESSIVANE_SPEAK_FALLBACK_VOICE
#define TESSIVANE_SPEAK_FALLBACK_VOICE ""
#endif

using namespace tessivane;
using namespace tessivane::bench;

namespace {

constexpr int RATE = 24000;
constexpr double CPU_TARGET_S = 10.0;
constexpr double MEMORY_TARGET_MIB = 64.0;
constexpr rlim_t CHILD_CPU_LIMIT_S = 1200; // a child past it is killed: "did not finish"

std::atomic<long> anonPeakKb{0};

void notePeak() {
    const long now = statusKb("RssAnon");
    long seen = anonPeakKb.load();
    while (now > seen && !anonPeakKb.compare_exchange_weak(seen, now)) {
    }
}

class Trace : public TessivaneTrace {
public:
    void output(TraceLevel level, int, const char *name, const void *, const char *format,
                va_list args) override {
        if (level != TRACE_ERROR && level != TRACE_WARNING)
            return;
        // One line of each message is enough: the long inputs repeat theirs.
        char buffer[512];
        vsnprintf(buffer, sizeof buffer, format, args);
        if (++shown <= 5)
            fprintf(stderr, "  [%s] %s: %s\n", level == TRACE_ERROR ? "error" : "warning",
                    name ? name : "?", buffer);
    }
    std::atomic<int> shown{0};
};

class Discard : public OutputSignal {
public:
    Discard() : OutputSignal(TESSIVANE_PCM, RATE) {}
    int writeSignal(const void *, int bytes) override {
        samples += bytes / 2;
        if (++calls % 64 == 0)
            notePeak();
        return 0;
    }
    long long samples = 0;
    long long calls = 0;
};

struct Case {
    std::string name;
    std::string text;
    TESSIVANE_PARSING parsing;
};

// Runs in the child: loads the voice, speaks the case and prints one result line.
int runCase(const std::string &voice, const Case &c) {
    Trace trace;
    if (TessivaneLibrary::init(&trace) != 0)
        return 1;
    TessivaneEngine engine;
    if (engine.loadVoice(voice.c_str()) < 0) {
        fprintf(stderr, "bounded: cannot load voice %s\n", voice.c_str());
        return 1;
    }
    const long loadedKb = statusKb("RssAnon");
    anonPeakKb = loadedKb;
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done) {
            notePeak();
            usleep(1000);
        }
    });
    StringInput input(c.text, c.parsing);
    Discard out;
    const double c0 = cpuSeconds();
    const int status = engine.speak(input, out);
    const double cpu = cpuSeconds() - c0;
    done = true;
    sampler.join();
    notePeak();
    const double peakMib = (anonPeakKb - loadedKb) / 1024.0;
    const bool met = status == 0 && cpu < CPU_TARGET_S && peakMib < MEMORY_TARGET_MIB;
    printf("%-7s %12zu %8d %10.1f %10.2f %12.2f %10.2f  %s\n", c.name.c_str(), c.text.size(),
           status, static_cast<double>(out.samples) / RATE, cpu, peakMib,
           statusKb("VmHWM") / 1024.0, met ? "met" : "MISSED");
    printf("bounded.%s.cpu_s %.3f\nbounded.%s.peak_mib %.2f\n", c.name.c_str(), cpu, c.name.c_str(),
           peakMib);
    fflush(stdout);
    TessivaneLibrary::terminate();
    return met ? 0 : 3;
}

} // namespace

int main(int argc, char **argv) {
    VoiceChoice choice{TESSIVANE_SPEAK_VOICE};
    std::string only;
    size_t wordBytes = 10 << 20, digitBytes = 1 << 20;
    long breakSeconds = 3600;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--word" && i + 1 < argc)
            wordBytes = strtoul(argv[++i], nullptr, 10);
        else if (a == "--digits" && i + 1 < argc)
            digitBytes = strtoul(argv[++i], nullptr, 10);
        else if (a == "--break" && i + 1 < argc)
            breakSeconds = strtol(argv[++i], nullptr, 10);
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (!choice.take(a)) {
            fprintf(stderr, "usage: bounded [VOICE_XML] [--word BYTES] [--digits BYTES] "
                            "[--break SECONDS] [--only word|digits|break]\n");
            return 2;
        }
    }
    const std::string voice = choice.resolve("bounded", TESSIVANE_SPEAK_FALLBACK_VOICE);
    if (voice.empty()) {
        fprintf(stderr, "bounded: no voice\n");
        return 2;
    }

    std::vector<Case> cases;
    {
        std::string word;
        const char syllables[] = "tramonulipesako";
        while (word.size() < wordBytes)
            word += syllables[word.size() % (sizeof syllables - 1)];
        cases.push_back({"word", word + "\n", TESSIVANE_PARSING_PLAIN});
        std::string digits;
        while (digits.size() < digitBytes)
            digits += static_cast<char>('0' + (digits.size() * 7 + 3) % 10);
        cases.push_back({"digits", digits + "\n", TESSIVANE_PARSING_PLAIN});
        cases.push_back({"break",
                         "<?xml version=\"1.0\"?><speak version=\"1.0\" "
                         "xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"fr-FR\">"
                         "Bonjour.<break time=\"" +
                             std::to_string(breakSeconds) + "s\"/>Au revoir.</speak>",
                         TESSIVANE_PARSING_AUTO});
    }
    printf("voice %s\n", voice.c_str());
    printf("%-7s %12s %8s %10s %10s %12s %10s\n", "input", "bytes", "status", "audio s", "CPU s",
           "peak MiB", "VmHWM MiB");
    fflush(stdout);
    int failures = 0;
    for (const Case &c : cases) {
        if (!only.empty() && only != c.name)
            continue;
        const pid_t child = fork();
        if (child < 0)
            return 1;
        if (child == 0) {
            const rlimit cpu = {CHILD_CPU_LIMIT_S, CHILD_CPU_LIMIT_S};
            setrlimit(RLIMIT_CPU, &cpu);
            _exit(runCase(voice, c));
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status)) {
            printf("%-7s %12zu did not finish (signal %d)\n", c.name.c_str(), c.text.size(),
                   WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            ++failures;
        } else if (WEXITSTATUS(status) != 0) {
            ++failures;
        }
    }
    printf("bounded.failures %d\n", failures);
    return failures ? 1 : 0;
}
