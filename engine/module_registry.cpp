#include "engine/module_registry.h"

#include <cstring>

namespace tessivane {

// The table itself is generated from module_kinds.txt and the module folders built.

const char *const INPUT_NODE_NAME = "InputNode";
const char *const OUTPUT_NODE_NAME = "OutputNode";

void destroyModule(ProcessingModule *module) {
    delete module;
}

const ModuleRegistryEntry *findModuleEntry(const char *name) {
    if (!name)
        return nullptr;
    for (const ModuleRegistryEntry *entry = moduleRegistry; entry->name; ++entry)
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}

ProcessingModule *createModule(const char *name, const Reporter *owner) {
    const ModuleRegistryEntry *entry = findModuleEntry(name);
    if (!entry) {
        if (owner)
            owner->reportError("Unknown module kind '%s'", name ? name : "");
        throwError(ERR_CONFIG);
    }
    if (!entry->create) {
        if (owner)
            owner->reportError("Module kind '%s' is not available in this library", name);
        throwError(ERR_CONFIG);
    }
    ProcessingModule *module = entry->create(owner);
    if (!module) {
        if (owner)
            owner->reportError("Out of memory creating module '%s'", name);
        throwError(ERR_MEMORY);
    }
    return module;
}

} // namespace tessivane
