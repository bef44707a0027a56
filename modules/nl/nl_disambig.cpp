#include "modules/nl/nl_disambig.h"

#include <new>

#include "modules/nl/nl_language.h"

namespace tessivane {

// The Dutch rules give tags to untagged words in pass 0: their empty word test takes no
// tagged word.
NlDisambigModule::NlDisambigModule(const Reporter *owner) : DisambigModule(owner, dutchLanguage) {
    nullTestUntaggedOnly = true;
}

ProcessingModule *createNlDisambigModule(const Reporter *owner) {
    return new (std::nothrow) NlDisambigModule(owner);
}

} // namespace tessivane
