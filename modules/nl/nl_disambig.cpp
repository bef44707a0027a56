#include "modules/nl/nl_disambig.h"

#include <new>

#include "modules/nl/nl_language.h"

namespace tessivane {

NlDisambigModule::NlDisambigModule(const Reporter *owner) : DisambigModule(owner, dutchLanguage) {}

ProcessingModule *createNlDisambigModule(const Reporter *owner) {
    return new (std::nothrow) NlDisambigModule(owner);
}

} // namespace tessivane
