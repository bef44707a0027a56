#pragma once
// The G.726 ADPCM decoder at 40, 32, 24 and 16 kbit/s with A-law output, over libspandsp. The
// codes are handed over one per byte (the codec layer unpacks the frames itself), so that the
// library's own bit packing plays no part.
#include <cstdint>

struct g726_state_s;

namespace tessivane {

class G726Decoder {
public:
    G726Decoder() = default;
    ~G726Decoder();
    G726Decoder(const G726Decoder &) = delete;
    G726Decoder &operator=(const G726Decoder &) = delete;

    // Decodes count codes of bits bits (5, 4, 3 or 2) into count G.711 A-law bytes. With reset
    // the decoder starts from the initial state of the standard before the first code. False
    // when the decoder cannot be set up.
    bool decodeBlock(const uint8_t *codes, uint8_t *alaw, int count, int bits, bool reset);

private:
    g726_state_s *state = nullptr;
    int stateBits = 0;
};

} // namespace tessivane
