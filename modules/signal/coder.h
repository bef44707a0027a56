#pragma once
#include <cstdint>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// Converts the samples of every SIG item into the coding that the latest OUTPUT item asks for.
class CoderModule : public ProcessingModule {
public:
    explicit CoderModule(const Reporter *owner);

    void init() override {}
    void processItem(Item *item) override;
    void purge() override;
    void flush() override {}
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    int32_t getOutputCoding() const { return outputCoding; }

private:
    int32_t outputCoding = 0; // TESSIVANE_SIGNAL_CODING
};

ProcessingModule *createCoderModule(const Reporter *owner);

} // namespace tessivane
