#include "modules/ha/ha_transliterate.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/ha/ha_transliterate_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/transliterate_passes.h"

TESSIVANE_SCANNER(ha_transliteration, tessivane::TransliterationBuffers *)

namespace tessivane {

namespace {
constexpr int HAUSA = 227;
}

const uint32_t ha_transliterationPassMasks[4] = {0, 0, 0, 0};

void ha_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter) {
    TransliterationBuffers context{reporter};
    runTransliterationPasses<ha_transliteration_traits>(context, ha_transliterationPassMasks, 4,
                                                        kinds, text, length, result);
}

HaTransliterateModule::HaTransliterateModule(const Reporter *owner)
    : TransliterateModule(owner, LanguageCode(HAUSA), TESSIVANE_UTF8,
                          &charsetTable[TESSIVANE_UTF8 - 1]) {}

void HaTransliterateModule::transliterate(const char *kinds, const char *text, size_t length,
                                          std::optional<std::string> &result) {
    ha_transliterateWord(kinds, text, length, result, owner_);
}

ProcessingModule *createHaTransliterateModule(const Reporter *owner) {
    return new (std::nothrow) HaTransliterateModule(owner);
}

} // namespace tessivane
