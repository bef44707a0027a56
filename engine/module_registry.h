#pragma once
#include <memory>

#include "kernel/voice/module.h"

namespace tessivane {

// Allocates and constructs one module; null when memory runs out.
using ModuleCreateFunction = ProcessingModule *(*)(const Reporter *owner);
using ModuleDestroyFunction = void (*)(ProcessingModule *module);

struct ModuleRegistryEntry {
    const char *name;              // the module kind named by a voice configuration
    ModuleCreateFunction create;   // null while the module is not built into the library
    ModuleDestroyFunction destroy; // destroyModule on every row
};

constexpr int MODULE_REGISTRY_SIZE = 114;

// The module kinds in table order, followed by a row whose fields are all null.
extern const ModuleRegistryEntry moduleRegistry[MODULE_REGISTRY_SIZE + 1];

// Names reserved for the start and the end of the engine's chain.
extern const char *const INPUT_NODE_NAME;
extern const char *const OUTPUT_NODE_NAME;

// Runs the module's deleting destructor; a null module is ignored.
void destroyModule(ProcessingModule *module);

// Destroys a module through the destroy function of its kind (destroyModule when it has none).
struct ModuleDeleter {
    ModuleDestroyFunction destroy = destroyModule;
    void operator()(ProcessingModule *module) const { (destroy ? destroy : destroyModule)(module); }
};

// A module and the one who owns it (a chain, a test).
using ModulePtr = std::unique_ptr<ProcessingModule, ModuleDeleter>;

// The row of a module kind, null for a name outside the table.
const ModuleRegistryEntry *findModuleEntry(const char *name);

// Creates a module of the named kind with owner as its reporter. A kind outside the table or not
// built into the library is reported through owner and throws 3; a failed allocation throws 4.
ModulePtr createModule(const char *name, const Reporter *owner);

} // namespace tessivane
