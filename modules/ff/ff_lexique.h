#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The Fula lexique: the lexique base over the Fula record (UTF-8 words), with the engine's
// built-in lexicon codings, which every instance shares.
class FfLexiqueModule : public LexiqueModule {
public:
    explicit FfLexiqueModule(const Reporter *owner);
};

ProcessingModule *createFfLexiqueModule(const Reporter *owner);

} // namespace tessivane
