/*
 * Builds the shared disambiguation engine on the Spanish record; the factory returns null when
 * memory runs out.
 */
#include "modules/es/es_disambig.h"

#include <new>

#include "modules/es/es_language.h"

namespace tessivane {

EsDisambigModule::EsDisambigModule(const Reporter *owner)
    : DisambigModule(owner, spanishLanguage) {}

ProcessingModule *createEsDisambigModule(const Reporter *owner) {
    return new (std::nothrow) EsDisambigModule(owner);
}

} // namespace tessivane
