// The French number readers on token text: the first byte picks the token kind, the second the
// SAY_AS (bits 0-2 the interpret-as code, 3-5 the format, 6 given, 7 currency), the rest is the
// word (cp1252, up to its first NUL).
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "modules/fr/fr_lexique_lire.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    static const uint32_t kinds[] = {TOKEN_TIME,    TOKEN_REAL_NUMBER,   TOKEN_NUMBER_SEQUENCE,
                                     TOKEN_ORDINAL, TOKEN_ROMAN_ORDINAL, TOKEN_ALPHANUM,
                                     TOKEN_NUMBER,  TOKEN_DECIMAL,       TOKEN_ROMAN_UC};
    static const char *const formats[8] = {nullptr, "dmy", "ymd", "h", "m", "hms", "dala", "CFA"};
    uint32_t kind = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
    SayAsItem sayAs;
    sayAs.interpretAs = data[1] % 8;
    const char *format = formats[(data[1] >> 3) & 7];
    if (format)
        sayAs.format = format;
    sayAs.sayAs = data[1] & 0x80 ? "currency" : "cardinal";
    std::string text(fuzz::asText(data + 2, size - 2));
    text.resize(std::strlen(text.c_str()));
    ReadingList list;
    try {
        setReadingInput(list, text.data(), text.size());
        fr_readNumbers(&fuzz::reporter(), list, kind, data[1] & 0x40 ? &sayAs : nullptr,
                       data[0] & 0x80 ? 56 : 250);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return 0;
    }
    // Every piece's span lies within the input.
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (p->input && (p->input < list.inputCopy ||
                         p->input + p->inputLength > list.inputCopy + list.inputLength))
            __builtin_trap();
    }
    return 0;
}
