/*
 * Ties the polyglot disambiguation engine to the Zarma record; the factory gives null when the
 * allocation fails.
 */
#include "modules/dje/dje_disambig.h"

#include <new>

#include "modules/dje/dje_language.h"

namespace tessivane {

DjeDisambigModule::DjeDisambigModule(const Reporter *owner)
    : DisambigModule(owner, zarmaLanguage) {}

ProcessingModule *createDjeDisambigModule(const Reporter *owner) {
    return new (std::nothrow) DjeDisambigModule(owner);
}

} // namespace tessivane
