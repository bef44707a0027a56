// Arbitrary bytes through the Hausa and Zarma cutters, transliterations and number readers'
// dispatchers: byte 0 picks a characters SAY_AS (bit 0) and one item per line (bit 1). Each
// scanner run alone over a window of the text keeps its tokens in order inside the window; through
// each module, every word of valid UTF-8 input is valid UTF-8, and so is its respelling; each
// word is read by its language's dispatcher with its kind, the pieces' spans lying in the word in
// order.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <tessivane/io.h>

#include "cut_feed.h"
#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/dje/dje_cutter.h"
#include "modules/dje/dje_numbers.h"
#include "modules/dje/dje_transliterate.h"
#include "modules/ha/ha_cutter.h"
#include "modules/ha/ha_numbers.h"
#include "modules/ha/ha_transliterate.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/module_harness.h"
#include "utf8_cut_checks.h"

TESSIVANE_SCANNER(ha_cut_yy, tessivane::Utf8CutState *)
TESSIVANE_SCANNER(dje_cut_yy, tessivane::Utf8CutState *)

using namespace tessivane;

namespace {

using Transliterate = void (*)(const char *, const char *, size_t, std::optional<std::string> &,
                               const Reporter *);
using Dispatch = int (*)(const Reporter *, ReadingList &, const LexiqueWord &, int, uint32_t &);

void readWord(Dispatch dispatch, int variant, const std::string &text, uint32_t kinds) {
    ReadingList list;
    setReadingInput(list, text.data(), text.size());
    LexiqueWord word;
    word.tokenKinds = static_cast<int>(kinds);
    uint32_t left = 0;
    if (!dispatch(&fuzz::reporter(), list, word, variant, left))
        return;
    const char *last = list.inputCopy;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (!p->input)
            continue;
        if (p->input < list.inputCopy || p->input < last ||
            p->input + p->inputLength > list.inputCopy + list.inputLength)
            __builtin_trap();
        last = p->input;
    }
}

template <class Cutter>
void cutLanguage(const char *language, const std::string &text, uint8_t flags,
                 Transliterate transliterate, Dispatch dispatch, int variant) {
    const bool valid = fuzz::validUtf8(text.data(), text.size());
    test::ModuleHarness h(language);
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<Cutter>();
    fuzz::feedCutText(h, text, flags & 1, flags & 2);
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        const char *s = w.word ? w.word.get() : w.punct.get();
        if (!s)
            continue;
        if (valid && !fuzz::validUtf8(s, std::strlen(s)))
            __builtin_trap();
        if (!w.word)
            continue;
        std::optional<std::string> respelled;
        transliterate(w.comment.get(), s, std::strlen(s), respelled, nullptr);
        if (valid && respelled && !fuzz::validUtf8(respelled->data(), respelled->size()))
            __builtin_trap();
        readWord(dispatch, variant, respelled ? *respelled : std::string(s),
                 tokenKindCode(w.comment.get()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    // Item texts hold no NUL: the text ends at the first.
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    const std::string text(rest.substr(0, rest.find('\0')));
    const bool spell = data[0] & 1;
    for (size_t at = 0; at < text.size(); at += CutterModule::WINDOW_TEXT) {
        const std::string_view window =
            std::string_view(text).substr(at, CutterModule::WINDOW_TEXT);
        fuzz::scanCutWindow<ha_cut_yy_traits>(window, spell);
        fuzz::scanCutWindow<dje_cut_yy_traits>(window, spell);
    }
    try {
        cutLanguage<HaCutterModule>("ha-NG", text, data[0], ha_transliterateWord, ha_readNumbers,
                                    227);
        cutLanguage<DjeCutterModule>("dje-NE", text, data[0], dje_transliterateWord,
                                     dje_readNumbers, 2270);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
    }
    return 0;
}
