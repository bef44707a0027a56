// Arbitrary bytes through the Wolof cutter: byte 0 picks a characters SAY_AS (bit 0) and one
// item per line (bit 1). Every run of the scanner alone over a window of the text checks that
// its tokens lie in order inside the window and that it stored as many as it counted; through
// the module, every word of valid UTF-8 input is valid UTF-8. Then the number readers'
// dispatcher reads every word with its kind, and the first line with every kind, under the
// say-as code of bits 2-4 (format of bits 5-7): the pieces' spans lie in the input, in order
// when no format reorders the fields.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "cut_feed.h"
#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/wo/wo_cut_scanner.h"
#include "modules/wo/wo_cutter.h"
#include "modules/wo/wo_numbers.h"
#include "support/module_harness.h"
#include "utf8_cut_checks.h"

TESSIVANE_SCANNER(wo_cut_yy, tessivane::WoCutState *)

using namespace tessivane;

namespace {

const char *const WO_FORMATS[] = {nullptr, "dmy", "ymd", "m", "h", "hms-24", "derem", "XOF"};
const char *const NAMES[] = {"",           "date",     "time",    "telephone",
                             "characters", "cardinal", "ordinal", "currency"};
const uint32_t KINDS[] = {
    TOKEN_DATE,    TOKEN_TIME,          TOKEN_REAL_NUMBER, TOKEN_NUMBER_SEQUENCE,
    TOKEN_ORDINAL, TOKEN_ROMAN_ORDINAL, TOKEN_ALPHANUM,    TOKEN_NUMBER,
    TOKEN_DECIMAL, TOKEN_ROMAN_UC,      TOKEN_LC};

void woReadWord(const std::string &text, uint32_t kinds, const SayAsItem *sayAs) {
    Reporter reporter(nullptr, "wo_lexique");
    ReadingList list;
    setReadingInput(list, text.data(), text.size());
    LexiqueWord word;
    word.tokenKinds = static_cast<int>(kinds);
    word.sayAs = sayAs;
    uint32_t after = 0;
    try {
        wo_readNumbers(&reporter, list, word, 221, after);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return;
    }
    // A format may name the fields in another order than they are spoken; without one the
    // spans follow the text.
    const bool ordered = !sayAs || !sayAs->format;
    const char *last = list.inputCopy;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (!p->input)
            continue;
        if (p->input < list.inputCopy ||
            p->input + p->inputLength > list.inputCopy + list.inputLength)
            __builtin_trap();
        if (ordered && p->input < last)
            __builtin_trap();
        last = p->input;
    }
    fuzz::sink = fuzz::sink + getReadingCount(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const bool spell = data[0] & 1;
    // Item texts hold no NUL: the text ends at the first.
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    const std::string text(rest.substr(0, rest.find('\0')));
    for (size_t at = 0; at < text.size(); at += CutterModule::WINDOW_TEXT)
        fuzz::scanCutWindow<wo_cut_yy_traits>(
            std::string_view(text).substr(at, CutterModule::WINDOW_TEXT), spell);

    const bool valid = fuzz::validUtf8(text.data(), text.size());
    test::ModuleHarness h("wo-SN");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    try {
        h.start<WoCutterModule>();
        fuzz::feedCutText(h, text, spell, data[0] & 2);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return 0;
    }
    SayAsItem sayAs;
    const int code = (data[0] >> 2) & 7;
    sayAs.interpretAs = code;
    sayAs.sayAs = NAMES[code];
    if (WO_FORMATS[data[0] >> 5])
        sayAs.format = WO_FORMATS[data[0] >> 5];
    sayAs.detail = "waxtu";
    const SayAsItem *governing = code ? &sayAs : nullptr;
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        const char *s = w.word ? w.word.get() : w.punct.get();
        if (valid && s && !fuzz::validUtf8(s, std::strlen(s)))
            __builtin_trap();
        if (w.word)
            woReadWord(w.word.get(), tokenKindCode(w.comment.get()), governing);
    }
    const std::string line = text.substr(0, std::min<size_t>(text.find('\n'), 64));
    for (uint32_t kinds : KINDS)
        woReadWord(line, kinds, governing);
    return 0;
}
