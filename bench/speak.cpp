// Speaks prose to PCM through the public API, as a host does, and discards the samples: French
// at 24 kHz unless a voice, a text, a latency sentence and a rate are given (bench/compare.sh
// runs the English voices so, at 16 kHz). It reports:
//   - times real time: seconds of audio made per second of process CPU time (getrusage-style
//     CLOCK_PROCESS_CPUTIME_ID, so every thread counts);
//   - peak anonymous memory: the highest RssAnon of /proc/self/status, sampled at every
//     writeSignal call and around each utterance, which leaves out the mapped voice files (they
//     are file pages, RssFile); VmHWM, the total peak with those files, is printed beside it;
//   - first-audio latency: wall time from the speak call to the first writeSignal call, for a
//     one-sentence text, median of many;
//   - CPU cost per word for texts of 200, 2,000 and 20,000 words (the text repeated), to show
//     that the cost is linear.
// usage: speak [VOICE_XML] [--text FILE] [--sentence TEXT] [--rate HZ] [--runs N]
//              [--latency-runs N]
// Lines "key value" at the end are read by bench/compare.sh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
#ifndef TESSIVANE_SPEAK_TEXT
#define TESSIVANE_SPEAK_TEXT ""
#endif

using namespace tessivane;
using namespace tessivane::bench;

