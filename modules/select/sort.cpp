/*
 * Queues each word that carries item lists and, once phonemes have arrived, moves the listed items
 * next to them. Another such word places the earlier ones if it can; a phrase break or flush must
 * place them all and fails when no phoneme follows. The queue holds bare pointers to items of the
 * fifo, so each word is locked while it waits.
 */
#include "modules/select/sort.h"

#include <new>

namespace tessivane {

SortModule::SortModule(const Reporter *owner) : ProcessingModule(owner) {}

SortModule::~SortModule() = default;

void SortModule::processItem(Item *item) {
    if (!item)
        return;
    if (item->type == ITEM_SGM) {
        if (static_cast<SgmItem *>(item)->code >= SGM_PHR)
            sortQueued(true);
        return;
    }
    if (item->type != ITEM_LNGST)
        return;
    auto *word = static_cast<LngstItem *>(item);
    if (word->itemListCount <= 0)
        return;
    // Earlier words are placed before this one joins the queue, since its own phonemes can only
    // come after it.
    sortQueued(false);
    if (isVerbose()) {
        traceMessage(false, "lock ");
        word->dump(*this);
    }
    lockItem(word);
    pending.push_back(word);
}

void SortModule::sortQueued(bool final) {
    if (pending.empty())
        return;
    if (!getNextItemOfType(pending.front(), ITEM_PHO)) {
        if (final)
            fail(this, ERR_MISUSE, "Cannot map a PHO item");
        return;
    }
    if (isVerbose())
        traceMessage(true, ">>> Start processing...");
    while (!pending.empty()) {
        placeItems(pending.front());
        pending.pop_front();
        if (!pending.empty() && !getNextItemOfType(pending.front(), ITEM_PHO))
            fail(this, ERR_MISUSE, "Cannot map a PHO item");
    }
    for (Item *i = getFirstItem(); i; i = getNextItem(i))
        unlockItem(i);
    if (isVerbose())
        traceMessage(true, ">>> Sort done.");
}

Item *SortModule::findListedItem(const LngstItem *word, int type, const Item *anchor) const {
    for (Item *i = getNextItemOfType(word, type); i; i = getNextItemOfType(i, type))
        if (i != anchor && getLinkValue(i) == 0)
            return i;
    return nullptr;
}

void SortModule::placeItems(LngstItem *word) {
    Item *anchor = getNextItemOfType(word, ITEM_PHO);
    const int32_t lists = word->itemListCount;
    for (int32_t k = 0; k < lists; ++k) {
        const uint8_t *list = word->_items ? word->_items[k].get() : nullptr;
        if (!list)
            fail(this, ERR_MISUSE, "Get a NULL list in field _items of a LNGST");
        // The first byte counts the types that follow; it is read as signed, so a negative count
        // moves nothing.
        const int count = static_cast<int8_t>(list[0]);
        Item *listAnchor = anchor;
        for (int j = 0; j < count; ++j) {
            const int type = static_cast<int8_t>(list[1 + j]);
            Item *found = findListedItem(word, type, anchor);
            if (!found)
                fail(this, ERR_MISUSE, "Cannot map a item of type %d", type);
            std::unique_ptr<Item> moved = removeItem(found, false);
            if (k == 0) {
                insertItemBefore(anchor, std::move(moved), 1);
            } else {
                // Moving the anchor along keeps the list's order: types A and B after phoneme P
                // give P, A, B. List 0 needs no such step, because inserting before a fixed anchor
                // already keeps it.
                insertItemAfter(anchor, std::move(moved), 1);
                anchor = found;
            }
            if (isVerbose()) {
                traceMessage(false, "Move item ");
                found->dump(*this);
                traceMessage(false, " %s item ", k == 0 ? "before" : "after");
                listAnchor->dump(*this);
            }
        }
        // With three lists, list 1 goes after the first phoneme and list 2 after the second, so
        // the anchor advances once. After the last list no further phoneme is required.
        if (k >= 1 && k < lists - 1) {
            anchor = getNextItemOfType(anchor, ITEM_PHO);
            if (!anchor)
                fail(this, ERR_MISUSE, "Cannot map a PHO item");
        }
    }
}

ProcessingModule *SortModule::create(const Reporter *owner) {
    return new (std::nothrow) SortModule(owner);
}

ProcessingModule *createSortModule(const Reporter *owner) {
    return SortModule::create(owner);
}

} // namespace tessivane
