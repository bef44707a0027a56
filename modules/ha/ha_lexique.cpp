/*
 * Sets up the shared lexique base with the Hausa record and a pointer to the common codings, which
 * the module does not own.
 */
#include "modules/ha/ha_lexique.h"

#include <new>

#include "modules/ha/ha_language.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

HaLexiqueModule::HaLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, hausaLanguage, &builtinLexiconCodings().codings()) {}

ProcessingModule *createHaLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) HaLexiqueModule(owner);
}

} // namespace tessivane
