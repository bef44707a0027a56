/*
 * Stamps each SIG item with the output coding requested last. An OUTPUT item only stores its
 * coding, so it has to arrive before the SIG items it is meant for; purge goes back to
 * TESSIVANE_PCM.
 */
#include "modules/signal/coder.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

CoderModule::CoderModule(const Reporter *owner) : ProcessingModule(owner) {}

void CoderModule::processItem(Item *item) {
    if (!item)
        return;
    if (item->type == ITEM_SIG) {
        static_cast<SigItem *>(item)->setCoding(outputCoding);
        return;
    }
    if (item->type == ITEM_OUTPUT) {
        // The range check below compares as unsigned, so a negative coding fails it too.
        int32_t coding = static_cast<OutputItem *>(item)->coding;
        // Little- and big-endian PCM have no conversion from the signal's coding.
        if (static_cast<uint32_t>(coding) > TESSIVANE_PCM_SWAP && coding != TESSIVANE_ZEL)
            fail(this, ERR_MISUSE, "Unsupported output item coding : '%s'",
                 getSignalCodingName(coding));
        outputCoding = coding;
    }
}

void CoderModule::purge() {
    outputCoding = TESSIVANE_PCM;
}

ProcessingModule *CoderModule::create(const Reporter *owner) {
    return new (std::nothrow) CoderModule(owner);
}

ProcessingModule *createCoderModule(const Reporter *owner) {
    return CoderModule::create(owner);
}

} // namespace tessivane
