/*
 * Binds the polyglot chunking and phrasing engines to Italian. The chunking module answers with
 * views of static compiled tables, while the phrasing module computes break levels on the words
 * themselves. Both constructors build a tag set over the Italian tag tree, and the phrasing tests
 * match their tag patterns through it.
 */
#include "modules/it/it_syntagme.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/it/it_syntagme_tables.h"
#include "modules/it/it_tags.h"

namespace tessivane {

// Character set numbers start at 1 and the table at 0, hence the - 1.
ItSyntagmeModule::ItSyntagmeModule(const Reporter *owner)
    : SyntagmeModule(owner, 39, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(italianTagTree);
}

const char *ItSyntagmeModule::rulesStamp() const {
    return itSyntagmeTables.stamp;
}
std::span<const SyntagmeResult> ItSyntagmeModule::actionTable() const {
    return itSyntagmeTables.results;
}
std::span<const int32_t> ItSyntagmeModule::kindMasks() const {
    return itSyntagmeTables.kindMasks;
}
std::span<const SyllableTest> ItSyntagmeModule::subTests() const {
    return itSyntagmeTables.syllableTests;
}
std::span<const char *const> ItSyntagmeModule::wordLists() const {
    return itSyntagmeTables.wordLists;
}
std::span<const SyntagmeNode> ItSyntagmeModule::ruleTable() const {
    return itSyntagmeTables.nodes;
}

ItPromotModule::ItPromotModule(const Reporter *owner)
    : PromotModule(owner, 39, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {
    tagSet = TagSet(italianTagTree);
}

void ItPromotModule::weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                  int count) {
    weightGroupsByStg(words, groups, count);
}

// Fills in the levels still negative: 4 before a pause, otherwise 1 or 2 from the tags. A word
// without tags and without a pause stays negative.
void ItPromotModule::setBreakStrengths(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    if (count <= 0)
        return;
    // The last group's lastWord bounds the loop inclusively; count must not exceed the size of
    // groups.
    const int32_t last = groups[static_cast<size_t>(count - 1)].lastWord;
    auto matches = [&](const char *pattern, const std::string &tags) {
        return tagSet.matchList(pattern, tags.c_str()) == 1;
    };
    for (int32_t i = 0; i <= last && i < static_cast<int32_t>(words.size()); i++) {
        PromotWord &w = words[static_cast<size_t>(i)];
        // A level already set, 0 included, is kept, so this pass never overrides an earlier
        // decision.
        if (w.mel >= 0)
            continue;
        if (w.pause > 0) {
            w.mel = 4;
            continue;
        }
        if (w.tag.empty())
            continue;
        // A match on "O" bars level 1 whatever else matches. A word matching both "D..." and
        // "DAC.." needs one of the other patterns to get 1, or it falls through to the test below.
        if (!matches("O", w.tag) &&
            ((matches("D...", w.tag) && !matches("DAC..", w.tag)) || matches("PC...", w.tag) ||
             matches("PX...", w.tag) || matches("PR..", w.tag) || matches("S.", w.tag) ||
             matches("C.", w.tag))) {
            w.mel = 1;
            continue;
        }
        // Punctuation without a pause keeps its negative level.
        if (!matches(punctuationTag(), w.tag))
            w.mel = 2;
    }
}

ProcessingModule *createItSyntagmeModule(const Reporter *owner) {
    // Null when the object's own allocation fails; an exception from the constructor still
    // propagates.
    return new (std::nothrow) ItSyntagmeModule(owner);
}

ProcessingModule *createItPromotModule(const Reporter *owner) {
    return new (std::nothrow) ItPromotModule(owner);
}

} // namespace tessivane
