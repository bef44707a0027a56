#pragma once
#include <memory>

#include "kernel/voice/module.h"
#include "modules/fr/fr_prosody_settings.h"

namespace tessivane {

class Item;
class PhoItem;

// French prosody: holds each prosodic group, then gives every phoneme item of it a duration and
// a pitch movement from its word's melodic break code, its syllable and the settings files.
class FrProsodialModule : public ProcessingModule {
public:
    // A group that reaches this many syllables without a break (one word longer than any
    // sentence) is timed at the end of its word and goes on, so that it is never held whole.
    static constexpr int MAX_GROUP_SYLLABLES = 256;

    explicit FrProsodialModule(const Reporter *owner);

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    std::unique_ptr<DurMinMax> vowelTable;
    std::unique_ptr<DurMinMax> consonantTable;
    std::unique_ptr<DurInt> intrinsic;
    std::unique_ptr<Donmark> marks;
    std::unique_ptr<Donmel> contours;

    Item *anchor = nullptr;
    int groupSyllableCount = 0;
    int wordSyllables = 0;
    int pausePending = 0;
    int lastPitch = 0;
    int phraseBreak = 0;
    int afterPause = 1;
    int mel = -1;
    double rateFactor = 1.0;
    int lastVowelClass = 0;

    static int syllableColumn(int s, int n);

private:
    void reset();
    void processGroup(Item *end);
    void processWord(Item *start, Item *end);
    bool isOrdinaryMel() const;
    float vowelCoefficient(PhoItem *vowel, int x) const;
    void timePhoneme(PhoItem *p, int s, bool firstPhoneme, int &lastVowel);

    PhoItem *nextPho(const Item *item) const;
    PhoItem *prevPho(const Item *item) const;
    bool isWordFinal(const Item *p) const;
    bool inConsonantRun(const PhoItem *p, int n) const;
    bool pauseFollows(const Item *p) const;
    bool pauseAfterWord(const Item *p) const;
    bool phonemeClassAt(const Item *p, int offset, int wanted) const;
    int voicedBeforeVowel(PhoItem *p) const;
};

ProcessingModule *createFrProsodialModule(const Reporter *owner);

} // namespace tessivane
