#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

class Item;
class LngstItem;
class PhonemeList;

// One held word: its transcription (the pieces of a joined word appended), its letters, their
// durations and pitches, and its syllables with their weight classes and accents.
struct ArProsodWord {
    std::string transcription;
    // Where each letter begins in the transcription; a letter is one byte, or two bytes closed
    // by a double quote (R1", R2").
    std::vector<uint32_t> letterStarts;
    std::vector<int16_t> durations, pitches; // one per letter
    std::vector<int16_t> weights;            // one per syllable
    int64_t accent = -1;
    int64_t secondaryAccent = -1;
    int boundaryVowels = 0;

    size_t letterCount() const { return letterStarts.size(); }
    std::string_view letter(size_t i) const;
    // Cuts the letters into syllables of weight classes 0 and 2 to 7.
    void syllabify();
    // The letters a syllable of this class covers.
    static int syllableLetters(int weight);
};

// The Arabic prosody: each cp1256 word's transcription becomes syllables with a primary and a
// secondary accent, then one PHO item per letter with its duration and a flat pitch, an SLB mark
// after each syllable with its accent level and numbered MOT marks between the words. Words are
// held until a silence with a duration, a mark above STG, the end of input or a voice of another
// language.
class ArProsodModule : public ProcessingModule {
public:
    static constexpr int PITCH = 120;

    explicit ArProsodModule(const Reporter *owner);
    ~ArProsodModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // The accents of a word, after its marks are taken out (the "*" and "." marks set or bound
    // the accent); list, when given, keeps the marks it classes 4.
    void placeAccents(ArProsodWord &word, const PhonemeList *list) const;
    static void setDurations(ArProsodWord &word);
    static void setPitches(ArProsodWord &word);

    int32_t languageCode() const { return language_; }

private:
    void addWord(LngstItem *item);
    void handleMark(Item *item, int code, int value);
    void closeSentence();
    void emitWords();
    Item *buildPhonemes(ArProsodWord &word, Item *after);
    Item *insertMark(Item *after, int code, int value);
    Item *insertAfter(Item *after, std::unique_ptr<Item> item);
    void clearWords();

    int32_t language_ = 0;
    std::vector<LngstItem *> items_;
    std::vector<ArProsodWord> words_;
    size_t first_ = 0;
    uint32_t wordMarks_ = 0;
    bool opened_ = false;
    int32_t lastPitch_ = PITCH;
    PhonemeAlphabet alphabet_{96};
    TagSet tagSet_;
};

ProcessingModule *createArProsodModule(const Reporter *owner);

} // namespace tessivane
