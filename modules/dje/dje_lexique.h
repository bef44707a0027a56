#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The Zarma lexique: the lexique base over the Zarma record (UTF-8 words), with the engine's
// built-in lexicon codings, which every instance shares.
class DjeLexiqueModule : public LexiqueModule {
public:
    explicit DjeLexiqueModule(const Reporter *owner);
};

ProcessingModule *createDjeLexiqueModule(const Reporter *owner);

} // namespace tessivane
