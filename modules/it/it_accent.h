#pragma once
// The Italian stress placement: every phoneme sequence of a word's transcriptions gets its
// primary stress mark after the vowel the Italian rules choose, counted from the end of the
// stress domain (after the last prefix boundary, before the enclitics).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "kernel/voice/module.h"
#include "modules/polyglot/callback.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/transcription_parser.h"
#include "modules/polyglot/transcription_variant.h"

namespace tessivane {

class LngstItem;

class ItAccentModule : public ProcessingModule {
public:
    explicit ItAccentModule(const Reporter *owner);

    void init() override;
    void processItem(Item *item) override;
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}

    void stressWord(LngstItem &word);
    // Stresses one enumerated sequence into the record; 0 to go on enumerating.
    int placeStress(std::span<const int32_t> ids, TranscriptionVariant &record);
    // 1 when the syllable whose nucleus is the vowel at v is heavy.
    int isHeavySyllable(const int32_t *ids, size_t count, size_t v) const;

    const PhonemeAlphabet &phonemes() const { return alphabet; }

private:
    // "<module id>: <symbols> <vowels> <weights>", each weight letter followed by "'" when the
    // stress mark follows its vowel.
    std::string traceLine(const int32_t *ids, size_t count, int vowels, const int *weights,
                          const bool *marked) const;

    int verbose = 0;
    int multitrans = 0;
    MemberSequenceVisitor<ItAccentModule, TranscriptionVariant> callback;
    PhonemeAlphabet alphabet;
    TagSet tagSet;
    int encoding;
    int32_t stressId = -1;
    int32_t secondaryId = -1;
    int32_t lengthId = -1;
    int32_t cliticId = -1;
    int32_t prefixId = -1;
};

ProcessingModule *createItAccentModule(const Reporter *owner);

} // namespace tessivane
