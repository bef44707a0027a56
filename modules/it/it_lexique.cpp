// The Italian lexique: the lexique base over the Italian record and codings.
#include "modules/it/it_lexique.h"

#include <new>
#include <string>

#include "kernel/core/errors.h"
#include "modules/it/it_language.h"
#include "modules/polyglot/lexicon_source.h"

namespace tessivane {

// The codings source data/it/it_codings.txt, embedded by the build.
extern const char itCodingsText[];
extern const size_t itCodingsTextSize;

const LexiconCodings &itLexiconCodings() {
    return embeddedCodings<itCodingsText, itCodingsTextSize>("it_codings.txt").codings();
}

ItLexiqueModule::ItLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, italianLanguage, &itLexiconCodings()) {
    // The endings of the Italian infinitives carry up to 181 records each.
    limitFirstLevel_ = false;
    // Every word proposes about a hundred prefix and ending candidates.
    filterLexiconKeys_ = true;
}

ProcessingModule *createItLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) ItLexiqueModule(owner);
}

} // namespace tessivane
