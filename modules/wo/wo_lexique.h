#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The codings of the Wolof lexicons (data/wo/wo_codings.txt), with the Wolof stamps.
const LexiconCodings &woLexiconCodings();

// The Wolof lexique: the lexique base over the Wolof record (UTF-8 words) and the Wolof
// codings, which every instance shares.
class WoLexiqueModule : public LexiqueModule {
public:
    explicit WoLexiqueModule(const Reporter *owner);
};

ProcessingModule *createWoLexiqueModule(const Reporter *owner);

} // namespace tessivane
