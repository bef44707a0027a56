/*
 * Passes finished items to the host's output, either as bare samples or in serialised form. Both
 * sinks have SampleDelivery check and convert the samples first, and both throw SpeakStopped when
 * the host returns non-zero.
 */
#include "engine/sinks.h"

#include <bit>

#include "engine/engine_impl.h"
#include "kernel/items/serialize.h"

namespace tessivane {

int deliverableCoding(int outputCoding) {
    constexpr bool little = std::endian::native == std::endian::little;
    switch (outputCoding) {
    case TESSIVANE_PCM:
    case TESSIVANE_A_LAW:
    case TESSIVANE_MU_LAW:
    case TESSIVANE_PCM_SWAP:
    case TESSIVANE_ZEL:
        return outputCoding;
    case TESSIVANE_PCM_LE:
        return little ? TESSIVANE_PCM : TESSIVANE_PCM_SWAP;
    case TESSIVANE_PCM_BE:
        return little ? TESSIVANE_PCM_SWAP : TESSIVANE_PCM;
    default:
        return -1;
    }
}

void SampleDelivery::prepare(SigItem &sig) const {
    // Checked before the conversion, since samples are not resampled here.
    if (sig.frequency != frequency)
        fail(&reporter, ERR_MISUSE,
             "SIG item of %d samples at %d Hz where the output asks for %d Hz",
             static_cast<int>(sig.sampleCount), static_cast<int>(sig.frequency), frequency);
    sig.setCoding(coding);
}

void SignalSink::accept(std::unique_ptr<Item> item) {
    if (item->type != ITEM_SIG)
        return;
    auto &sig = static_cast<SigItem &>(*item);
    // An item without samples is dropped before its rate is checked.
    if (sig.sampleCount <= 0 || !sig.data)
        return;
    samples.prepare(sig);
    if (output.writeSignal(sig.data.get(), sig.byteCount) != 0)
        throw SpeakStopped{};
}

void BinarySink::accept(std::unique_ptr<Item> item) {
    if (item->type == ITEM_OUTPUT)
        return;
    if (item->type == ITEM_SIG) {
        // A non-zero filter drops SIG items before their rate is checked.
        if (output.getSIGfilter())
            return;
        auto &sig = static_cast<SigItem &>(*item);
        if (sig.sampleCount > 0 && sig.data)
            samples.prepare(sig);
    }
    // Resetting the length reuses the buffer, so each write carries one item.
    buffer.length = 0;
    writeItem(buffer, *item);
    // The stop flag is read after the write, so the current item is still delivered.
    if (output.writeItems(buffer.data, static_cast<int>(buffer.length)) != 0 ||
        output.getStopFlag())
        throw SpeakStopped{};
}

} // namespace tessivane
