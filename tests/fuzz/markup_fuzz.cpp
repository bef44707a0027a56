// The markup reader on an arbitrary text: the first byte chooses the parsing (auto, plain, SSML,
// commands) and the text encoding; every item made is dumped and round-tripped.
#include <cstdint>

#include "engine/markup/markup_reader.h"
#include "fuzz_support.h"
#include "item_checks.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    int parsing = data[0] & 3;
    int encoding = (data[0] >> 2) % 12;
    MarkupReader reader(&fuzz::reporter(), "http://example.org/dir/doc.ssml");
    MarkupOutput out;
    try {
        reader.read(fuzz::asText(data + 1, size - 1), parsing, encoding, out);
    } catch (int code) {
        if (code != ERR_CONFIG && code != ERR_MISUSE)
            __builtin_trap(); // only a refused document, never memory, on a small input
        if (!out.items.empty())
            __builtin_trap(); // a refused document leaves the output as it was
        return 0;
    }
    for (const auto &item : out.items)
        fuzz::checkItem(*item);
    for (size_t flush : out.flushes)
        if (flush > out.items.size())
            __builtin_trap();
    return 0;
}
