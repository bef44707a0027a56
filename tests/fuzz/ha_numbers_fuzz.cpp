// The Hausa and Zarma number readers through their dispatchers, and each Zarma reader, on one word:
// the first byte picks the token kind (and the Zarma reader and its flags), the second the say-as
// (bits 0-2 the interpret-as code, 3-5 the format, 6 given, 7 currency), the rest is the word
// (UTF-8 or not, up to its first NUL). Every span lies within the word, spans come in order
// where no format reorders them, and a reading of valid UTF-8 is valid UTF-8.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/dje/dje_numbers.h"
#include "modules/ha/ha_numbers.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "utf8_cut_checks.h"

using namespace tessivane;

namespace {

// Every span lies within the word, in order unless reordered, and the output is valid UTF-8
// when the word is.
void check(const ReadingList &list, bool utf8, bool reordered) {
    const char *last = list.inputCopy;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (p->input) {
            if (p->input < list.inputCopy ||
                p->input + p->inputLength > list.inputCopy + list.inputLength)
                __builtin_trap();
            // The words of a fraction share the sign's span.
            if (!reordered && p->input < last)
                __builtin_trap();
            last = p->input;
        }
        if (utf8 && p->output && !fuzz::validUtf8(p->output, p->outputLength))
            __builtin_trap();
    }
}

// One Zarma reader, chosen by pick, over the list's word.
int readZarma(ReadingList &list, uint8_t pick, const SayAsItem *sayAs) {
    const char *t = list.inputCopy;
    const size_t n = static_cast<size_t>(list.inputLength);
    const int flags = (pick >> 4) & 7;
    switch (pick % 9) {
    case 0:
        return dje_readCardinal(&fuzz::reporter(), list, t, n, flags);
    case 1:
        return dje_readDigitGroups(&fuzz::reporter(), list, t, n, 1 + flags % 4);
    case 2:
        return dje_readInteger(&fuzz::reporter(), list, t, n, sayAs);
    case 3:
        return dje_readOrdinal(&fuzz::reporter(), list, t, n, flags);
    case 4:
        return dje_readFraction(&fuzz::reporter(), list, t, n);
    case 5:
        return dje_readDecimal(&fuzz::reporter(), list, t, n);
    case 6:
        return dje_readRealNumber(&fuzz::reporter(), list, t, n);
    case 7:
        return dje_readAlphanumeric(&fuzz::reporter(), list, t, n, sayAs);
    default:
        return dje_readNumberSequence(&fuzz::reporter(), list, t, n, sayAs);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    static const int kinds[] = {
        TOKEN_DATE,    TOKEN_TIME,          TOKEN_REAL_NUMBER, TOKEN_NUMBER_SEQUENCE,
        TOKEN_ORDINAL, TOKEN_ROMAN_ORDINAL, TOKEN_ALPHANUM,    TOKEN_NUMBER,
        TOKEN_DECIMAL, TOKEN_ROMAN};
    static const char *const formats[8] = {nullptr, "dmy",    "mdy",  "s",
                                           "m",     "hms-24", "dala", "XOF"};
    SayAsItem sayAs;
    sayAs.interpretAs = data[1] % 8;
    if (const char *format = formats[(data[1] >> 3) & 7])
        sayAs.format = format;
    sayAs.sayAs = data[1] & 0x80 ? "currency" : "cardinal";
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    text.resize(std::strlen(text.c_str()));
    LexiqueWord word;
    word.tokenKinds = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
    word.sayAs = data[1] & 0x40 ? &sayAs : nullptr;
    const bool utf8 = fuzz::validUtf8(text.data(), text.size());
    try {
        ReadingList list;
        uint32_t leftKinds = 0;
        setReadingInput(list, text.data(), text.size());
        if (ha_readNumbers(&fuzz::reporter(), list, word, 227, leftKinds))
            check(list, utf8, word.sayAs && sayAs.format);
        ReadingList zarma;
        setReadingInput(zarma, text.data(), text.size());
        if (readZarma(zarma, data[0], word.sayAs))
            check(zarma, utf8, false);
        ReadingList dispatched;
        setReadingInput(dispatched, text.data(), text.size());
        if (dje_readNumbers(&fuzz::reporter(), dispatched, word, 2270, leftKinds))
            check(dispatched, utf8, word.sayAs && sayAs.format);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
    }
    return 0;
}
