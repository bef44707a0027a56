#pragma once
#include <tessivane/io.h>

#include "engine/chain.h"
#include "kernel/core/containers.h"
#include "kernel/core/reporter.h"

namespace tessivane {

// The coding a SIG item must carry for an output coding: the little- and big-endian PCM forms
// become native or swapped PCM on this machine. -1 for a coding that cannot be delivered.
int deliverableCoding(int outputCoding);

// Delivers the samples of SIG items to an OutputSignal as they arrive; other items end here.
class SignalSink : public ItemSink {
public:
    SignalSink(OutputSignal &output)
        : output(output), coding(deliverableCoding(output.getCoding())) {}
    void accept(std::unique_ptr<Item> item) override;

private:
    OutputSignal &output;
    int coding;
};

// Delivers every item in its serialised form to an OutputBinary.
class BinarySink : public ItemSink {
public:
    BinarySink(OutputBinary &output)
        : output(output), coding(deliverableCoding(output.getCoding())) {}
    void accept(std::unique_ptr<Item> item) override;

private:
    OutputBinary &output;
    int coding;
    GrowableBuffer buffer;
};

} // namespace tessivane
