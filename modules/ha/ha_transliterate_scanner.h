#pragma once
// What the Hausa and Zarma transliteration scanners share with their drivers.
#include <cstddef>

#include "kernel/core/containers.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The extra data of the scanner: the pass to run over the input, written to the output; the
// two buffers are the record's own, input and output pointing at them in turn (the second is
// released first).
struct TransliterationBuffers {
    const Reporter *reporter; // the fatal-error hook reports through it
    int pass = 0;             // 0 to 3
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
