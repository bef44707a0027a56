#pragma once
// Decoders of coded acoustic dictionaries: one record per tds module, chosen once by the coding
// name of the signal component ("g726_32", "opus24_32", ...). Frames have a fixed size in bytes
// and decode into a fixed number of 16-bit samples.
#include <cstdint>
#include <memory>
#include <vector>

namespace tessivane {

enum CodecKind : int32_t { CODEC_G722_1 = 0, CODEC_G726 = 1, CODEC_OPUS = 2 };

class Codec {
public:
    virtual ~Codec() = default;
    // Decodes one frame of bytesPerFrame bytes into the samplesPerFrame samples at out; the bytes
    // consumed, 0 on failure.
    virtual uint32_t decodeTo(const uint8_t *bytes, int16_t *out) = 0;
    // Decodes one frame into frame.
    uint32_t decode(const uint8_t *bytes) { return decodeTo(bytes, frame.data()); }
    // Forgets the decoder history before the next frame.
    virtual void reset() = 0;

    int32_t kind = 0;
    uint32_t samplesPerFrame = 0;
    uint32_t bytesPerFrame = 0;
    std::vector<int16_t> frame; // the samples of the last decoded frame
};

// The decoder for a coding name, or null when no decoder accepts it. Never reports.
std::unique_ptr<Codec> codecCreate(const char *name);
// Whether the name is a G.722.1 coding, which this build has no decoder for.
bool codecIsG7221(const char *name);

std::unique_ptr<Codec> codecG726Create(const char *name);
std::unique_ptr<Codec> codecOpusCreate(const char *name);

// Unpacks count codes of bits bits, least significant bit first, from exactly n bytes; false
// when the codes do not end on the last byte.
bool unpackCodes(const uint8_t *bytes, uint32_t n, int bits, int count, uint8_t *codes);

} // namespace tessivane
