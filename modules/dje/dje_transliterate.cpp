/*
 * Respells a word by running one generated scanner through four passes, after a cheap test that
 * lets words needing no change skip them. The module class hands this function to its base, which
 * is given language 2270.
 */
#include "modules/dje/dje_transliterate.h"

#include <new>

#include "modules/ha/ha_transliterate.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/transliterate_passes.h"

TESSIVANE_SCANNER(dje_transliteration, tessivane::TransliterationBuffers *)

namespace tessivane {

const uint32_t dje_transliterationPassMasks[4] = {0, 0, 0, 0};

void dje_transliterateWord(const char *kinds, const char *text, size_t length,
                           std::optional<std::string> &result, const Reporter *reporter) {
    // Leaving here does not touch result, so it keeps whatever the caller put in it.
    if (!hzTransliterationMayChange(text, length))
        return;
    transliterateInPasses<dje_transliteration_traits>(dje_transliterationPassMasks, 4, kinds, text,
                                                      length, result, reporter);
}

DjeTransliterateModule::DjeTransliterateModule(const Reporter *owner)
    : Utf8TransliterateModule(owner, LanguageCode(2270), dje_transliterateWord) {}

ProcessingModule *createDjeTransliterateModule(const Reporter *owner) {
    return new (std::nothrow) DjeTransliterateModule(owner);
}

} // namespace tessivane
