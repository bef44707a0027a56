#pragma once
// Spanish stress placement: the last word of each phrase group, and every word of a stressed
// emphasis, gets a lexical stress in its transcription when it has none (a stressed vowel is the
// doubled vowel and the closing mark, AA" for A); adverbs in "mente" get a second one.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

class LngstItem;
class PhonemeList;
struct Phoneme;

class EsAccentModule : public ProcessingModule {
public:
    explicit EsAccentModule(const Reporter *owner);
    ~EsAccentModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    void placeStress(LngstItem &word);
    // Replaces a vowel by its stressed form; 1 when it changed.
    int stressVowel(const Phoneme *&phoneme);

private:
    void releaseHeld(bool stress);
    // The phoneme of a symbol of one or two letters, as the phoneme list names it; each symbol
    // is looked up in the list once.
    const Phoneme *symbolPhoneme(const char *symbol, size_t length);

    const PhonemeList *phonemes_ = nullptr;
    // The one-letter symbols by their byte (most of a reading's), the two-letter ones by their
    // bytes; singleKnown_ tells a symbol looked up (and not in the list) from one not yet met.
    const Phoneme *singles_[256] = {};
    bool singleKnown_[256] = {};
    std::unordered_map<uint16_t, const Phoneme *> symbols_;
    LngstItem *held_ = nullptr;
    std::vector<const Phoneme *> phones_;
    TagSet tagSet;
    int16_t emphasis_ = 0;
};

// 1 when the text is longer than one character and ends in n, N, s or S.
int endsInNOrS(const char *text);

ProcessingModule *createEsAccentModule(const Reporter *owner);

} // namespace tessivane
