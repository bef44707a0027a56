#pragma once
// The word items the window modules (disambig, syntagme, promot, liaison, rewrite, lexique)
// take in: only LNGST items in the module's own encoding are theirs.
#include <cstring>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

// The LNGST item as the module's word, locked in its fifo until the module releases it; null,
// and left as it is, for any other item or an LNGST item of another encoding.
inline LngstItem *lockOwnWord(ProcessingModule &module, Item *item, int encoding) {
    if (item->type != ITEM_LNGST)
        return nullptr;
    auto *word = static_cast<LngstItem *>(item);
    if (word->encoding != encoding)
        return nullptr;
    module.lockItem(item);
    return word;
}

// The oldest LNGST item in the module's encoding; null when there is none.
inline const Item *firstOwnWord(const ProcessingModule &module, int encoding) {
    const Item *item = module.getFirstItemOfType(ITEM_LNGST);
    while (item && static_cast<const LngstItem *>(item)->encoding != encoding)
        item = module.getNextItemOfType(item, ITEM_LNGST);
    return item;
}

// Hands the module's words, oldest first and up to stop (not included; null for all), to
// visit, and unlocks each one it returns true for; the walk ends at the first it returns false
// for, which stays locked. An item visit links in after the word is not visited.
template <class Visit>
void releaseOwnWords(ProcessingModule &module, int encoding, const Item *stop, Visit visit) {
    Item *item = module.getFirstItemOfType(ITEM_LNGST);
    while (item && item != stop) {
        Item *next = module.getNextItemOfType(item, ITEM_LNGST);
        auto *word = static_cast<LngstItem *>(item);
        if (word->encoding == encoding) {
            if (!visit(word))
                break;
            module.unlockItem(item);
        }
        item = next;
    }
}

// Whether the word is the bracket which ("(" or ")").
inline bool isBracket(const LngstItem *item, const char *which) {
    return !item->bracket.isNull() && std::strcmp(item->bracket, which) == 0;
}

// An opening bracket: one whose comment names a token kind starts a nesting of that kind;
// within a kind each opening bracket adds a level.
inline void openBracket(const LngstItem *item, int &kind, int &depth) {
    if (uint32_t code = tokenKindCode(item->comment)) {
        kind = static_cast<int>(code);
        depth = 0;
    }
    if (kind)
        depth++;
}

} // namespace tessivane
