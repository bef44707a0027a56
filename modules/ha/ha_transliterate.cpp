#include "modules/ha/ha_transliterate.h"

#include <new>

#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/transliterate_passes.h"

TESSIVANE_SCANNER(ha_transliteration, tessivane::TransliterationBuffers *)

namespace tessivane {

const uint32_t ha_transliterationPassMasks[4] = {0, 0, 0, 0};

void ha_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter) {
    transliterateInPasses<ha_transliteration_traits>(ha_transliterationPassMasks, 4, kinds, text,
                                                     length, result, reporter);
}

HaTransliterateModule::HaTransliterateModule(const Reporter *owner)
    : Utf8TransliterateModule(owner, LanguageCode(227), ha_transliterateWord) {}

ProcessingModule *createHaTransliterateModule(const Reporter *owner) {
    return new (std::nothrow) HaTransliterateModule(owner);
}

} // namespace tessivane
