#pragma once
// What a transliteration scanner shares with its driver: the pass to run, the changed flag and
// the two buffers the passes read and write in turn.
#include <cstddef>

#include "kernel/core/containers.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of the scanner: the pass to run over the input, written to the output; the
// two buffers are the record's own, input and output pointing at them in turn (the second is
// released first).
struct TransliterationBuffers {
    const Reporter *reporter; // the fatal-error hook reports through it
    int pass = 0;             // the language's pass, from 0
    int changed = 0;          // a rule of the pass wrote its output
    GrowableBuffer first;
    GrowableBuffer second;
    GrowableBuffer *input = &first;
    GrowableBuffer *output = &second;

    explicit TransliterationBuffers(const Reporter *owner) : reporter(owner) {}
};

// Appends n bytes to the pass's output; replaced marks the pass as having changed the word.
inline void transliterationWrite(TransliterationBuffers *c, const char *text, size_t n,
                                 bool replaced) {
    c->output->append(text, n);
    if (replaced)
        c->changed = 1;
}

} // namespace tessivane
