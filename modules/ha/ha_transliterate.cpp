/*
 * Respells Hausa words with a generated scanner run in four passes. A byte test comes first, so
 * that a word it rules out costs no scanner run; the module's constructor hands
 * ha_transliterateWord to its base class.
 */
#include "modules/ha/ha_transliterate.h"

#include <new>

#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/transliterate_passes.h"

TESSIVANE_SCANNER(ha_transliteration, tessivane::TransliterationBuffers *)

namespace tessivane {

const uint32_t ha_transliterationPassMasks[4] = {0, 0, 0, 0};

bool hzTransliterationMayChange(const char *text, size_t length) {
    auto vowel = [](unsigned char c) {
        // Setting bit 0x20 folds ASCII capitals to small letters, so 'E' takes the case of 'e'.
        switch (c | 0x20) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
            return true;
        default:
            return false;
        }
    };
    for (size_t i = 0; i < length; i++) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The raw bytes are compared, so "aa" and "EE" count as doubled but "Aa" does not; the
        // length test comes first to keep the look-ahead inside text.
        if (c >= 0x80 || c == '\'' || (i + 1 < length && vowel(c) && text[i + 1] == text[i]))
            return true;
    }
    return false;
}

void ha_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter) {
    if (!hzTransliterationMayChange(text, length))
        return;
    transliterateInPasses<ha_transliteration_traits>(ha_transliterationPassMasks, 4, kinds, text,
                                                     length, result, reporter);
}

HaTransliterateModule::HaTransliterateModule(const Reporter *owner)
    : Utf8TransliterateModule(owner, LanguageCode(227), ha_transliterateWord) {}

ProcessingModule *createHaTransliterateModule(const Reporter *owner) {
    return new (std::nothrow) HaTransliterateModule(owner);
}

} // namespace tessivane
