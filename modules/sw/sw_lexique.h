#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The Swahili lexique: the lexique base over the Swahili record (cp1252 words), with the engine's
// built-in lexicon codings, which every instance shares.
class SwLexiqueModule : public LexiqueModule {
public:
    explicit SwLexiqueModule(const Reporter *owner);
};

ProcessingModule *createSwLexiqueModule(const Reporter *owner);

} // namespace tessivane
