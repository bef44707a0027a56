// Speaks sentences with a voice folder written by tessivane-voicebuild and checks the sound: at
// 24000 Hz, no sample at full scale, an RMS level (from the first to the last sound) between -30
// and -12 dBFS, and no silence inside longer than the longest pause its chain asks for (the SIL
// items of the voice's analysis chain) plus 150 ms. The first sentence's length must lie in
// [MIN, MAX] seconds. Prints one line of figures per sentence.
// usage: check_speech VOICE_DIR MIN MAX SENTENCE...
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <tessivane/tessivane.h>

#include "tool_support.h"

using namespace tessivane;
using tools::TextSource;

namespace {

// The longest SIL item of the reading, in ms.
class Pauses : public OutputBinary {
public:
    int longest = 0;
    int writeItems(const void *data, int bytes) override {
        ItemReader items(data, static_cast<size_t>(bytes));
        while (items.next()) {
            if (items.type() != TESSIVANE_ITEM_SIL)
                continue;
            ItemBodyReader body(items.body(), items.bodyLength());
            int32_t ms = 0;
            if (body.readInt32(ms))
                longest = std::max(longest, static_cast<int>(ms));
        }
        return 0;
    }
};

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: check_speech VOICE_DIR MIN MAX SENTENCE...\n");
        return 2;
    }
    const std::string dir = argv[1];
    const double minLength = std::atof(argv[2]), maxLength = std::atof(argv[3]);
    tools::StderrTrace trace;
    trace.verbosity = 0;
    if (TessivaneLibrary::init(&trace) != 0)
        return 1;
    int faults = 0;
    {
        TessivaneEngine voice, analysis;
        if (voice.loadVoice((dir + "/voice.xml").c_str()) < 0 ||
            analysis.loadVoice((dir + "/analysis/voice.xml").c_str()) < 0) {
            TessivaneLibrary::terminate();
            return 1;
        }
        for (int k = 4; k < argc; ++k) {
            TextSource text(argv[k], TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr),
                again(argv[k], TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr);
            tools::SampleBuffer out(24000);
            Pauses pauses;
            if (voice.speak(text, out) != 0 || analysis.speak(again, pauses) != 0 ||
                out.samples.empty()) {
                std::printf("FAIL '%s': not spoken\n", argv[k]);
                ++faults;
                continue;
            }
            const std::vector<int16_t> &x = out.samples;
            const double seconds = static_cast<double>(x.size()) / 24000;
            int peak = 0;
            for (int16_t s : x)
                peak = std::max(peak, std::abs(static_cast<int>(s)));
            // 10 ms frames; silent below -50 dBFS.
            const size_t frame = 240;
            std::vector<bool> silent;
            for (size_t a = 0; a + frame <= x.size(); a += frame) {
                double e = 0;
                for (size_t i = a; i < a + frame; ++i)
                    e += double(x[i]) * x[i];
                silent.push_back(std::sqrt(e / frame) < 32768 * std::pow(10, -50 / 20.0));
            }
            size_t first = 0, last = silent.size();
            while (first < last && silent[first])
                ++first;
            while (last > first && silent[last - 1])
                --last;
            int longestRun = 0;
            for (size_t i = first, run = 0; i < last; ++i) {
                run = silent[i] ? run + 1 : 0;
                longestRun = std::max(longestRun, static_cast<int>(run * 10));
            }
            double e = 0;
            for (size_t i = first * frame; i < last * frame; ++i)
                e += double(x[i]) * x[i];
            const double n = static_cast<double>((last - first) * frame);
            const double rmsDb = n > 0 ? 10 * std::log10(e / n / (32768.0 * 32768.0)) : -200;
            const int allowed = pauses.longest + 150;
            bool ok = peak < 32767 && rmsDb >= -30 && rmsDb <= -12 && longestRun <= allowed;
            if (k == 4)
                ok = ok && seconds >= minLength && seconds <= maxLength;
            std::printf("%s '%s': %.3f s, peak %d, RMS %.1f dBFS, longest silence %d ms "
                        "(breaks allow %d)\n",
                        ok ? "ok" : "FAIL", argv[k], seconds, peak, rmsDb, longestRun, allowed);
            faults += !ok;
        }
    }
    TessivaneLibrary::terminate();
    if (trace.counts[0])
        ++faults;
    return faults ? 1 : 0;
}
