/*
 * Maps module names to the functions that create and destroy them, through one constant table that
 * ends in a row of nulls. createModule looks the name up with findModuleEntry and then calls the
 * create function found in that row. A name with no row and a row with a null create function are
 * reported as different errors, though both throw the int 3, while a create function that returns
 * null leads to the int 4. A module made here is handed over as a raw pointer that the registry
 * does not keep, so its release, through the row's destroy function, is up to the caller.
 */
#include "kernel/module_registry.h"

#include <cstring>

namespace tessivane {

// Each module's create function is declared here and named in its row as the module lands.

const char* const INPUT_NODE_NAME = "InputNode";
// Neither of these two node names has a row in the table below, so createModule rejects them as
// unknown kinds.
const char* const OUTPUT_NODE_NAME = "OutputNode";

// Deletes through the base class, which reaches the concrete module because ProcessingModule has a
// virtual destructor. The module must therefore come from new; a null pointer is harmless.
void destroyModule(ProcessingModule* module) {
    delete module;
}

// The extra element holds the closing row of nulls, which is what stops the search. When a row is
// added, MODULE_REGISTRY_SIZE has to grow with it, or the initialiser no longer fits and the build
// fails. A size that is too large compiles, since the spare elements are zeroed and also read as
// the end.
const ModuleRegistryEntry moduleRegistry[MODULE_REGISTRY_SIZE + 1] = {
    {"alpha", nullptr, destroyModule},
    {"except", nullptr, destroyModule},
    {"censor", nullptr, destroyModule},
    {"waitmarker", nullptr, destroyModule},
    {"langmap", nullptr, destroyModule},
    {"textprocess", nullptr, destroyModule},
    {"fr_cutter", nullptr, destroyModule},
    {"fr_lexique", nullptr, destroyModule},
    {"fr_disambig", nullptr, destroyModule},
    {"fr_merge", nullptr, destroyModule},
    {"fr_syntagme", nullptr, destroyModule},
    {"fr_promot", nullptr, destroyModule},
    {"fr_liaison", nullptr, destroyModule},
    {"fr_rewrite", nullptr, destroyModule},
    {"fr_phonsyl", nullptr, destroyModule},
    {"fr_prosodial", nullptr, destroyModule},
    {"en_cutter", nullptr, destroyModule},
    {"en_tagger", nullptr, destroyModule},
    {"en_parser", nullptr, destroyModule},
    {"en_transcri", nullptr, destroyModule},
    {"en_prosody", nullptr, destroyModule},
    {"en_ppp", nullptr, destroyModule},
    {"de_cutter", nullptr, destroyModule},
    {"de_morph", nullptr, destroyModule},
    {"de_parser", nullptr, destroyModule},
    {"de_prosody", nullptr, destroyModule},
    {"pt_cutter", nullptr, destroyModule},
    {"pt_lexique", nullptr, destroyModule},
    {"pt_disambig", nullptr, destroyModule},
    {"pt_promot", nullptr, destroyModule},
    {"pt_accent", nullptr, destroyModule},
    {"pt_rewrite", nullptr, destroyModule},
    {"pt_phonsyl", nullptr, destroyModule},
    {"es_cutter", nullptr, destroyModule},
    {"es_lexique", nullptr, destroyModule},
    {"es_disambig", nullptr, destroyModule},
    {"es_syntagme", nullptr, destroyModule},
    {"es_promot", nullptr, destroyModule},
    {"es_accent", nullptr, destroyModule},
    {"es_rewrite", nullptr, destroyModule},
    {"es_phonsyl", nullptr, destroyModule},
    {"ar_cutter", nullptr, destroyModule},
    {"ar_transliterate", nullptr, destroyModule},
    {"ar_lexique", nullptr, destroyModule},
    {"ar_morpheme", nullptr, destroyModule},
    {"ar_predisambig", nullptr, destroyModule},
    {"ar_tashkeel", nullptr, destroyModule},
    {"ar_disambig", nullptr, destroyModule},
    {"ar_syntagme", nullptr, destroyModule},
    {"ar_promot", nullptr, destroyModule},
    {"ar_rewrite", nullptr, destroyModule},
    {"ar_prosod", nullptr, destroyModule},
    {"it_cutter", nullptr, destroyModule},
    {"it_transliterate", nullptr, destroyModule},
    {"it_lexique", nullptr, destroyModule},
    {"it_disambig", nullptr, destroyModule},
    {"it_syntagme", nullptr, destroyModule},
    {"it_promot", nullptr, destroyModule},
    {"it_accent", nullptr, destroyModule},
    {"it_liaison", nullptr, destroyModule},
    {"it_rewrite", nullptr, destroyModule},
    {"it_phonsyl", nullptr, destroyModule},
    {"nl_cutter", nullptr, destroyModule},
    {"nl_lexique", nullptr, destroyModule},
    {"nl_disambig", nullptr, destroyModule},
    {"nl_promot", nullptr, destroyModule},
    {"nl_rewrite", nullptr, destroyModule},
    {"nl_phonsyl", nullptr, destroyModule},
    {"wo_cutter", nullptr, destroyModule},
    {"wo_lexique", nullptr, destroyModule},
    {"wo_promot", nullptr, destroyModule},
    {"wo_rewrite", nullptr, destroyModule},
    {"wo_phonsyl", nullptr, destroyModule},
    {"ha_cutter", nullptr, destroyModule},
    {"ha_transliterate", nullptr, destroyModule},
    {"ha_lexique", nullptr, destroyModule},
    {"ha_disambig", nullptr, destroyModule},
    {"ha_promot", nullptr, destroyModule},
    {"ha_rewrite", nullptr, destroyModule},
    {"ha_phonsyl", nullptr, destroyModule},
    {"dje_cutter", nullptr, destroyModule},
    {"dje_transliterate", nullptr, destroyModule},
    {"dje_lexique", nullptr, destroyModule},
    {"dje_disambig", nullptr, destroyModule},
    {"dje_promot", nullptr, destroyModule},
    {"dje_rewrite", nullptr, destroyModule},
    {"dje_phonsyl", nullptr, destroyModule},
    {"ff_cutter", nullptr, destroyModule},
    {"ff_lexique", nullptr, destroyModule},
    {"ff_disambig", nullptr, destroyModule},
    {"ff_promot", nullptr, destroyModule},
    {"ff_rewrite", nullptr, destroyModule},
    {"ff_phonsyl", nullptr, destroyModule},
    {"sw_cutter", nullptr, destroyModule},
    {"sw_lexique", nullptr, destroyModule},
    {"sw_disambig", nullptr, destroyModule},
    {"sw_promot", nullptr, destroyModule},
    {"sw_rewrite", nullptr, destroyModule},
    {"sw_phonsyl", nullptr, destroyModule},
    {"break", nullptr, destroyModule},
    {"sort", nullptr, destroyModule},
    {"groupe", nullptr, destroyModule},
    {"select", nullptr, destroyModule},
    {"consigne", nullptr, destroyModule},
    {"rgl", nullptr, destroyModule},
    {"tds", nullptr, destroyModule},
    {"ssdrc", nullptr, destroyModule},
    {"volume", nullptr, destroyModule},
    {"audio", nullptr, destroyModule},
    {"resampler", nullptr, destroyModule},
    {"phosync", nullptr, destroyModule},
    {"viseme", nullptr, destroyModule},
    {"coder", nullptr, destroyModule},
    {"silence", nullptr, destroyModule},
    {nullptr, nullptr, nullptr},
};

const ModuleRegistryEntry* findModuleEntry(const char* name) {
    // strcmp must not be given a null pointer, so a null name counts as not found.
    if (!name)
        return nullptr;
    // The scan is linear and the comparison exact, including case: "Alpha" does not find "alpha".
    // If a name stood in two rows, the first would win.
    for (const ModuleRegistryEntry* entry = moduleRegistry; entry->name; ++entry)
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}

// Returns a module or throws an int, so a caller need not test for null but must be ready to catch
// 3 and 4.
ProcessingModule* createModule(const char* name, const Reporter* owner) {
    const ModuleRegistryEntry* entry = findModuleEntry(name);
    if (!entry) {
        // The owner serves only to report here, and without one the throw still happens silently.
        // A null name also arrives at this point and is printed as an empty string.
        if (owner)
            owner->reportError("Unknown module kind '%s'", name ? name : "");
        throw 3;
    }
    // The name is known but its row has no create function, as with "alpha" at present. Testing
    // this first keeps the call below from going through a null pointer.
    if (!entry->create) {
        if (owner)
            owner->reportError("Module kind '%s' is not available in this library", name);
        throw 3;
    }
    ProcessingModule* module = entry->create(owner);
    // A create function signals failed allocation by returning null, and this turns it into an
    // exception with its own code.
    if (!module) {
        if (owner)
            owner->reportError("Out of memory creating module '%s'", name);
        throw 4;
    }
    return module;
}

} // namespace tessivane
