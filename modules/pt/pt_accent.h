#pragma once
// The Portuguese stress placement: every phoneme sequence of a word's transcriptions keeps its
// last primary stress mark, or gets one after the penultimate vowel of its last stress domain
// (the last vowel when that one is nasal or the only one), by the phonemes alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/polyglot/callback.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/transcription_variant.h"

namespace tessivane {

class LngstItem;

class PtAccentModule : public ProcessingModule {
public:
    explicit PtAccentModule(const Reporter *owner);

    void init() override;
    void processItem(Item *item) override;
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}

    void stressWord(LngstItem &word);
    // Stresses one enumerated sequence into the variant; 0 to go on enumerating.
    int placeStress(std::span<const int32_t> ids, TranscriptionVariant &variant);

private:
    int multitrans = 0;
    MemberSequenceVisitor<PtAccentModule, TranscriptionVariant> callback;
    // Phoneme classes and manners here are those of the alphabet.
    PhonemeAlphabet alphabet;
    int textEncoding;
    int32_t primaryMark = -1;
    int32_t secondaryMark = -1;
    int32_t domainMark = -1;

    // Adds a sequence to the variant. Sequences left as they were wait, until one of the same
    // alternative changes, in pending (their ids end to end, each one's end in pendingEnds):
    // an alternative none changed is copied as it stands and its sequences are never read.
    void addSequence(std::span<const int32_t> ids, TranscriptionVariant &variant, bool changed);
    std::vector<int32_t> pending;
    std::vector<size_t> pendingEnds;
    // The alternative the pending sequences belong to: the committed text's length and whether
    // any was committed, which every committed alternative changes.
    size_t pendingTextSize = 0;
    bool pendingHasText = false;
    // Stresses a word whose every alternative is one sequence without building its graph;
    // false, the word untouched, for any other.
    bool stressLinear(LngstItem &word);
    // The stressed form of the sequence into s; false when it is left as it is.
    bool stressSequence(std::span<const int32_t> ids, std::vector<int32_t> &s) const;
    std::vector<int32_t> linearIds;
    std::string linearText;
    // The stressed sequence, rebuilt in place for each sequence.
    std::vector<int32_t> stressed;
};

ProcessingModule *createPtAccentModule(const Reporter *owner);

} // namespace tessivane
