#include "modules/sw/sw_lexique.h"

#include "modules/polyglot/lexicon_codings.h"
#include "modules/sw/sw_language.h"

namespace tessivane {

SwLexiqueModule::SwLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, swahiliLanguage, &builtinLexiconCodings().codings()) {}

} // namespace tessivane
