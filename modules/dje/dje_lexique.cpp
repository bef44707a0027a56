#include "modules/dje/dje_lexique.h"

#include <new>

#include "modules/dje/dje_language.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

DjeLexiqueModule::DjeLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, zarmaLanguage, &builtinLexiconCodings().codings()) {}

ProcessingModule *createDjeLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) DjeLexiqueModule(owner);
}

} // namespace tessivane
