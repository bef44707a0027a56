#pragma once
// The Italian lexique: the lexique base over the Italian record, with the Italian codings.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique.h"

namespace tessivane {

// The cut rules: compound numerals cut at their hundreds and thousands words.
constexpr int IT_CUT_RULES = 80;

struct ItCutProgram {
    const uint8_t *program;
    size_t size;
    int32_t line; // the rule's line in the cut rule source, as the trace gives it
};

// The generated pattern programs of the cut rules, in the order they are tried.
extern const ItCutProgram itCutPrograms[IT_CUT_RULES];
// The Italian name of each cp1252 byte in transcription.
extern const char *const itCodeStrings[256];

class ItLexiqueModule : public LexiqueModule {
public:
    explicit ItLexiqueModule(const Reporter *owner);
    void processItem(Item *item) override;
    void purge() override;

protected:
    // The tag guess, with one choice of the sentence's: a plural in -ati, -ali, -ami, -aci,
    // -iti ... is the second person imperative with its pronoun where it opens its sentence or
    // follows a comma and comes before "!", before a comma (opening its sentence) or the
    // sentence's end (after a comma), or before an adverb of place or of the moment (Alzati!,
    // Siediti, per favore., Siediti qui., Se arrivano, mandali subito.).
    size_t runTagScanner(const char *word, size_t length, char *out, size_t size) override;

private:
    int sentenceWords_ = 0;          // the words of the sentence so far
    int clauseWords_ = 0;            // the words since the last punctuation
    bool afterComma_ = false;        // that punctuation was a comma
    const char *arriving_ = nullptr; // the punctuation being added, while it analyses the window
};

// The Italian lexicon codings, read once from the codings source the build embeds.
const LexiconCodings &itLexiconCodings();

ProcessingModule *createItLexiqueModule(const Reporter *owner);

} // namespace tessivane
