#pragma once
#include <tessivane/io.h>

#include "engine/chain.h"
#include "kernel/core/containers.h"
#include "kernel/core/reporter.h"

namespace tessivane {

// The coding a SIG item must carry for an output coding: the little- and big-endian PCM forms
// become native or swapped PCM on this machine. -1 for a coding that cannot be delivered.
int deliverableCoding(int outputCoding);

// Converts the samples of a SIG item to the output's coding, after checking that they have the
// output's rate (reported, 5, when they do not).
class SampleDelivery {
public:
    SampleDelivery(const Reporter &reporter, int outputCoding, int frequency)
        : reporter(reporter), coding(deliverableCoding(outputCoding)), frequency(frequency) {}
    void prepare(SigItem &sig) const;

private:
    const Reporter &reporter;
    int coding;
    int frequency;
};

// Delivers the samples of SIG items to an OutputSignal as they arrive; other items end here.
class SignalSink : public ItemSink {
public:
    SignalSink(const Reporter &reporter, OutputSignal &output)
        : output(output), samples(reporter, output.getCoding(), output.getFrequency()) {}
    void accept(std::unique_ptr<Item> item) override;

private:
    OutputSignal &output;
    SampleDelivery samples;
};

// Delivers every item in its serialised form to an OutputBinary.
class BinarySink : public ItemSink {
public:
    BinarySink(const Reporter &reporter, OutputBinary &output)
        : output(output), samples(reporter, output.getCoding(), output.getFrequency()) {}
    void accept(std::unique_ptr<Item> item) override;

private:
    OutputBinary &output;
    SampleDelivery samples;
    GrowableBuffer buffer;
};

} // namespace tessivane
