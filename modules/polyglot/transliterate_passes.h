#pragma once
// The pass loop of the transliteration scanners: one scanner per word, run once per pass over
// the word and its line feed and two NULs, the passes writing into two buffers in turn.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "kernel/core/containers.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/transliteration_buffers.h"

namespace tessivane {

namespace translit_detail {

// The scanner of T and its current buffer, released however the passes end.
template <class T> struct PassScanner {
    void *scanner = nullptr;
    yy_buffer_state *buffer = nullptr;
    ~PassScanner() {
        drop();
        if (scanner)
            T::destroy(scanner);
    }
    void drop() {
        if (buffer)
            T::release(buffer, scanner);
        buffer = nullptr;
    }
    bool scan(GrowableBuffer &text) {
        drop();
        auto *base = reinterpret_cast<char *>(text.data);
        if (!scannerBufferValid(base, text.length))
            return false;
        buffer = T::scan(base, text.length, scanner);
        return buffer != nullptr;
    }
};

} // namespace translit_detail

// Runs the passes of the scanner of T over the word of length bytes. context (the scanner's
// extra data) has pass, changed, input and output; input and output point at two empty
// buffers. Pass p runs when masks[p] is 0 or matches kinds (the word's token-kind names, possibly
// null). result receives the new text when a pass changed the word; a scanner that cannot be
// made, or a refused buffer, leaves the word unchanged. Memory exhaustion throws 4.
template <class T, class Context>
void runTransliterationPasses(Context &context, const uint32_t *masks, int passes,
                              const char *kinds, const char *text, size_t length,
                              std::optional<std::string> &result) {
    static const char TERMINATOR[3] = {'\n', '\0', '\0'};
    context.input->reserve(length + 3);
    context.input->append(text, length);
    context.input->append(TERMINATOR, 3);
    translit_detail::PassScanner<T> s;
    if (T::init(&context, &s.scanner) != 0) {
        s.scanner = nullptr;
        return;
    }
    if (!s.scan(*context.input))
        return;
    bool changed = false;
    for (int pass = 0; pass < passes; pass++) {
        if (masks[pass] && !matchTokenKinds(masks[pass], 0, kinds))
            continue;
        context.pass = pass;
        context.changed = 0;
        context.output->reserve(context.input->length);
        context.output->length = 0;
        T::lex(s.scanner);
        if (context.changed) {
            std::swap(context.input, context.output);
            context.input->append(TERMINATOR, 3);
            changed = true;
        }
        if (!s.scan(*context.input))
            return;
    }
    if (changed)
        result.emplace(reinterpret_cast<const char *>(context.input->data),
                       context.input->length - 3);
}

// The passes of the scanner of T over the word, in a TransliterationBuffers of their own.
template <class T>
void transliterateInPasses(const uint32_t *masks, int passes, const char *kinds, const char *text,
                           size_t length, std::optional<std::string> &result,
                           const Reporter *reporter) {
    TransliterationBuffers context(reporter);
    runTransliterationPasses<T>(context, masks, passes, kinds, text, length, result);
}

} // namespace tessivane
