#include "modules/sw/sw_lexique.h"

#include <new>

#include "modules/polyglot/lexicon_codings.h"
#include "modules/sw/sw_language.h"

namespace tessivane {

SwLexiqueModule::SwLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, swahiliLanguage, &builtinLexiconCodings().codings()) {}

ProcessingModule *createSwLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) SwLexiqueModule(owner);
}

} // namespace tessivane
