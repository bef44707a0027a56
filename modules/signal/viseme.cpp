/*
 * Looks up PHO items of class 1 or 2 in the voice's phoneme list and inserts a viseme item behind
 * each one found, leaving other items alone. init has to run first, as processItem does nothing
 * without the list.
 */
#include "modules/signal/viseme.h"

#include <new>

#include "kernel/voice/phoneme_list.h"

namespace tessivane {

VisemeModule::VisemeModule(const Reporter *owner) : ProcessingModule(owner) {}

void VisemeModule::init() {
    phonemes = &getPhonemeList();
}

void VisemeModule::processItem(Item *item) {
    if (!item || item->type != ITEM_PHO || !phonemes)
        return;
    auto *pho = static_cast<PhoItem *>(item);
    if (pho->phonemeClass != 1 && pho->phonemeClass != 2)
        return;
    // An index without a phoneme adds nothing, and the PHO item stays as it is.
    const Phoneme *phoneme = phonemes->getPhonemeByIndex(pho->index);
    if (!phoneme)
        return;
    auto viseme = makeOwned<VisemeItem>();
    viseme->visemeType = phoneme->viseme;
    viseme->samples = pho->samples;
    insertItemAfter(pho, std::move(viseme), 0);
}

ProcessingModule *VisemeModule::create(const Reporter *owner) {
    return new (std::nothrow) VisemeModule(owner);
}

ProcessingModule *createVisemeModule(const Reporter *owner) {
    return VisemeModule::create(owner);
}

} // namespace tessivane
