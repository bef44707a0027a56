/*
 * Counts the samples of passing SIG items and, at a phoneme boundary, writes the total into the
 * held PHO item, rescales its pitch marks and unlocks it. A new PHO item is locked before the one
 * ahead of it is closed, while a SIL item of non-zero duration or a flush closes the last. The
 * counter restarts at each close.
 */
#include "modules/signal/phosync.h"

#include <algorithm>
#include <limits>
#include <new>

namespace tessivane {

PhoSyncModule::PhoSyncModule(const Reporter *owner) : ProcessingModule(owner) {}

void PhoSyncModule::processItem(Item *item) {
    if (!item)
        return;
    switch (item->type) {
    case ITEM_PHO:
        lockItem(item);
        // The search starts before the new item, which must stay locked until its own samples have
        // been counted.
        close(getPrevItemOfType(item, ITEM_PHO));
        break;
    case ITEM_SIL:
        if (static_cast<SilItem *>(item)->duration != 0)
            close(getLastItemOfType(ITEM_PHO));
        break;
    case ITEM_SIG:
        counter += std::max<int32_t>(static_cast<SigItem *>(item)->sampleCount, 0);
        break;
    default:
        break;
    }
}

void PhoSyncModule::close(Item *from) {
    for (Item *i = from; i; i = getPrevItemOfType(i, ITEM_PHO)) {
        if (!getLinkValue(i))
            continue;
        auto *pho = static_cast<PhoItem *>(i);
        const int32_t count =
            static_cast<int32_t>(std::min<int64_t>(counter, std::numeric_limits<int32_t>::max()));
        if (pho->samples != count) {
            // A PHO item that claimed no samples keeps its marks: there is no ratio to apply.
            if (pho->samples > 0 && pho->pitchs) {
                // With 800 samples claimed and 1000 counted the ratio is 1.25, so a mark at 400
                // moves to 500.
                const float ratio = static_cast<float>(count) / static_cast<float>(pho->samples);
                for (int k = 0; k < pho->pitchCount; ++k) {
                    float mark = static_cast<float>(static_cast<uint32_t>(pho->pitchs[k])) * ratio;
                    pho->pitchs[k] = static_cast<int32_t>(
                        std::min(mark, static_cast<float>(std::numeric_limits<int32_t>::max())));
                }
            }
            pho->samples = count;
        }
        unlockItem(pho);
        break;
    }
    // Reset even when no held item was found, so samples ahead of the first phoneme are not
    // credited to it.
    counter = 0;
}

void PhoSyncModule::flush() {
    close(getLastItemOfType(ITEM_PHO));
}

ProcessingModule *PhoSyncModule::create(const Reporter *owner) {
    return new (std::nothrow) PhoSyncModule(owner);
}

ProcessingModule *createPhoSyncModule(const Reporter *owner) {
    return PhoSyncModule::create(owner);
}

} // namespace tessivane
