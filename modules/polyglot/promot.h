#pragma once
// The promot base: the words of a phrase wait with the syntactic groups the syntagme module
// marked; the language decides a break level and a pause for the words that end groups, groups
// too long for one breath are cut by bisection, and the words leave with an SGM MEL and a SIL
// inserted after those that received them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/slot_memo.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

struct Charset;
class LngstItem;
class SgmItem;

enum PauseLevel : int { PAUSE_SYNTAGMA = 0, PAUSE_PUNCTUATION = 1 };

enum PunctuationClass : int16_t {
    PUNCT_CLASS_NONE = 0,
    PUNCT_CLASS_OPENING = 1,
    PUNCT_CLASS_CLOSING = 2,
    PUNCT_CLASS_PAUSE = 4,
    PUNCT_CLASS_EXCLAMATION = 8,
    PUNCT_CLASS_QUESTION = 256,
    PUNCT_CLASS_FULL_STOP = 512,
};

struct PromotWord {
    // Back to a new word's values, keeping the strings' storage.
    void clear() {
        item = nullptr;
        tag.clear();
        text.clear();
        lemma.clear();
        hasInputText = 0;
        syllables = 0;
        eos = 2;
        mel = -1;
        melGiven = 0;
        pause = 0;
        pauseGiven = 0;
    }

    LngstItem *item = nullptr; // the item after which its MEL and SIL go
    std::string tag;
    std::string text;
    std::string lemma;
    int hasInputText = 0;
    int32_t syllables = 0;
    int32_t eos = 2;  // 0 "yes", 1 "maybe", 2 otherwise
    int16_t mel = -1; // the break level after the word; -1 a word, -2 punctuation, when none
    int32_t melGiven = 0;
    int32_t pause = 0; // ms of silence after the word
    int32_t pauseGiven = 0;
};

struct PromotGroup {
    int16_t strength = -1; // the STG value that closed it; -1 open; 0 closed by the phrase end
    int32_t lastWord = -1;
    int32_t reserved = -1;
    int32_t syllables = 0;
    float score = 0;
};

class PromotModule : public ProcessingModule {
public:
    static constexpr int32_t BISECTION_PAUSE = 125;

    PromotModule(const Reporter *owner, LanguageCode language, int encoding,
                 const Charset *charset);
    ~PromotModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // The language operations. words and groups are indexed as the base holds them; groups
    // 0 to count - 1 are closed.
    virtual const char *punctuationTag() const = 0;
    virtual void weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                              int count) = 0;
    virtual void setBreakStrengths(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                   int count) = 0;

    // Services for the weighting.
    void bisectBreathGroup(int limit);
    void advanceGroup(int index);
    int32_t &breathGroupSyllables() { return breathSyllables_; }
    int32_t maxBreathGroupSyllables() const { return maxBreathGroupSyllables_; }
    int breathGroupStart() const { return breathStart_; }
    const TagSet &tags() const { return tagSet; }
    float bisectionWeight() const { return bisectionWeight_; }
    int pauseLevel() const { return pauseLevel_; }

    // The punctuation class of words[count - 1] (a PUNCT_CLASS_ value; 0 for a word that is
    // not punctuation), its text compared case-folded in the module's encoding.
    int16_t punctuationClassUtf8(const PromotWord *words, int count) const;
    // The weighting of languages that neither weigh nor bisect groups: the window's last word
    // takes a 50 ms pause.
    void weightGroupsDefault(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                             int count);
    // The weighting by the groups' STG codes: a code of 0 (a group the phrase end closed) gives
    // the last word level 6 and 450 ms when the breath group has syllables; a code below 100
    // gives level 7 minus its tens digit (1 to 4; another digit warns and leaves the level
    // unset) and 50 ms per unit; a higher code gives nothing. A pause ends the breath group,
    // bisected first while it holds more than maxBreathGroupSyllables; a breath group of more
    // than twice as many is bisected at any group. Bisection stops once a pass shortens nothing.
    void weightGroupsByStg(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                           int count);
    // Gives each group's last word the break kind and pause of its punctuation: a pause mark,
    // an opening or a closing mark ending a group of more than one word gives pauseKind, a
    // question mark pauseKind + 1, an exclamation or a full stop pauseKind + 2.
    void setGroupEnds(std::vector<PromotWord> &words, const std::vector<PromotGroup> &groups,
                      int count, int16_t pauseKind) const;
    // The break strengths of languages that tell leaning words by tag: a word with a pause
    // before the window's last takes pauseKind; a word whose tag list matches one of `clitics`
    // 1; every other tagged word 2 (punctuation and interjections among them), unless its list
    // reads both as an interjection "I" and as punctuation "F"; then the groups' ends.
    void setCliticBreakStrengths(std::vector<PromotWord> &words,
                                 const std::vector<PromotGroup> &groups, int count,
                                 std::span<const char *const> clitics, int16_t pauseKind) const;

protected:
    const LanguageCode language_;
    const int encoding_;
    const Charset *const charset_;
    PhonemeAlphabet alphabet;
    TagSet tagSet;

private:
    int readPauseLevel();
    void clearGroups();
    void resetWords();
    int addWord(LngstItem *item);
    int handleSyntaxBreak(const SgmItem &sgm);
    void runPhrasing();
    void emitWords();
    bool isPunctuation(const PromotWord &word) const;
    // The vowels of the first pronunciation of the transcription xsc (null or empty: none).
    int32_t firstPronunciationVowels(const char *xsc) const;
    int32_t countFirstVowels(const char *xsc) const; // the same, counted each time
    // The vowels of the first reading of transcriptions already counted (SlotMemo's slots);
    // emptied at init.
    static constexpr size_t VOWEL_TEXT_MAX = 96; // longer transcriptions are counted each time
    mutable SlotMemo<int32_t, 1024> vowelMemo_;
    void enterHeld();

    // A class of punctuation marks folded as wordInList compares them: the marks' characters
    // one after another and the end of each mark.
    struct FoldedMarks {
        std::vector<uint32_t> chars;
        std::vector<uint32_t> ends;
        bool holds(const std::vector<uint32_t> &word) const;
    };
    enum { MARKS_PAUSE, MARKS_OPENING, MARKS_CLOSING, MARKS_EXCLAMATION, MARKS_QUESTION };
    FoldedMarks marks_[5];
    mutable std::vector<uint32_t> foldedText_; // the word being classified, reused

    int pauseLevel_ = PAUSE_SYNTAGMA;
    float bisectionWeight_ = 0.5f;
    std::vector<PromotGroup> groups_;
    int breathStart_ = 0;
    int groupCount_ = 0; // groups_[groupCount_] is the open group
    std::vector<PromotWord> words_;
    int first_ = 0;
    int count_ = 0;
    int bracketStart_ = -1;
    int lastBoundary_ = -1;
    int32_t pendingPause_ = 0;
    int pendingPauseGiven_ = 0;
    int16_t pendingMel_ = -1;
    int pendingMelGiven_ = 0;
    int phrased_ = 0;
    int bracketKind_ = 0;
    int bracketDepth_ = 0;
    int phrasingRequested_ = 0;
    LngstItem *held_ = nullptr;
    int32_t maxBreathGroupSyllables_ = 7;
    int32_t breathSyllables_ = 0;
};

} // namespace tessivane
