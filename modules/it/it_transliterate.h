#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "modules/polyglot/transliterate.h"

namespace tessivane {

class Reporter;

// Normalises the written form of Italian words: typographic apostrophes become plain ones, a
// capital vowel and apostrophe ending a word become the accented capital (eight capital
// monosyllables excepted), and a vowel and accent sign, or c and cedilla, become one letter.
class ItTransliterateModule : public TransliterateModule {
public:
    explicit ItTransliterateModule(const Reporter *owner);

    void transliterate(const char *kinds, const char *text, size_t length,
                       std::optional<std::string> &result) override;

    static ProcessingModule *create(const Reporter *owner);
};

// Runs the three passes over the word of length bytes; sets result to the new text when a pass
// changed it (an identical text for the protected monosyllables), else leaves it empty.
// kinds, the word's token-kind name, selects no pass today. Memory exhaustion throws 4.
void it_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter);

ProcessingModule *createItTransliterateModule(const Reporter *owner);

} // namespace tessivane
