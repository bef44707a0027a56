#include "modules/ff/ff_lexique.h"

#include <new>

#include "modules/ff/ff_language.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

FfLexiqueModule::FfLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, fulaLanguage, &builtinLexiconCodings().codings()) {
    // Most words of running text miss the lexicon, and so do most of the candidates of
    // their morphology: the key filter ends those look-ups before the key is coded.
    filterLexiconKeys_ = true;
}

ProcessingModule *createFfLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) FfLexiqueModule(owner);
}

} // namespace tessivane
