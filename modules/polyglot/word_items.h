#pragma once
// The word items the window modules (disambig, syntagme, promot, liaison, rewrite, lexique)
// take in: only LNGST items in the module's own encoding are theirs.
#include <cstring>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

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

// Whether the word is the bracket which ("(" or ")").
inline bool isBracket(const LngstItem *item, const char *which) {
    return !item->bracket.isNull() && std::strcmp(item->bracket, which) == 0;
}

} // namespace tessivane
