#include "modules/ar/ar_lexique.h"

#include <new>

#include "modules/ar/ar_language.h"

namespace tessivane {

ArLexiqueModule::ArLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, arabicLanguage, &builtinLexiconCodings().codings()) {}

ProcessingModule *createArLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) ArLexiqueModule(owner);
}

} // namespace tessivane
