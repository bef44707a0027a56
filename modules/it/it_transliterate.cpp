#include "modules/it/it_transliterate.h"

#include <new>
#include <utility>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/it/it_transliterate_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"

TESSIVANE_SCANNER(it_transliteration, tessivane::ItTransliterationContext *)

namespace tessivane {

namespace {

constexpr int ITALIAN = 39;
// The token kinds each pass is limited to; 0 runs it on every word.
constexpr uint32_t PASS_MASKS[3] = {0, 0, 0};
const char TERMINATOR[3] = {'\n', '\0', '\0'};

using Traits = it_transliteration_traits;

// The scanner and its current buffer, released however the passes end.
struct Scanner {
    void *scanner = nullptr;
    yy_buffer_state *buffer = nullptr;
    ~Scanner() {
        drop();
        if (scanner)
            Traits::destroy(scanner);
    }
    void drop() {
        if (buffer)
            Traits::release(buffer, scanner);
        buffer = nullptr;
    }
    bool scan(GrowableBuffer &text) {
        drop();
        auto *base = reinterpret_cast<char *>(text.data);
        if (!scannerBufferValid(base, text.length))
            return false;
        buffer = Traits::scan(base, text.length, scanner);
        return buffer != nullptr;
    }
};

} // namespace

void it_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter) {
    GrowableBuffer a, b;
    a.reserve(length + 3);
    a.append(text, length);
    a.append(TERMINATOR, 3);
    ItTransliterationContext context{reporter, 0, 0, &a, &b};
    Scanner s;
    if (Traits::init(&context, &s.scanner) != 0) {
        s.scanner = nullptr;
        return;
    }
    if (!s.scan(*context.input))
        return;
    bool changed = false;
    for (int pass = 0; pass < 3; pass++) {
        if (PASS_MASKS[pass] && !matchTokenKinds(PASS_MASKS[pass], 0, kinds))
            continue;
        context.pass = pass;
        context.changed = 0;
        context.output->reserve(context.input->length);
        context.output->length = 0;
        Traits::lex(s.scanner);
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

ItTransliterateModule::ItTransliterateModule(const Reporter *owner)
    : TransliterateModule(owner, LanguageCode(ITALIAN), TESSIVANE_CP1252,
                          &charsetTable[TESSIVANE_CP1252 - 1]) {}

void ItTransliterateModule::transliterate(const char *kinds, const char *text, size_t length,
                                          std::optional<std::string> &result) {
    it_transliterateWord(kinds, text, length, result, owner_);
}

ProcessingModule *ItTransliterateModule::create(const Reporter *owner) {
    return new (std::nothrow) ItTransliterateModule(owner);
}

ProcessingModule *createItTransliterateModule(const Reporter *owner) {
    return ItTransliterateModule::create(owner);
}

} // namespace tessivane
