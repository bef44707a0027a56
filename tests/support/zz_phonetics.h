#pragma once
// The zz transcription alphabet: the phonemes of the zz phoneme list (the silence apart) as
// transcription symbols, and one two-letter symbol, "TS\"", that the phoneme list lacks.
#include <memory>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/polyglot/phoneme_alphabet.h"

namespace tessivane::test {

inline const PhonemeEntry zzAlphabetRows[] = {
    {"a", 0, 0, 16, 8}, {"e", 0, 0, 15, 8},   {"i", 0, 0, 12, 8},        {"o", 0, 0, 15, 8},
    {"u", 0, 0, 12, 8}, {"p", 2, 1, 0, 0},    {"t", 2, 1, 2, 0},         {"k", 2, 1, 8, 0},
    {"s", 2, 1, 4, 4},  {"TS\"", 2, 1, 4, 3}, {nullptr, -1, -1, -1, -1},
};

inline PhonemeAlphabet zzAlphabet() {
    return PhonemeAlphabet(zzAlphabetRows, 0);
}

inline std::unique_ptr<LngstItem> zzWord(const char *text, const char *xsc,
                                         const char *tag = nullptr, int pronType = -1) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_UTF8;
    w->word = text;
    w->xsc = xsc;
    w->tag = tag;
    w->pronType = pronType;
    return w;
}

inline std::unique_ptr<SilItem> zzPause(int duration) {
    auto s = std::make_unique<SilItem>();
    s->duration = duration;
    return s;
}

inline std::unique_ptr<SgmItem> zzBreak(int code) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    return s;
}

} // namespace tessivane::test
