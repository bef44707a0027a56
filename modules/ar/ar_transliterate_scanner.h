#pragma once
// What the Arabic transliteration scanner shares with its driver.
#include <cstddef>

#include "kernel/core/containers.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of the scanner: one pass over the input, written to the output.
struct ArTransliterationContext {
    const Reporter *reporter; // the fatal-error hook reports through it
    int pass;                 // 0 chat alphabet, 1 marks, 2 alef and article, 3 sun letters
    int changed;              // a rule of the pass wrote a replacement
    GrowableBuffer *input;
    GrowableBuffer *output;
};

// Appends n bytes to the pass's output; replaced marks the pass as having changed the word.
inline void arTransliterationWrite(ArTransliterationContext *c, const char *text, size_t n,
                                   bool replaced) {
    c->output->append(text, n);
    if (replaced)
        c->changed = 1;
}

} // namespace tessivane
