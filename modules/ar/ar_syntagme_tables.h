#pragma once
// The compiled Arabic chunking rules, generated from ar_syntagme_rules.tsv.
#include <span>

#include "modules/polyglot/syntagme.h"

namespace tessivane {

struct ArSyntagmeTables {
    const char *stamp;
    std::span<const SyntagmeResult> results;
    std::span<const int32_t> kindMasks;
    std::span<const SyllableTest> syllableTests;
    std::span<const char *const> wordLists; // entry 0 null
    std::span<const SyntagmeNode> nodes;    // node 0 is the root
};
extern const ArSyntagmeTables arSyntagmeTables;

} // namespace tessivane
