#include "modules/sw/sw_lexique.h"

#include <new>

#include "modules/polyglot/lexicon_codings.h"
#include "modules/sw/sw_language.h"

namespace tessivane {

SwLexiqueModule::SwLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, swahiliLanguage, &builtinLexiconCodings().codings()) {
    // Most words of running text miss the lexicon, and so do most of the candidates of
    // their morphology: the key filter ends those look-ups before the key is coded.
    filterLexiconKeys_ = true;
}

ProcessingModule *createSwLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) SwLexiqueModule(owner);
}

} // namespace tessivane
