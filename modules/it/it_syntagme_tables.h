#pragma once
// The compiled Italian chunking rules, generated into it_syntagme_tables.cpp.
#include <span>

#include "modules/polyglot/syntagme.h"

namespace tessivane {

struct ItSyntagmeTables {
    const char *stamp;
    std::span<const SyntagmeResult> results;
    std::span<const int32_t> kindMasks;
    std::span<const SyllableTest> syllableTests;
    std::span<const char *const> wordLists; // entry 0 null
    std::span<const SyntagmeNode> nodes;    // node 0 is the root
};
extern const ItSyntagmeTables itSyntagmeTables;

} // namespace tessivane
