/*
 * Resolves neighbouring pauses in the item stream. An arriving pause is locked and compared with
 * the nearest earlier one, provided no phoneme or marker lies between them, and at most one of the
 * two is removed. Locks are released when a phoneme or marker arrives, since no later pause can
 * then be merged with those before it, or by flush for pauses still held at the end.
 */
#include "modules/select/break.h"

#include <new>

namespace tessivane {

namespace {

constexpr int32_t WINNING_PAUSE = 1;

} // namespace

BreakModule::BreakModule(const Reporter *owner) : ProcessingModule(owner) {}

BreakModule::~BreakModule() = default;

void BreakModule::processItem(Item *item) {
    if (!item)
        return;
    if (item->type == ITEM_PHO || item->type == ITEM_MARKER) {
        for (Item *pause = getPrevItemOfType(item, ITEM_SIL); pause;
             pause = getPrevItemOfType(pause, ITEM_SIL))
            unlockItem(pause);
    } else if (item->type == ITEM_SIL) {
        mergePause(static_cast<SilItem *>(item));
    }
}

void BreakModule::mergePause(SilItem *pause) {
    lockItem(pause);
    for (Item *i = getPrevItem(pause); i; i = getPrevItem(i)) {
        if (i->type == ITEM_PHO || i->type == ITEM_MARKER)
            return;
        if (i->type != ITEM_SIL)
            continue;
        // Type 1 beats any other type whichever came first; two pauses that both have it, or both
        // lack it, are both kept.
        bool newWins = pause->silType == WINNING_PAUSE;
        bool previousWins = static_cast<SilItem *>(i)->silType == WINNING_PAUSE;
        if (newWins && !previousWins)
            removeItem(i, true);
        else if (!newWins && previousWins)
            removeItem(pause, true);
        // Only the nearest earlier pause is compared, and the walk must end here because either
        // item may just have been removed.
        return;
    }
}

void BreakModule::flush() {
    for (Item *pause = getLastItemOfType(ITEM_SIL); pause;
         pause = getPrevItemOfType(pause, ITEM_SIL))
        unlockItem(pause);
}

ProcessingModule *BreakModule::create(const Reporter *owner) {
    return new (std::nothrow) BreakModule(owner);
}

ProcessingModule *createBreakModule(const Reporter *owner) {
    return BreakModule::create(owner);
}

} // namespace tessivane
