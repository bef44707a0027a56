#pragma once

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

class PhonemeList;

// Follows each consonant and vowel PHO item with a VISEME item carrying the phoneme's viseme
// code and the PHO item's sample count.
class VisemeModule : public ProcessingModule {
public:
    explicit VisemeModule(const Reporter *owner);

    void init() override;
    void processItem(Item *item) override;
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

private:
    const PhonemeList *phonemes = nullptr; // the voice's
};

ProcessingModule *createVisemeModule(const Reporter *owner);

} // namespace tessivane
