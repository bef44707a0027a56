// Arbitrary cp1252 text through the Portuguese cutter and every word it makes through the
// number readers: byte 0 picks the SAY_AS (bits 0-2: none, date, time, telephone, characters,
// cardinal, ordinal), whether the text comes in one item (bit 3 clear) or one item per line,
// the variant (bit 4: Brazilian) and a say-as format (bits 5-7: none, "dmy", "ymd", "h", "m",
// "s", "hms", "x").
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/pt/pt_cutter.h"
#include "modules/pt/pt_lexique_lire.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

std::unique_ptr<TxtItem> ptTxt(std::string_view text) {
    auto t = std::make_unique<TxtItem>();
    t->text = std::string(text).c_str();
    t->encoding = TESSIVANE_CP1252;
    return t;
}

// Reads the word as the lexique would; every span must lie in the word.
void ptReadWord(const LngstItem &w, const SayAsItem *sayAs, int variant) {
    const char *text = w.word ? w.word.get() : nullptr;
    if (!text || !w.comment)
        return;
    int32_t kinds = static_cast<int32_t>(tokenKindCode(w.comment.get()));
    ReadingList list;
    setReadingInput(list, text, std::strlen(text));
    Reporter module(nullptr, "pt_lexique");
    ptReadNumbers(&module, list, kinds, sayAs, variant);
    const char *begin = list.inputCopy, *end = begin + list.inputLength;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (p->input && (p->input < begin || p->input + p->inputLength > end))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    static const char *const formats[] = {nullptr, "dmy", "ymd", "h", "m", "s", "hms", "x"};
    test::ModuleHarness h("pt-PT");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    auto sayAs = std::make_unique<SayAsItem>();
    sayAs->interpretAs = data[0] & 7;
    if (const char *format = formats[data[0] >> 5])
        sayAs->format = format;
    const int variant = data[0] & 16 ? 76 : PT_EUROPEAN;
    try {
        h.start<PtCutterModule>();
        if (const int say = data[0] & 7; say >= 1 && say <= 6) {
            auto s = std::make_unique<SayAsItem>();
            s->interpretAs = say;
            h.feed(std::move(s));
        }
        if (data[0] & 8) {
            while (!rest.empty())
                h.feed(ptTxt(fuzz::cut(rest, "\n")));
        } else {
            h.feed(ptTxt(rest));
        }
        h.flush();
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST)
                ptReadWord(static_cast<const LngstItem &>(*item),
                           sayAs->interpretAs || sayAs->format ? sayAs.get() : nullptr, variant);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return 0;
    }
    fuzz::sink = fuzz::sink + h.output.size();
    return 0;
}
