#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The Hausa lexique: the lexique base over the Hausa record (UTF-8 words), with the engine's
// built-in lexicon codings, which every instance shares.
class HaLexiqueModule : public LexiqueModule {
public:
    explicit HaLexiqueModule(const Reporter *owner);
};

ProcessingModule *createHaLexiqueModule(const Reporter *owner);

} // namespace tessivane
