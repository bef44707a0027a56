// Arbitrary cp1252 text through the Italian cutter, the transliteration of each word and the
// number readers on each word's kind: byte 0 picks the SAY_AS (bits 0-2: none, date, time,
// telephone, characters, cardinal, ordinal), its format (bits 4-5: none, "h", "m", "mdy") and
// whether the text comes in one item (bit 3 clear) or one item per line.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/it/it_cutter.h"
#include "modules/it/it_lexique_lire.h"
#include "modules/it/it_transliterate.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

std::unique_ptr<TxtItem> itTxt(std::string_view text) {
    auto t = std::make_unique<TxtItem>();
    t->text = std::string(text).c_str();
    t->encoding = TESSIVANE_CP1252;
    return t;
}

// Every reading piece's input must lie in the list's input copy.
void checkReadings(const ReadingList &list) {
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (p->input && (p->input < list.inputCopy ||
                         p->input + p->inputLength > list.inputCopy + list.inputLength))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    static const char *const formats[] = {nullptr, "h", "m", "mdy"};
    std::unique_ptr<SayAsItem> sayAs;
    if (const int say = data[0] & 7; say >= 1 && say <= 6) {
        sayAs = std::make_unique<SayAsItem>();
        sayAs->interpretAs = say;
        sayAs->sayAs = "fuzz";
        if (const char *format = formats[(data[0] >> 4) & 3])
            sayAs->format = format;
    }
    test::ModuleHarness h("it-IT");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    try {
        h.start<ItCutterModule>();
        if (sayAs) {
            auto s = std::make_unique<SayAsItem>();
            s->interpretAs = sayAs->interpretAs;
            h.feed(std::move(s));
        }
        if (data[0] & 8) {
            while (!rest.empty())
                h.feed(itTxt(fuzz::cut(rest, "\n")));
        } else {
            h.feed(itTxt(rest));
        }
        h.flush();
        for (const auto &item : h.output) {
            if (item->type != ITEM_LNGST)
                continue;
            const auto &w = static_cast<const LngstItem &>(*item);
            if (!w.word)
                continue;
            std::optional<std::string> spelled;
            it_transliterateWord(w.comment.get(), w.word.get(), std::strlen(w.word.get()), spelled,
                                 nullptr);
            const std::string word = spelled ? *spelled : std::string(w.word.get());
            ReadingList list;
            setReadingInput(list, word.data(), word.size());
            int kinds = static_cast<int>(tokenKindCode(w.comment.get()));
            if (it_readNumbers(nullptr, list, kinds, sayAs.get()) < 0)
                __builtin_trap();
            checkReadings(list);
            fuzz::sink = fuzz::sink + getReadingCount(list);
        }
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return 0;
    }
    fuzz::sink = fuzz::sink + h.output.size();
    return 0;
}
