#pragma once
#include <deque>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// Moves the items that a word (LNGST) lists in its _items field to the word's phonemes: list 0
// before the first phoneme, list k after the k-th. Words wait, locked, until a phrase break
// (SGM of code 48 or more) or flush places the items of every pending word.
class SortModule : public ProcessingModule {
public:
    explicit SortModule(const Reporter *owner);
    ~SortModule() override;

    void init() override {}
    void processItem(Item *item) override;
    void purge() override { pending.clear(); }
    void flush() override { sortQueued(true); }
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

private:
    // Places the items of the pending words; without final, waits while the oldest word has no
    // phoneme after it yet.
    void sortQueued(bool final);
    void placeItems(LngstItem *word);
    // The first unlocked item of that type after the word, skipping the anchor.
    Item *findListedItem(const LngstItem *word, int type, const Item *anchor) const;

    std::deque<LngstItem *> pending; // locked words of the fifo, oldest first
};

} // namespace tessivane
