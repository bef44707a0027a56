#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The Arabic lexique: the lexique base over the Arabic record (cp1256 words), with the engine's
// built-in lexicon codings.
class ArLexiqueModule : public LexiqueModule {
public:
    explicit ArLexiqueModule(const Reporter *owner);
};

ProcessingModule *createArLexiqueModule(const Reporter *owner);

} // namespace tessivane