namespace {

class Trace : public TessivaneTrace {
public:
    void output(TraceLevel level, int, const char *name, const void *, const char *format,
                va_list args) override {
        if (level != TRACE_ERROR)
            return;
        fprintf(stderr, "[error] %s: ", name ? name : "?");
        vfprintf(stderr, format, args);
        fputc('\n', stderr);
    }
};

// Counts the samples and drops them; notes the time of the first call, and samples the
// anonymous memory when asked to.
class Discard : public OutputSignal {
public:
    Discard(bool sampleMemory, int rate)
        : OutputSignal(TESSIVANE_PCM, rate), sampleMemory(sampleMemory) {}
    int writeSignal(const void *, int bytes) override {
        if (firstCall == 0)
            firstCall = wallSeconds();
        samples += bytes / 2;
        if (sampleMemory)
            anonPeakKb = std::max(anonPeakKb, statusKb("RssAnon"));
        return 0;
    }
    bool sampleMemory;
    double firstCall = 0;
    long long samples = 0;
    long anonPeakKb = 0;
};

struct Run {
    double cpu = 0, wall = 0, audio = 0, firstAudio = 0;
    long anonPeakKb = 0;
    int status = 0;
};

Run speakOnce(TessivaneEngine &engine, const std::string &text, int rate, bool sampleMemory) {
    StringInput input(text);
    Discard out(sampleMemory, rate);
    Run r;
    const double c0 = cpuSeconds(), w0 = wallSeconds();
    r.status = engine.speak(input, out);
    r.cpu = cpuSeconds() - c0;
    r.wall = wallSeconds() - w0;
    r.audio = static_cast<double>(out.samples) / rate;
    r.firstAudio = out.firstCall ? out.firstCall - w0 : -1;
    r.anonPeakKb = std::max(out.anonPeakKb, statusKb("RssAnon"));
    return r;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int wordCount(const std::string &text) {
    int n = 0;
    bool inWord = false;
    for (unsigned char c : text) {
        bool letter = c >= 0x80 || isalnum(c);
        if (letter && !inWord)
            ++n;
        inWord = letter || (inWord && (c == '\'' || c == '-'));
    }
    return n;
}

// The text's sentences, repeated, up to at least `words` words (whole sentences only).
std::string textOf(const std::string &source, int words) {
    std::vector<std::string> sentences;
    size_t start = 0;
    for (size_t k = 0; k < source.size(); ++k) {
        char c = source[k];
        if ((c == '.' || c == '?' || c == '!') &&
            (k + 1 == source.size() || source[k + 1] == ' ' || source[k + 1] == '\n')) {
            sentences.push_back(source.substr(start, k + 1 - start));
            start = k + 1;
        }
    }
    std::string out;
    int n = 0;
    for (size_t k = 0; n < words; k = (k + 1) % sentences.size()) {
        out += sentences[k];
        n += wordCount(sentences[k]);
    }
    return out + "\n";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    VoiceChoice choice{TESSIVANE_SPEAK_VOICE};
    std::string textPath = TESSIVANE_SPEAK_TEXT;
    std::string sentence = "Le train de 8 h 15 partira du quai numéro 3.";
    int rate = 24000, runs = 3, latencyRuns = 101;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--text" && i + 1 < argc)
            textPath = argv[++i];
        else if (a == "--sentence" && i + 1 < argc)
            sentence = argv[++i];
        else if (a == "--rate" && i + 1 < argc)
            rate = std::clamp(atoi(argv[++i]), 8000, 48000);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else if (a == "--latency-runs" && i + 1 < argc)
            latencyRuns = std::max(1, atoi(argv[++i]));
        else if (!choice.take(a)) {
            fprintf(stderr, "usage: speak [VOICE_XML] [--text FILE] [--sentence TEXT] "
                            "[--rate HZ] [--runs N] [--latency-runs N]\n");
            return 2;
        }
    }
    const std::string voice = choice.resolve("speak", TESSIVANE_SPEAK_FALLBACK_VOICE);
    const std::string prose = readFile(textPath);
    if (voice.empty() || prose.empty()) {
        fprintf(stderr, "speak: no voice or no text (voice '%s', text '%s')\n", voice.c_str(),
                textPath.c_str());
        return 2;
    }
    Trace trace;
    if (TessivaneLibrary::init(&trace) != 0)
        return 1;
    const long anonBeforeKb = statusKb("RssAnon");
    int failures = 0;
    {
        TessivaneEngine engine;
        const double load0 = wallSeconds();
        if (engine.loadVoice(voice.c_str()) < 0) {
            fprintf(stderr, "speak: cannot load voice %s\n", voice.c_str());
            return 1;
        }
        const double loadSeconds = wallSeconds() - load0;
        const long anonLoadedKb = statusKb("RssAnon");
        printf("voice        %s (loaded in %.1f ms), %d Hz\n", voice.c_str(), loadSeconds * 1e3,
               rate);

        // First audio: one sentence, after one warm-up.
        Run warm = speakOnce(engine, sentence, rate, false);
        if (warm.status != 0 || warm.audio == 0) {
            fprintf(stderr, "speak: the voice cannot speak the sentence '%s'\n", sentence.c_str());
            return 1;
        }
        std::vector<double> latencies, sentenceCpu;
        for (int k = 0; k < latencyRuns; ++k) {
            Run r = speakOnce(engine, sentence, rate, false);
            failures += r.status != 0;
            latencies.push_back(r.firstAudio);
            sentenceCpu.push_back(r.cpu);
        }
        const double firstAudioMs = median(latencies) * 1e3;
        printf("first audio  %.3f ms median of %d (one sentence of %.2f s audio, %.3f ms CPU)\n",
               firstAudioMs, latencyRuns, speakOnce(engine, sentence, rate, false).audio,
               median(sentenceCpu) * 1e3);

        // Memory: one 2,000-word utterance, the anonymous peak sampled as it is spoken.
        const std::string text2k = textOf(prose, 2000);
        Run mem = speakOnce(engine, text2k, rate, true);
        failures += mem.status != 0;
        printf("memory       anonymous peak %.2f MiB (%.2f MiB before the voice, %.2f MiB with "
               "it loaded); VmHWM %.2f MiB, RssFile %.2f MiB\n",
               mem.anonPeakKb / 1024.0, anonBeforeKb / 1024.0, anonLoadedKb / 1024.0,
               statusKb("VmHWM") / 1024.0, statusKb("RssFile") / 1024.0);

        // Speed and linearity.
        double xrt2k = 0, cpu2k = 0, audio2k = 0;
        printf("%8s %10s %10s %10s %10s %12s\n", "words", "audio s", "CPU s", "wall s", "x RT",
               "CPU us/word");
        for (int words : {200, 2000, 20000}) {
            const std::string text = textOf(prose, words);
            const int n = wordCount(text);
            Run best;
            best.cpu = 1e300;
            for (int k = 0; k < runs; ++k) {
                Run r = speakOnce(engine, text, rate, false);
                failures += r.status != 0;
                if (r.cpu < best.cpu)
                    best = r;
            }
            const double xrt = best.audio / best.cpu;
            printf("%8d %10.2f %10.4f %10.4f %10.1f %12.2f\n", n, best.audio, best.cpu, best.wall,
                   xrt, best.cpu / n * 1e6);
            if (words == 2000) {
                xrt2k = xrt;
                cpu2k = best.cpu;
                audio2k = best.audio;
            }
        }
        printf("times real time %.1f (2,000 words: %.2f s of audio in %.4f s CPU, best of %d)\n",
               xrt2k, audio2k, cpu2k, runs);
        printf("speak.xrt %.1f\nspeak.audio_s %.3f\nspeak.cpu_s %.5f\nspeak.anon_peak_kib %ld\n"
               "speak.hwm_kib %ld\nspeak.first_audio_ms %.3f\nspeak.failures %d\n",
               xrt2k, audio2k, cpu2k, mem.anonPeakKb, statusKb("VmHWM"), firstAudioMs, failures);
    }
    TessivaneLibrary::terminate();
    return failures ? 1 : 0;
}
