// The markup reader on an arbitrary text: the first byte chooses the parsing (auto, plain, SSML,
// commands), the text encoding and the size of the pieces the text is then streamed in; every
// item made is dumped and round-tripped, and the streamed read must agree with the whole one.
#include <cstdint>
#include <string>

#include <tessivane/io.h>

#include "engine/markup/markup_reader.h"
#include "engine/markup/plain_text.h"
#include "fuzz_support.h"
#include "item_checks.h"

using namespace tessivane;

namespace {

// The text of the TXT items and the types of the others, in order.
std::string summary(const MarkupOutput &out) {
    std::string s;
    for (const auto &item : out.items) {
        if (item->type == ITEM_TXT)
            s += static_cast<const TxtItem &>(*item).text.get()
                     ? static_cast<const TxtItem &>(*item).text.get()
                     : "";
        else
            s += "\x01" + std::to_string(item->type) + "\x01";
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    int parsing = data[0] & 3;
    int encoding = (data[0] >> 2) % 12;
    std::string_view text = fuzz::asText(data + 1, size - 1);
    MarkupReader reader(&fuzz::reporter(), "http://example.org/dir/doc.ssml");
    MarkupOutput out;
    bool refused = false;
    try {
        reader.read(text, parsing, encoding, out);
    } catch (int code) {
        if (code != ERR_CONFIG && code != ERR_MISUSE)
            __builtin_trap(); // only a refused document, never memory, on a small input
        if (!out.items.empty())
            __builtin_trap(); // a refused document leaves the output as it was
        refused = true;
    }
    for (const auto &item : out.items)
        fuzz::checkItem(*item);
    for (size_t flush : out.flushes)
        if (flush > out.items.size())
            __builtin_trap();

    // The same text streamed in small pieces, the first one holding the opening text.
    if (parsing != TESSIVANE_PARSING_AUTO || text.size() >= MARKUP_TEXT_RUN_LIMIT)
        return 0;
    MarkupRecognition r = recogniseMarkupPrefix(text, true);
    size_t piece = (data[0] >> 6) * 5 + 1;
    MarkupOutput streamed;
    bool streamRefused = false;
    try {
        MarkupStream stream(&fuzz::reporter(), r.kind, encoding, streamed,
                            "http://example.org/dir/doc.ssml");
        size_t first = std::min(text.size(), r.start + 8);
        stream.write(text.substr(0, first));
        for (size_t at = first; at < text.size(); at += piece)
            stream.write(text.substr(at, piece));
        stream.finish();
    } catch (int code) {
        if (code != ERR_CONFIG && code != ERR_MISUSE)
            __builtin_trap();
        streamRefused = true;
    }
    if (streamRefused != refused || (!refused && summary(streamed) != summary(out)))
        __builtin_trap(); // pieces and the whole text must read alike
    return 0;
}
