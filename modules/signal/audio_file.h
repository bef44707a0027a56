#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessivane {

class AudioItem;
class Reporter;
class UriFetcher;

// Formats chosen by the extension of an audio URI's path.
enum AudioFormat {
    AUDIO_FORMAT_UNKNOWN,
    AUDIO_FORMAT_SUN,  // .au, .snd
    AUDIO_FORMAT_WAVE, // .wav (RIFF or RIFX)
    AUDIO_FORMAT_ALAW, // .a8k, .alaw: raw G.711 A-law at 8000 Hz
    AUDIO_FORMAT_ULAW, // .raw, .ulaw: raw G.711 mu-law at 8000 Hz
    AUDIO_FORMAT_L8K,  // .l8k: raw 16-bit samples in machine order at 8000 Hz
    AUDIO_FORMAT_PCM,  // .pcm: raw 16-bit samples in swapped order at 16000 Hz
};

// Sample codings of the data part of an audio file.
enum AudioDataCoding {
    AUDIO_DATA_ULAW,
    AUDIO_DATA_ALAW,
    AUDIO_DATA_LINEAR8,   // two's complement bytes
    AUDIO_DATA_UNSIGNED8, // offset binary bytes
    AUDIO_DATA_LINEAR16,
    AUDIO_DATA_ZEL16, // 16-bit samples in the scrambled form
};

// Where an audio file holds its samples and how they are coded.
struct AudioDataInfo {
    size_t offset = 0;
    size_t size = 0;
    AudioDataCoding coding = AUDIO_DATA_LINEAR16;
    int bytesPerSample = 2;
    bool bigEndian = false; // 16-bit samples
    int rate = 0;
    int channels = 1;
};

// Source rates accepted from a file header.
constexpr int AUDIO_MIN_RATE = 1000;
constexpr int AUDIO_MAX_RATE = 192000;
// Default bound of a clip's duration, in seconds.
constexpr int AUDIO_DEFAULT_MAX_SECONDS = 600;

// The audio named by an AUDIO item as 16-bit PCM at the output frequency: fetched, decoded,
// time-scaled, clipped, sped up or slowed down, resampled and faded in and out at both ends.
class AudioFile {
public:
    AudioFile(const Reporter *owner, UriFetcher *fetcher,
              int maxSeconds = AUDIO_DEFAULT_MAX_SECONDS)
        : owner(owner), fetcher(fetcher), maxSeconds(maxSeconds) {}

    // 0 when the item was handled (possibly with no samples), -1 when the audio could not be had
    // (reported as a warning). Throws 4 when memory runs out; the fetcher's codes pass through.
    int loadUri(AudioItem &item, int outputFrequency, float rateFactor);
    // The next n samples from the read position, looping over the audio (which must not be
    // empty).
    std::vector<int16_t> readSamples(size_t n);
    void freeSamples() { samples = std::vector<int16_t>(); }

    const std::vector<int16_t> &getSamples() const { return samples; }
    size_t getSampleCount() const { return samples.size(); }

    static AudioFormat formatFromExtension(const char *path);
    // 0, -1 for an invalid file, -2 for a valid but unsupported one.
    static int parseSnd(const uint8_t *bytes, size_t size, AudioDataInfo &info);
    static int parseWav(const uint8_t *bytes, size_t size, AudioDataInfo &info);
    // Decodes a whole file of a format into mono samples at its rate; 0, -1 invalid, -2
    // unsupported, -3 longer than maxSeconds at its rate.
    static int decode(AudioFormat format, const uint8_t *bytes, size_t size, int maxSeconds,
                      std::vector<int16_t> &out, int &rate);
    // A linear gain ramp over n samples from `from` to `to`.
    static void applyGain(int16_t *samples, size_t n, float from, float to);

private:
    int decodeAndShape(AudioItem &item, const char *uriText, const uint8_t *bytes, size_t size,
                       int outputFrequency, float rateFactor);

    const Reporter *owner;
    UriFetcher *fetcher;
    int maxSeconds;
    std::vector<int16_t> samples;
    size_t readPosition = 0;
};

// Converts a whole clip from one sampling rate to another through the engine's Resampler, with a
// zero history and zero padding after the end. Throws 5 when no filter can be designed.
std::vector<int16_t> resampleClip(const std::vector<int16_t> &in, int from, int to);

} // namespace tessivane
