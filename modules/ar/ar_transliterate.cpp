/*
 * Puts a word through four passes of one generated scanner and offers this as a processing module
 * for Arabic text in cp1256. The module's method adds its owner as reporter and nothing else, so
 * the free function does the same work without a module object.
 */
#include "modules/ar/ar_transliterate.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "modules/ar/ar_transliterate_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/transliterate_passes.h"

TESSIVANE_SCANNER(ar_transliteration, tessivane::ArTransliterationContext *)

namespace tessivane {

namespace {

using language_code::ARABIC;
// The token kinds each pass is limited to; 0 runs it on every word.
constexpr uint32_t PASS_MASKS[4] = {TOKEN_MC, 0, 0, 0};

} // namespace

void ar_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter) {
    transliterateInPasses<ar_transliteration_traits>(PASS_MASKS, 4, kinds, text, length, result,
                                                     reporter);
}

// Code page numbers count from 1 and the charset table from 0, hence the subtraction.
ArTransliterateModule::ArTransliterateModule(const Reporter *owner)
    : TransliterateModule(owner, LanguageCode(ARABIC), TESSIVANE_CP1256,
                          &charsetTable[TESSIVANE_CP1256 - 1]) {}

void ArTransliterateModule::transliterate(const char *kinds, const char *text, size_t length,
                                          std::optional<std::string> &result) {
    ar_transliterateWord(kinds, text, length, result, owner_);
}

ProcessingModule *ArTransliterateModule::create(const Reporter *owner) {
    // When memory runs out this gives null instead of throwing, so the result needs a test before
    // use.
    return new (std::nothrow) ArTransliterateModule(owner);
}

ProcessingModule *createArTransliterateModule(const Reporter *owner) {
    return ArTransliterateModule::create(owner);
}

} // namespace tessivane
