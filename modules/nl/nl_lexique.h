#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The Dutch lexique: the lexique base over the Dutch record. Words are cp1252.
class NlLexiqueModule : public LexiqueModule {
public:
    explicit NlLexiqueModule(const Reporter *owner);

    // The letter-to-sound rules read small letters: the part's capitals are folded first. A
    // whole part (no rule record asked for) is given its stress (nl_stressByRule).
    size_t runTransScanner(const char *word, size_t length, char *out, size_t size, int *rules,
                           const char *tags) override;
};

// The small letter of a cp1252 capital; any other byte as it is.
unsigned char nl_lowerCp1252(unsigned char c);

ProcessingModule *createNlLexiqueModule(const Reporter *owner);

} // namespace tessivane
