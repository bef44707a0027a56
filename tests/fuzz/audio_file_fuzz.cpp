// Decodes arbitrary bytes as an audio file of the format the first byte names, then time-scales
// and resamples what was decoded as the loader does.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "modules/signal/audio_file.h"
#include "modules/signal/wsola.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    static const AudioFormat formats[] = {AUDIO_FORMAT_SUN,  AUDIO_FORMAT_WAVE, AUDIO_FORMAT_ALAW,
                                          AUDIO_FORMAT_ULAW, AUDIO_FORMAT_L8K,  AUDIO_FORMAT_PCM};
    const AudioFormat format = formats[data[0] % 6];
    const uint8_t shape = data[1];
    std::vector<int16_t> samples;
    int rate = 0;
    // Bounded to one second so that a run stays short.
    int result = AudioFile::decode(format, data + 2, size - 2, 1, samples, rate);
    if (result != 0) {
        if (!samples.empty() && result != -3)
            __builtin_trap(); // a refused file yields no samples
        return 0;
    }
    if (rate < AUDIO_MIN_RATE || rate > AUDIO_MAX_RATE)
        __builtin_trap();
    try {
        static const float factors[] = {1.0f, 0.5f, 0.8f, 1.5f, 2.0f, 0.3f, 3.0f, 1.1f};
        Wsola(&fuzz::reporter(), factors[shape & 7]).process(samples, rate);
        static const int outputs[] = {24000, 8000, 16000, 22050};
        std::vector<int16_t> out = resampleClip(samples, rate, outputs[(shape >> 3) & 3]);
        fuzz::sink = out.size();
    } catch (int) {
        // Reported failures are allowed; crashes are not.
    }
    return 0;
}
