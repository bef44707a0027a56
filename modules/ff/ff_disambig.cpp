/*
 * Hands the Fula record to the shared disambiguation engine; the factory returns null if
 * allocation fails.
 */
#include "modules/ff/ff_disambig.h"

#include <new>

#include "modules/ff/ff_language.h"

namespace tessivane {

FfDisambigModule::FfDisambigModule(const Reporter *owner) : DisambigModule(owner, fulaLanguage) {}

ProcessingModule *createFfDisambigModule(const Reporter *owner) {
    return new (std::nothrow) FfDisambigModule(owner);
}

} // namespace tessivane
