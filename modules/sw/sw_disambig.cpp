/*
 * Binds the shared disambiguation base to the Swahili record; the factory returns null when the
 * module cannot be allocated.
 */
#include "modules/sw/sw_disambig.h"

#include <new>

#include "modules/sw/sw_language.h"

namespace tessivane {

SwDisambigModule::SwDisambigModule(const Reporter *owner)
    : DisambigModule(owner, swahiliLanguage) {}

ProcessingModule *createSwDisambigModule(const Reporter *owner) {
    return new (std::nothrow) SwDisambigModule(owner);
}

} // namespace tessivane
