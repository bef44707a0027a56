/*
 * Builds WAVE and Sun files in memory as byte strings, so that tests can produce valid headers and
 * also deliberately wrong ones. Samples are turned into bytes in a chosen order, and the file
 * builders put a header in front of them without checking that the two agree.
 */
#pragma once
// Audio files made by the tests: WAVE (RIFF or RIFX), Sun and raw bytes, written from samples.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tessivane::test {

inline void put32(std::string &out, uint32_t v, bool big) {
    // Big-endian emits the top byte first, so 24 is stored as 00 00 00 18 in hexadecimal, and
    // little-endian as 18 00 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}
inline void put16(std::string &out, uint16_t v, bool big) {
    out.push_back(static_cast<char>(big ? v >> 8 : v));
    out.push_back(static_cast<char>(big ? v : v >> 8));
}

// A WAVE file: data holds the sample bytes as they are to be stored.
inline std::string makeWave(const std::string &data, int rate, int channels, int bits, int tag = 1,
                            bool rifx = false, const std::string &extraChunk = "") {
    std::string body = "WAVE";
    // Copied as it is, so the caller must include the chunk's own name and size.
    body += extraChunk;
    body += "fmt ";
    put32(body, 16, rifx);
    put16(body, static_cast<uint16_t>(tag), rifx);
    put16(body, static_cast<uint16_t>(channels), rifx);
    put32(body, static_cast<uint32_t>(rate), rifx);
    // Bytes per second, then bytes per frame: 16000 Hz stereo at 16 bits gives 64000 and 4.
    put32(body, static_cast<uint32_t>(rate * channels * bits / 8), rifx);
    put16(body, static_cast<uint16_t>(channels * bits / 8), rifx);
    put16(body, static_cast<uint16_t>(bits), rifx);
    body += "data";
    put32(body, static_cast<uint32_t>(data.size()), rifx);
    body += data;
    std::string file = rifx ? "RIFX" : "RIFF";
    // The size leaves out the 8 bytes of the tag and the size itself.
    put32(file, static_cast<uint32_t>(body.size()), rifx);
    return file + body;
}

inline std::string pcmBytes(const std::vector<int16_t> &samples, bool big) {
    std::string out;
    for (int16_t s : samples)
        put16(out, static_cast<uint16_t>(s), big);
    return out;
}

inline std::string makeWave16(const std::vector<int16_t> &samples, int rate, int channels = 1,
                              bool rifx = false) {
    // Samples are stored in the header's byte order; stereo input must already be interleaved.
    return makeWave(pcmBytes(samples, rifx), rate, channels, 16, 1, rifx);
}

// A Sun file, big-endian (".snd" magic) or little-endian ("dns.").
inline std::string makeSun(const std::string &data, int rate, int channels, int encoding,
                           bool big = true, uint32_t dataSize = 0) {
    std::string file = big ? ".snd" : "dns.";
    put32(file, 24, big);
    // Zero asks for the real size; another value is written as given, to make a header that
    // disagrees with its data.
    put32(file, dataSize ? dataSize : static_cast<uint32_t>(data.size()), big);
    put32(file, static_cast<uint32_t>(encoding), big);
    put32(file, static_cast<uint32_t>(rate), big);
    put32(file, static_cast<uint32_t>(channels), big);
    return file + data;
}

// The amplitude must fit in 16 bits, and n counts samples over all channels.
inline std::vector<int16_t> sineWave(int n, int rate, double hz, double amplitude) {
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * i / rate));
    return s;
}

} // namespace tessivane::test
