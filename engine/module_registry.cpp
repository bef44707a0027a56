/*
 * Finds a module kind by name in the generated table and builds the module through that row,
 * pairing it with the row's own destroy function.
 */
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
    // The closing row's null name ends the walk, so the table must keep it; names match case and
    // all.
    for (const ModuleRegistryEntry *entry = moduleRegistry; entry->name; ++entry)
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}

ModulePtr createModule(const char *name, const Reporter *owner) {
    const ModuleRegistryEntry *entry = findModuleEntry(name);
    if (!entry)
        fail(owner, ERR_CONFIG, "Unknown module kind '%s'", name ? name : "");
    if (!entry->create)
        fail(owner, ERR_CONFIG, "Module kind '%s' is not available in this library", name);
    // Wrapped before the null test, which is harmless because unique_ptr does not call its deleter
    // on null.
    ModulePtr module(entry->create(owner), ModuleDeleter{entry->destroy});
    if (!module)
        fail(owner, ERR_MEMORY, "Out of memory creating module '%s'", name);
    return module;
}

} // namespace tessivane
