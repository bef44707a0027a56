// Serialised items through the whole engine: the sample voice speaks an arbitrary item stream,
// handed over in chunks of a size the first byte chooses, into serialised items or samples.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "kernel/items/serialize.h"
#include <tessivane/tessivane.h>

using namespace tessivane;

namespace {

class Bytes : public InputBinary {
public:
    Bytes(const uint8_t *data, size_t size, int chunk) : data(data), size(size), chunk(chunk) {}
    int readItems(void *buffer, int room) override {
        size_t n = std::min({size - position, static_cast<size_t>(room), chunk});
        std::memcpy(buffer, data + position, n);
        position += n;
        return static_cast<int>(n);
    }

private:
    const uint8_t *data;
    size_t size;
    size_t chunk;
    size_t position = 0;
};

// What the engine writes must be whole envelopes of items that read back.
class Items : public OutputBinary {
public:
    int writeItems(const void *data, int count) override {
        if (count < 0)
            __builtin_trap();
        try {
            BinaryReader outer(data, static_cast<size_t>(count));
            while (outer.remaining() > 0) {
                TypedBuffer buffer;
                outer.readBuffer(buffer);
                BinaryReader body(buffer);
                createItem(&fuzz::reporter(), body);
            }
        } catch (int) {
            __builtin_trap();
        }
        return 0;
    }
};

class Samples : public OutputSignal {
public:
    int writeSignal(const void *samples, int count) override {
        if (count < 0 || (count > 0 && !samples))
            __builtin_trap();
        const auto *bytes = static_cast<const uint8_t *>(samples);
        uint64_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum += bytes[i];
        fuzz::sink = sum;
        return 0;
    }
};

TessivaneEngine &engine() {
    static TessivaneEngine *instance = [] {
        if (TessivaneLibrary::init(&fuzz::trace()) != 0)
            __builtin_trap();
        auto *e = new TessivaneEngine;
        if (e->loadVoice(TESSIVANE_SOURCE_DIR "/voices/sample/voice.xml") != 0)
            __builtin_trap();
        return e;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    int chunk = (data[0] & 0x7F) + 1;
    Bytes input(data + 1, size - 1, chunk);
    int rc;
    if (data[0] & 0x80) {
        Samples out;
        rc = engine().speak(input, out);
    } else {
        Items out;
        rc = engine().speak(input, out);
    }
    if (rc != TESSIVANE_SPEAK_DONE && rc != TESSIVANE_SPEAK_STOPPED && rc != ERR_CONFIG &&
        rc != ERR_MISUSE)
        __builtin_trap(); // memory never runs out on a small input
    if (engine().getState() != TessivaneEngine::STATE_READY)
        __builtin_trap(); // the engine stays usable after every input
    return 0;
}
