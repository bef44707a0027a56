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
    static const OwnedLexiconCodings *codings = [] {
        static OwnedLexiconCodings owned;
        std::string error;
        if (!parseCodingsText(std::string(itCodingsText, itCodingsTextSize), "it_codings.txt",
                              owned, &error))
            throwError(ERR_CONFIG); // a test reads the source; only a broken build gets here
        return &owned;
    }();
    return codings->codings();
}

ItLexiqueModule::ItLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, italianLanguage, &itLexiconCodings()) {}

ProcessingModule *createItLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) ItLexiqueModule(owner);
}

} // namespace tessivane
