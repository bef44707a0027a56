#include "modules/dje/dje_transliterate.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/ha/ha_transliterate_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/transliterate_passes.h"

TESSIVANE_SCANNER(dje_transliteration, tessivane::TransliterationBuffers *)

namespace tessivane {

namespace {
constexpr int ZARMA = 2270;
}

const uint32_t dje_transliterationPassMasks[4] = {0, 0, 0, 0};

void dje_transliterateWord(const char *kinds, const char *text, size_t length,
                           std::optional<std::string> &result, const Reporter *reporter) {
    TransliterationBuffers context{reporter};
    runTransliterationPasses<dje_transliteration_traits>(context, dje_transliterationPassMasks, 4,
                                                         kinds, text, length, result);
}

DjeTransliterateModule::DjeTransliterateModule(const Reporter *owner)
    : TransliterateModule(owner, LanguageCode(ZARMA), TESSIVANE_UTF8,
                          &charsetTable[TESSIVANE_UTF8 - 1]) {}

void DjeTransliterateModule::transliterate(const char *kinds, const char *text, size_t length,
                                           std::optional<std::string> &result) {
    dje_transliterateWord(kinds, text, length, result, owner_);
}

ProcessingModule *createDjeTransliterateModule(const Reporter *owner) {
    return new (std::nothrow) DjeTransliterateModule(owner);
}

} // namespace tessivane
