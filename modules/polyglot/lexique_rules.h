#pragma once
// The diacritic and cut rule tables a language hands its lexique. Conditions are pattern
// programs; each table ends with a record whose program (cut) or replacement (diacritic) is
// null and whose line is -1.
#include <cstddef>
#include <cstdint>

namespace tessivane {

class LexiqueModule;
class LexiconEntry;

// Restores accents: the first rule whose program matches is the only one considered.
struct DiacrRule {
    uint8_t position; // where the replacement goes, from the match start
    uint8_t length;   // bytes rewritten; 0 makes an exception rule that rewrites nothing
    const uint8_t *program;
    const uint8_t *replacement; // a length byte, then the bytes
    int32_t line;
};

// Tag patterns a cut's group pieces must match: alternativeCount rows of groupCount patterns
// (each a "/"- and ";"-separated tag list), row by row.
struct CutTagFilter {
    int32_t alternativeCount;
    int32_t groupCount;
    const char *const *patterns;
};

// Cuts a word at the groups of an anchored program; each group piece must be in the lexicon.
struct CutRule {
    const uint8_t *program;
    const CutTagFilter *filter; // null: no tag condition
    int32_t line;
};

// 1 when a rule rewrote the folded text in place (its length never changes).
int applyDiacrRules(LexiqueModule &module, char *text, size_t length);
// Keeps the part of the entry whose tag alternatives match the tag list.
void filterEntryTags(LexiqueModule &module, LexiconEntry &entry, const char *filter);

} // namespace tessivane
