/*
 * Runs the shared disambiguation engine on the Hausa language record; the factory gives null if
 * memory runs out.
 */
#include "modules/ha/ha_disambig.h"

#include <new>

#include "modules/ha/ha_language.h"

namespace tessivane {

HaDisambigModule::HaDisambigModule(const Reporter *owner) : DisambigModule(owner, hausaLanguage) {}

ProcessingModule *createHaDisambigModule(const Reporter *owner) {
    return new (std::nothrow) HaDisambigModule(owner);
}

} // namespace tessivane
