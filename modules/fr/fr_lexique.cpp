#include "modules/fr/fr_lexique.h"

#include <new>

#include "modules/fr/fr_language.h"
#include "modules/fr/fr_lexique_lire.h"

namespace tessivane {

FrLexiqueModule::FrLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, frenchLanguage, &builtinLexiconCodings().codings()) {}

int FrLexiqueModule::readNumbers(ReadingList &list, const LexiqueWord &word, int country) {
    uint32_t kinds = static_cast<uint32_t>(word.tokenKinds);
    int n = fr_readNumbers(this, list, kinds, word.sayAs, country);
    readKinds_ = kinds;
    return n;
}

ProcessingModule *createFrLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) FrLexiqueModule(owner);
}

} // namespace tessivane
