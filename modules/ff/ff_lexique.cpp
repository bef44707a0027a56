#include "modules/ff/ff_lexique.h"

#include <new>

#include "modules/ff/ff_language.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

FfLexiqueModule::FfLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, fulaLanguage, &builtinLexiconCodings().codings()) {}

ProcessingModule *createFfLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) FfLexiqueModule(owner);
}

} // namespace tessivane
