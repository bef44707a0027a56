/*
 * Plugs the compiled French tables into the polyglot chunking engine. The constructor gives the
 * base its charset and tag tree, and the accessors return pieces of frSyntagmeTables. The spans
 * neither copy nor own the data, so the tables must outlive their users.
 */
#include "modules/fr/fr_syntagme.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/fr/fr_language.h"
#include "modules/fr/fr_syntagme_tables.h"

namespace tessivane {

// Charset numbers count from 1 and table rows from 0, hence the minus one.
FrSyntagmeModule::FrSyntagmeModule(const Reporter *owner)
    : SyntagmeModule(owner, 33, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(frenchTagTree);
}

const char *FrSyntagmeModule::rulesStamp() const {
    return frSyntagmeTables.stamp;
}
std::span<const SyntagmeResult> FrSyntagmeModule::actionTable() const {
    return frSyntagmeTables.results;
}
std::span<const int32_t> FrSyntagmeModule::kindMasks() const {
    return frSyntagmeTables.kindMasks;
}
std::span<const SyllableTest> FrSyntagmeModule::subTests() const {
    return frSyntagmeTables.syllableTests;
}
std::span<const char *const> FrSyntagmeModule::wordLists() const {
    return frSyntagmeTables.wordLists;
}
std::span<const SyntagmeNode> FrSyntagmeModule::ruleTable() const {
    return frSyntagmeTables.nodes;
}

ProcessingModule *createFrSyntagmeModule(const Reporter *owner) {
    return new (std::nothrow) FrSyntagmeModule(owner);
}

} // namespace tessivane
