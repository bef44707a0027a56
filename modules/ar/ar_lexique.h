#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The Arabic lexique: the lexique base over the Arabic record (cp1256 words), with the engine's
// built-in lexicon codings.
class ArLexiqueModule : public LexiqueModule {
public:
    explicit ArLexiqueModule(const Reporter *owner);

protected:
    // li- before the article drops the article's alif (lil-madrasa, written l-lmdrsa): the stem
    // after a lam proclitic, itself beginning with lam, is looked up with the alif restored.
    bool cutPieceKey(const std::string &word, size_t from, size_t to, std::string &key) override;
};

ProcessingModule *createArLexiqueModule(const Reporter *owner);

} // namespace tessivane
