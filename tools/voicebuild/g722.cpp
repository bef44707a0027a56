/*
 * Converts between G.722 bytes and 16-bit samples through libspandsp. Each call makes one codec
 * state, feeds it the input block by block, collects the output and frees the state; if the state
 * cannot be created, the result is empty.
 */
#include "tools/voicebuild/g722.h"

#include <spandsp.h>

#include <limits>

namespace tessivane::voicebuild {

namespace {

// libspandsp takes int lengths: feed it in blocks.
constexpr size_t kBlock = 8192;

} // namespace

std::vector<int16_t> decodeG722With(const uint8_t *data, size_t size, int rate, int options) {
    std::vector<int16_t> samples;
    g722_decode_state_t *state = g722_decode_init(nullptr, rate, options);
    if (state == nullptr)
        return samples;
    // At two samples a byte a full block of 8192 bytes gives 16384 samples, which fit with 16 to
    // spare.
    std::vector<int16_t> block(2 * kBlock + 16);
    for (size_t at = 0; at < size; at += kBlock) {
        const size_t n = std::min(kBlock, size - at);
        const int got = g722_decode(state, block.data(), data + at, static_cast<int>(n));
        if (got > 0)
            samples.insert(samples.end(), block.begin(), block.begin() + got);
    }
    g722_decode_free(state);
    return samples;
}

std::vector<int16_t> decodeG722(const uint8_t *data, size_t size) {
    return decodeG722With(data, size, 64000, 0);
}

std::vector<uint8_t> encodeG722(const std::vector<int16_t> &samples, int rate, int options) {
    std::vector<uint8_t> bytes;
    g722_encode_state_t *state = g722_encode_init(nullptr, rate, options);
    if (state == nullptr)
        return bytes;
    std::vector<uint8_t> block(kBlock + 16);
    // One state serves all blocks, as the codec adapts from sample to sample and a fresh one would
    // break the signal at each boundary.
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        const size_t n = std::min(kBlock, samples.size() - at);
        const int got = g722_encode(state, block.data(), samples.data() + at, static_cast<int>(n));
        if (got > 0)
            bytes.insert(bytes.end(), block.begin(), block.begin() + got);
    }
    g722_encode_free(state);
    return bytes;
}

} // namespace tessivane::voicebuild
