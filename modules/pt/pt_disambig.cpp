/*
 * Binds the shared disambiguation engine to the Portuguese record; the factory returns null when
 * the module cannot be allocated.
 */
#include "modules/pt/pt_disambig.h"

#include <new>

#include "modules/pt/pt_language.h"

namespace tessivane {

PtDisambigModule::PtDisambigModule(const Reporter *owner)
    : DisambigModule(owner, portugueseLanguage) {}

ProcessingModule *createPtDisambigModule(const Reporter *owner) {
    return new (std::nothrow) PtDisambigModule(owner);
}

} // namespace tessivane
