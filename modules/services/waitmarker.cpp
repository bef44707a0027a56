/*
 * Measures the signal between markers and drops signal outside a start and end gate. A WaitMarker
 * is locked when it arrives and released with its sample count when a later marker of its name, or
 * a flush, walks back through the items to it. The gate is the pair started and ended, which
 * marker items change and each signal item is tested against, so the order of items in the stream
 * decides what is kept.
 */
#include "modules/services/waitmarker.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace tessivane {

namespace {

enum MarkerKind {
    NORMAL_MARKER = 0,
    WAIT_MARKER = 1,
    START_MARKER = 2,
    END_MARKER = 3,
    PURGE_MARKER = 4
};

// Names compare byte for byte; a marker without a name matches only another nameless one.
bool sameName(const MarkerItem *a, const MarkerItem *b) {
    const char *x = a->name.get() ? a->name.get() : "";
    const char *y = b->name.get() ? b->name.get() : "";
    return std::strcmp(x, y) == 0;
}

uint32_t clampSamples(uint64_t sum) {
    return sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}

} // namespace

WaitMarkerModule::WaitMarkerModule(const Reporter *owner) : ProcessingModule(owner) {}

WaitMarkerModule::~WaitMarkerModule() {
    purge();
}

void WaitMarkerModule::processItem(Item *item) {
    if (item->type == ITEM_SIG) {
        // Signal passes only between the two events. A StartMarker closes the gate until a
        // NormalMarker of its name arrives; the NormalMarker named by the EndMarker closes it
        // again, until a new EndMarker or a purge.
        if (started != 1 || ended != 0)
            removeItem(item, true);
        return;
    }
    if (item->type == ITEM_MARKER)
        handleMarker(static_cast<MarkerItem *>(item));
}

void WaitMarkerModule::handleMarker(MarkerItem *marker) {
    switch (marker->kind) {
    case NORMAL_MARKER:
        if (startMarker && sameName(startMarker.get(), marker))
            started = 1;
        if (endMarker && sameName(endMarker.get(), marker))
            ended = 1;
        findWaitMarker(marker);
        break;
    case WAIT_MARKER:
        // A second WaitMarker of the same name ends the count of the first before it is held
        // itself.
        findWaitMarker(marker);
        lockItem(marker);
        break;
    case START_MARKER: {
        started = 0;
        std::unique_ptr<Item> owned = removeItem(marker, false);
        // removeItem gives the item back as a plain Item, so ownership is released and taken up
        // again as a MarkerItem; a StartMarker kept from before is deleted.
        startMarker.reset(static_cast<MarkerItem *>(owned.release()));
        break;
    }
    case END_MARKER: {
        ended = 0;
        std::unique_ptr<Item> owned = removeItem(marker, false);
        endMarker.reset(static_cast<MarkerItem *>(owned.release()));
        break;
    }
    case PURGE_MARKER:
        purge();
        break;
    default:
        break;
    }
}

void WaitMarkerModule::findWaitMarker(const MarkerItem *marker) {
    // Summing in 64 bits lets the total pass the 32-bit field without wrapping; clampSamples then
    // caps it. Signals of 100 and 50 samples between the two markers give 150.
    uint64_t sum = 0;
    for (Item *i = getPrevItem(marker); i; i = getPrevItem(i)) {
        if (i->type == ITEM_SIG) {
            sum += static_cast<uint32_t>(static_cast<SigItem *>(i)->sampleCount);
            continue;
        }
        if (i->type != ITEM_MARKER)
            continue;
        auto *wait = static_cast<MarkerItem *>(i);
        if (wait->kind != WAIT_MARKER || !sameName(wait, marker))
            continue;
        // A WaitMarker released before keeps its count: the marker that released it was the
        // next one of its name.
        if (getLinkValue(wait)) {
            wait->samples = clampSamples(sum);
            unlockItem(wait);
        }
        return;
    }
}

void WaitMarkerModule::flush() {
    // The sum is not reset at a marker, because each one counts up to the end: for WaitMarker A,
    // 100 samples, WaitMarker B, 50 samples, B gets 50 and A gets 150.
    uint64_t sum = 0;
    for (Item *i = getLastItem(); i; i = getPrevItem(i)) {
        if (i->type == ITEM_SIG) {
            sum += static_cast<uint32_t>(static_cast<SigItem *>(i)->sampleCount);
        } else if (i->type == ITEM_MARKER && static_cast<MarkerItem *>(i)->kind == WAIT_MARKER &&
                   getLinkValue(i)) {
            static_cast<MarkerItem *>(i)->samples = clampSamples(sum);
            unlockItem(i);
        }
    }
}

// Besides forgetting both names, this reopens the gate, so the signal that follows passes until
// the next StartMarker or EndMarker takes effect.
void WaitMarkerModule::purge() {
    startMarker.reset();
    endMarker.reset();
    started = 1;
    ended = 0;
}

ProcessingModule *WaitMarkerModule::create(const Reporter *owner) {
    return new (std::nothrow) WaitMarkerModule(owner);
}

ProcessingModule *createWaitMarkerModule(const Reporter *owner) {
    return WaitMarkerModule::create(owner);
}

} // namespace tessivane
