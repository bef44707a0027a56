#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "modules/polyglot/transliterate.h"

namespace tessivane {

// The token kinds each Hausa pass is limited to; 0 runs it on every word.
extern const uint32_t ha_transliterationPassMasks[4];

// Respells a Hausa word (UTF-8) through the four passes; result receives the new text when a
// pass changed it. kinds is the word's token-kind names, possibly null.
void ha_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter);

// The Hausa transliteration: one canonical spelling of the tones, the vowel
// length and the hooked consonants.
class HaTransliterateModule : public Utf8TransliterateModule {
public:
    explicit HaTransliterateModule(const Reporter *owner);
};

ProcessingModule *createHaTransliterateModule(const Reporter *owner);

} // namespace tessivane
