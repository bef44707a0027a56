#include "modules/signal/codecs/g726.h"

#include <spandsp.h>

namespace tessivane {

G726Decoder::~G726Decoder() {
    if (state)
        g726_free(state);
}

bool G726Decoder::decodeBlock(const uint8_t *codes, uint8_t *alaw, int count, int bits,
                              bool reset) {
    if (bits < 2 || bits > 5)
        return false;
    if (!state || reset || bits != stateBits) {
        // g726_init on an existing state installs the initial state again.
        g726_state_t *s = g726_init(state, bits * 8000, G726_ENCODING_ALAW, G726_PACKING_NONE);
        if (!s)
            return false;
        state = s;
        stateBits = bits;
    }
    // With a G.711 output coding the library writes one code byte per sample.
    int16_t out[160];
    int done = 0;
    while (done < count) {
        int n = count - done > 160 ? 160 : count - done;
        int produced = g726_decode(state, out, codes + done, n);
        if (produced != n)
            return false;
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(out);
        for (int i = 0; i < n; ++i)
            alaw[done + i] = bytes[i];
        done += n;
    }
    return true;
}

} // namespace tessivane
