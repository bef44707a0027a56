#pragma once
#include <memory>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// Counts the samples that follow each WaitMarker up to the next marker of its name, and gates the
// signal between a StartMarker and an EndMarker and the NormalMarkers of their names.
class WaitMarkerModule : public ProcessingModule {
public:
    explicit WaitMarkerModule(const Reporter *owner);
    ~WaitMarkerModule() override;

    void init() override {}
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

private:
    void handleMarker(MarkerItem *marker);
    // Gives the newest held WaitMarker of the marker's name the samples between them.
    void findWaitMarker(const MarkerItem *marker);

    std::unique_ptr<MarkerItem> startMarker;
    std::unique_ptr<MarkerItem> endMarker;
    int32_t started = 1; // 0 while the signal before the start is dropped
    int32_t ended = 0;   // 1 once the end has been passed
};

} // namespace tessivane
