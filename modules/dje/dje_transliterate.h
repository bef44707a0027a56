#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "modules/polyglot/transliterate.h"

namespace tessivane {

// The token kinds each Zarma pass is limited to; 0 runs it on every word.
extern const uint32_t dje_transliterationPassMasks[4];

// Respells a Zarma word (UTF-8) through the four passes; result receives the new text when a
// pass changed it. kinds is the word's token-kind names, possibly null.
void dje_transliterateWord(const char *kinds, const char *text, size_t length,
                           std::optional<std::string> &result, const Reporter *reporter);

// The Zarma transliteration: one canonical spelling of the tones, the tilde
// below, the tone marks of n and the long vowels.
class DjeTransliterateModule : public Utf8TransliterateModule {
public:
    explicit DjeTransliterateModule(const Reporter *owner);
};

ProcessingModule *createDjeTransliterateModule(const Reporter *owner);

} // namespace tessivane
