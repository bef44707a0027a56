// Arbitrary cp1252 text through the Spanish cutter: byte 0 picks the SAY_AS (bits 0-2: none,
// date, time, telephone, characters, cardinal, ordinal) and whether the text comes in one item
// (bit 3 clear) or one item per line.
#include <cstdint>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/es/es_cutter.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

std::unique_ptr<TxtItem> txt(std::string_view text) {
    auto t = std::make_unique<TxtItem>();
    t->text = std::string(text).c_str();
    t->encoding = TESSIVANE_CP1252;
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    test::ModuleHarness h("es-ES");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    try {
        h.start<EsCutterModule>();
        if (const int say = data[0] & 7; say >= 1 && say <= 6) {
            auto s = std::make_unique<SayAsItem>();
            s->interpretAs = say;
            h.feed(std::move(s));
        }
        if (data[0] & 8) {
            while (!rest.empty())
                h.feed(txt(fuzz::cut(rest, "\n")));
        } else {
            h.feed(txt(rest));
        }
        h.flush();
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return 0;
    }
    fuzz::sink = fuzz::sink + h.output.size();
    return 0;
}
