// Arbitrary cp1252 text through the Spanish cutter, then every word it cut through the number
// readers with its kind: byte 0 picks the SAY_AS (bits 0-2: none, date, time, telephone,
// characters, cardinal, ordinal), whether the text comes in one item (bit 3 clear) or one item
// per line, and (bits 4-7, when not 0) a format the SAY_AS carries.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/es/es_cutter.h"
#include "modules/es/es_lexique_lire.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

const char *const FORMATS[] = {"dmy", "md", "y",  "HMS", "hm",  "h", "m", "s",
                               "x",   "ms", "Hm", "ymd", "mdy", "S", "d"};

std::unique_ptr<TxtItem> esTxt(std::string_view text) {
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
    const int say = data[0] & 7;
    auto makeSayAs = [&data, say] {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = say;
        s->sayAs = "fuzz";
        if (data[0] >> 4)
            s->format = FORMATS[(data[0] >> 4) - 1];
        return s;
    };
    const std::unique_ptr<SayAsItem> sayAs = makeSayAs();
    try {
        h.start<EsCutterModule>();
        if (say >= 1 && say <= 6)
            h.feed(makeSayAs());
        if (data[0] & 8) {
            while (!rest.empty())
                h.feed(esTxt(fuzz::cut(rest, "\n")));
        } else {
            h.feed(esTxt(rest));
        }
        h.flush();
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return 0;
    }
    Reporter reporter(nullptr, "es_lexique");
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        uint32_t kinds = tokenKindCode(w.comment.get());
        if (!w.word || !kinds)
            continue;
        ReadingList list;
        setReadingInput(list, w.word.get(), std::strlen(w.word.get()));
        es_readNumbers(&reporter, list, kinds, say >= 1 && say <= 6 ? sayAs.get() : nullptr);
        // Every piece's input lies in the word.
        for (size_t i = 0; i < getReadingCount(list); i++) {
            const ReadingPiece *p = getReadingPiece(list, i);
            if (p->input && (p->input < list.inputCopy ||
                             p->input + p->inputLength > list.inputCopy + list.inputLength))
                __builtin_trap();
        }
        fuzz::sink = fuzz::sink + getReadingCount(list);
    }
    return 0;
}
