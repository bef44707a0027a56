#include "modules/signal/codecs/codec.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <opus.h>

#include "kernel/items/codings.h"
#include "modules/signal/codecs/g726.h"

namespace tessivane {

bool unpackCodes(const uint8_t *bytes, uint32_t n, int bits, int count, uint8_t *codes) {
    const uint64_t totalBits = static_cast<uint64_t>(bits) * static_cast<uint64_t>(count);
    if ((totalBits + 7) / 8 != n || totalBits % 8 != 0)
        return false;
    uint32_t acc = 0;
    int held = 0;
    uint32_t in = 0;
    const uint32_t mask = (1u << bits) - 1;
    for (int i = 0; i < count; ++i) {
        while (held < bits) {
            acc |= static_cast<uint32_t>(bytes[in++]) << held;
            held += 8;
        }
        codes[i] = static_cast<uint8_t>(acc & mask);
        acc >>= bits;
        held -= bits;
    }
    return true;
}

namespace {

class G726Codec : public Codec {
public:
    explicit G726Codec(int bits) : bits(bits) {
        kind = CODEC_G726;
        samplesPerFrame = 160;
        bytesPerFrame = static_cast<uint32_t>(bits) * 160 / 8;
        frame.assign(samplesPerFrame, 0);
    }

    uint32_t decodeTo(const uint8_t *bytes, int16_t *out) override {
        if (!unpackCodes(bytes, bytesPerFrame, bits, 160, codes))
            return 0;
        uint8_t alaw[160];
        if (!decoder.decodeBlock(codes, alaw, 160, bits, resetPending))
            return 0;
        for (int i = 0; i < 160; ++i)
            out[i] = alawExpansionTable[alaw[i]];
        resetPending = false;
        return bytesPerFrame;
    }

    void reset() override { resetPending = true; }

private:
    int bits;
    bool resetPending = true; // the first frame starts from the initial state
    uint8_t codes[160] = {};
    G726Decoder decoder;
};

// The libopus decoder lives in a buffer of the codec, next to a copy of its state as freshly
// initialised and reset: a reset copies that state back, which libopus allows (its states are
// position independent) and which costs far less than OPUS_RESET_STATE, paid at every unit that
// does not continue the previous one.
class OpusCodec : public Codec {
public:
    explicit OpusCodec(int bitRate) : bitRate(bitRate) { kind = CODEC_OPUS; }

    // Sets up the decoder for the rate; false when libopus refuses it.
    bool init(opus_int32 rate) {
        const int bytes = opus_decoder_get_size(1);
        if (bytes <= 0)
            return false;
        size = static_cast<size_t>(bytes);
        const size_t words = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        state.reset(new (std::nothrow) std::max_align_t[words]);
        initial.reset(new (std::nothrow) std::max_align_t[words]);
        if (!state || !initial || opus_decoder_init(decoder(), rate, 1) != OPUS_OK)
            return false;
        if (opus_decoder_ctl(decoder(), OPUS_RESET_STATE) != OPUS_OK)
            return false;
        std::memcpy(initial.get(), state.get(), size);
        return true;
    }

    uint32_t decodeTo(const uint8_t *bytes, int16_t *out) override {
        int n = opus_decode(decoder(), bytes, static_cast<opus_int32>(bytesPerFrame), out,
                            static_cast<int>(samplesPerFrame), 0);
        return n < 0 ? 0 : bytesPerFrame;
    }

    void reset() override { std::memcpy(state.get(), initial.get(), size); }

    const int bitRate; // kbit/s

private:
    OpusDecoder *decoder() { return reinterpret_cast<OpusDecoder *>(state.get()); }

    size_t size = 0;
    std::unique_ptr<std::max_align_t[]> state, initial;
};

// A decimal number at text (digits only), -1 when there are none or it is too large.
long readNumber(const char *text, const char **end) {
    long value = 0;
    const char *p = text;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > 1000000)
            return -1;
        ++p;
    }
    *end = p;
    return p == text ? -1 : value;
}

} // namespace

std::unique_ptr<Codec> codecG726Create(const char *name) {
    if (std::strncmp(name, "g726", 4) != 0)
        return nullptr;
    static const struct {
        const char *name;
        int bits;
    } names[] = {{"g726_40", 5}, {"g726_32", 4}, {"g726_24", 3}, {"g726_16", 2}};
    for (const auto &entry : names)
        if (std::strcmp(name, entry.name) == 0) {
            std::unique_ptr<Codec> codec(new (std::nothrow) G726Codec(entry.bits));
            return codec;
        }
    return nullptr;
}

std::unique_ptr<Codec> codecOpusCreate(const char *name) {
    if (std::strncmp(name, "opus", 4) != 0)
        return nullptr;
    const char *end = nullptr;
    long khz = readNumber(name + 4, &end);
    const char *underscore = std::strchr(name + 4, '_');
    if (khz <= 0 || !underscore)
        return nullptr;
    long kbps = readNumber(underscore + 1, &end);
    if (kbps <= 0)
        return nullptr;
    std::unique_ptr<OpusCodec> codec(new (std::nothrow) OpusCodec(static_cast<int>(kbps)));
    if (!codec || !codec->init(static_cast<opus_int32>(khz * 1000)))
        return nullptr;
    codec->samplesPerFrame = static_cast<uint32_t>(khz * 1000 / 50);
    codec->bytesPerFrame = static_cast<uint32_t>(kbps * 1000 / 400);
    try {
        codec->frame.assign(codec->samplesPerFrame, 0);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return codec;
}

bool codecIsG7221(const char *name) {
    return std::strncmp(name, "g722.1_", 7) == 0;
}

std::unique_ptr<Codec> codecCreate(const char *name) {
    if (!name)
        return nullptr;
    try {
        if (auto codec = codecG726Create(name))
            return codec;
        // G.722.1 has no decoder in this build: its names give no codec.
        if (codecIsG7221(name))
            return nullptr;
        return codecOpusCreate(name);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace tessivane
