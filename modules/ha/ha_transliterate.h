#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "modules/polyglot/transliterate.h"

namespace tessivane {

// The token kinds each Hausa pass is limited to; 0 runs it on every word.
extern const uint32_t ha_transliterationPassMasks[4];

// Whether the Hausa or Zarma passes may change a word: false for plain ASCII with no apostrophe
// and no vowel letter doubled ("aa", "EE"). Every rule text of both rule files has one of these
// (a test reads them), and so does any word holding one, so a word without them matches no rule
// in any pass and the drivers leave it as it is without a scanner.
bool hzTransliterationMayChange(const char *text, size_t length);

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
