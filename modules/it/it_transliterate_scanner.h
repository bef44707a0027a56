#pragma once
// What the Italian transliteration scanner shares with its driver.
#include <cstddef>

#include "kernel/core/containers.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of the scanner: one pass over the input, written to the output.
struct ItTransliterationContext {
    const Reporter *reporter; // the fatal-error hook reports through it
    int pass;                 // 0 apostrophes, 1 final accents, 2 accent signs
    int changed;              // a rule of the pass wrote a replacement
    GrowableBuffer *input;
    GrowableBuffer *output;
};

// Appends n bytes to the pass's output; replaced marks the pass as having changed the word.
inline void itTransliterationWrite(ItTransliterationContext *c, const char *text, size_t n,
                                   bool replaced) {
    c->output->append(text, n);
    if (replaced)
        c->changed = 1;
}

} // namespace tessivane
