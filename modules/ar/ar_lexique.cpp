#include "modules/ar/ar_lexique.h"

#include <new>

#include "modules/ar/ar_language.h"

namespace tessivane {

ArLexiqueModule::ArLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, arabicLanguage, &builtinLexiconCodings().codings()) {
    // Every word meets the any-letter rules at both ends: about fifty candidates of its own,
    // eighteen of them adding a prefix and analysed again, each with its fifty. Only the few
    // the lexicon may hold are looked up, at every level, so a word the lexicon cannot reach
    // is done without exhausting the work limit.
    limitFirstLevel_ = false;
    filterLexiconKeys_ = true;
}

ProcessingModule *createArLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) ArLexiqueModule(owner);
}

} // namespace tessivane
