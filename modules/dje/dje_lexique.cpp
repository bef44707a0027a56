#include "modules/dje/dje_lexique.h"

#include "modules/dje/dje_language.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

DjeLexiqueModule::DjeLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, zarmaLanguage, &builtinLexiconCodings().codings()) {}

} // namespace tessivane
