#pragma once
#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// Merges pauses: of two SIL items with no phoneme and no marker between them, a pause of
// silType 1 wins over one of another type, which is deleted; pauses are held until a phoneme or
// a marker follows them, or the module is flushed.
class BreakModule : public ProcessingModule {
public:
    explicit BreakModule(const Reporter *owner);
    ~BreakModule() override;

    void init() override {}
    void processItem(Item *item) override;
    void purge() override {}
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

private:
    void mergePause(SilItem *pause);
};

} // namespace tessivane
