#pragma once
#include <cstdint>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// Holds each PHO item until the next phoneme boundary and gives it the number of SIG samples
// actually rendered for it, its pitch marks rescaled in proportion.
class PhoSyncModule : public ProcessingModule {
public:
    explicit PhoSyncModule(const Reporter *owner);

    void init() override { counter = 0; }
    void processItem(Item *item) override;
    void purge() override { counter = 0; }
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

private:
    // Closes the newest held PHO item at or before from.
    void close(Item *from);

    int64_t counter = 0; // SIG samples since the last phoneme boundary
};

ProcessingModule *createPhoSyncModule(const Reporter *owner);

} // namespace tessivane
