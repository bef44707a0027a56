#pragma once
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

// One expansion of the English TRANSLATE table.
struct EnTranslateText {
    int16_t code;
    int16_t length;
    const char *text;
};

// A context of the English ARITHMETIC model and its counts (one count in the high nibble).
struct EnModelCount {
    uint32_t context;
    uint8_t counts;
};

extern const EnTranslateText kEnTranslateTexts[];
extern const int kEnTranslateTextCount;
extern const EnModelCount kEnModelCounts[];
extern const int kEnModelCountCount;

constexpr size_t EN_ARITH_MODEL_SIZE = 130778;
extern const char *const EN_ARITHMETIC_STAMP;
extern const char *const EN_TRANSLATE_STAMP;

// The English coding tables, built once: the model of EN_ARITH_MODEL_SIZE bytes, followed by
// zero counts up to LEX_ARITH_MODEL_SIZE, and the TRANSLATE table of LEX_TRANSLATE_SIZE records.
const uint8_t *enArithmeticModel();
const TranslateRecord *enTranslateTable();

} // namespace tessivane
