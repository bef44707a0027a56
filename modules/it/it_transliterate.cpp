/*
 * Runs the generated Italian transliteration scanner over a word in three passes, each working on
 * what the earlier ones left. The module's method and the free function share this one path, the
 * method only adding its owner as reporter. The result stays empty when no pass changes the word.
 */
#include "modules/it/it_transliterate.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "modules/it/it_transliterate_scanner.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/transliterate_passes.h"

// Stands outside the namespace, and before the driver call that takes the traits it declares.
TESSIVANE_SCANNER(it_transliteration, tessivane::ItTransliterationContext *)

namespace tessivane {

namespace {

using language_code::ITALIAN;
// The token kinds each pass is limited to; 0 runs it on every word.
constexpr uint32_t PASS_MASKS[3] = {0, 0, 0};

} // namespace

void it_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter) {
    // The 3 is the length of PASS_MASKS; a further pass needs a mask there and a higher count
    // here.
    transliterateInPasses<it_transliteration_traits>(PASS_MASKS, 3, kinds, text, length, result,
                                                     reporter);
}

ItTransliterateModule::ItTransliterateModule(const Reporter *owner)
    : TransliterateModule(owner, LanguageCode(ITALIAN), TESSIVANE_CP1252,
                          &charsetTable[TESSIVANE_CP1252 - 1]) {}

void ItTransliterateModule::transliterate(const char *kinds, const char *text, size_t length,
                                          std::optional<std::string> &result) {
    it_transliterateWord(kinds, text, length, result, owner_);
}

ProcessingModule *ItTransliterateModule::create(const Reporter *owner) {
    // Gives null instead of throwing when there is no memory for the module, so the caller must
    // test the pointer.
    return new (std::nothrow) ItTransliterateModule(owner);
}

ProcessingModule *createItTransliterateModule(const Reporter *owner) {
    return ItTransliterateModule::create(owner);
}

} // namespace tessivane
