/*
 * Binds the compiled Arabic chunking tables to the shared decision-tree engine: the constructor
 * fixes language, encoding and tag tree, and each getter exposes one member of arSyntagmeTables.
 */
#include "modules/ar/ar_syntagme.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/ar/ar_syntagme_tables.h"
#include "modules/ar/ar_tags.h"

namespace tessivane {

// The table entry of an encoding sits one below its number, hence the - 1.
ArSyntagmeModule::ArSyntagmeModule(const Reporter *owner)
    : SyntagmeModule(owner, 96, TESSIVANE_CP1256, &charsetTable[TESSIVANE_CP1256 - 1]) {
    tagSet = TagSet(arabicTagTree);
}

const char *ArSyntagmeModule::rulesStamp() const {
    return arSyntagmeTables.stamp;
}
std::span<const SyntagmeResult> ArSyntagmeModule::actionTable() const {
    return arSyntagmeTables.results;
}
std::span<const int32_t> ArSyntagmeModule::kindMasks() const {
    return arSyntagmeTables.kindMasks;
}
std::span<const SyllableTest> ArSyntagmeModule::subTests() const {
    return arSyntagmeTables.syllableTests;
}
std::span<const char *const> ArSyntagmeModule::wordLists() const {
    return arSyntagmeTables.wordLists;
}
std::span<const SyntagmeNode> ArSyntagmeModule::ruleTable() const {
    return arSyntagmeTables.nodes;
}

ProcessingModule *createArSyntagmeModule(const Reporter *owner) {
    // The nothrow form gives null when memory runs out, so the caller has to check.
    return new (std::nothrow) ArSyntagmeModule(owner);
}

} // namespace tessivane
