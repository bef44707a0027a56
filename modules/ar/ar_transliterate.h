#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "modules/polyglot/transliterate.h"

namespace tessivane {

class Reporter;

// Turns chat-alphabet words (token kind _MC_) into vocalised Arabic script and brings the
// script of every word to one form: no tatweel, a shadda before its vowel, tanween after the
// alef, the hamza seat of its vowel, no fatha before a long alef, one form of lam-alef and of
// the article, no shadda on a sun letter after the article.
class ArTransliterateModule : public TransliterateModule {
public:
    explicit ArTransliterateModule(const Reporter *owner);

    void transliterate(const char *kinds, const char *text, size_t length,
                       std::optional<std::string> &result) override;

    static ProcessingModule *create(const Reporter *owner);
};

// Runs the four passes over the word of length bytes (the first only for _MC_ words); sets
// result to the new text when a pass changed it, also when a rule wrote the same text back,
// else leaves it empty. Memory exhaustion throws 4.
void ar_transliterateWord(const char *kinds, const char *text, size_t length,
                          std::optional<std::string> &result, const Reporter *reporter);

ProcessingModule *createArTransliterateModule(const Reporter *owner);

} // namespace tessivane
