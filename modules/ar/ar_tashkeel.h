#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/polyglot/ngram_model.h"

namespace tessivane {

class LngstItem;

// Narrows each cp1256 word to its likeliest readings: the tag alternatives of a new word are
// scored by a tag trigram model after the two words before it, and those in a best-scoring
// trigram are kept (ties all kept). When the word leaves, the transcription and lemma groups of
// the rejected alternatives leave it too. Continuation parts (tag "-") are merged into the word
// before them and get their share back on release. At most three words are held.
class ArTashkeelModule : public ProcessingModule {
public:
    static constexpr int FILTER_SIZE = 64;

    explicit ArTashkeelModule(const Reporter *owner);

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    // One word of the window with its continuation parts merged in.
    struct Word {
        LngstItem *first = nullptr; // the word's own item
        std::string text;
        std::optional<std::string> tags, xsc, lemma;
        std::vector<NgramSymbol> candidates; // one per tag alternative
        std::deque<LngstItem *> parts;       // not yet released
        uint64_t chosenMask = 0;             // bit n-1-i for alternative i; 0: no choice
        int alternativeCount = 0;
    };

    // Position 2 is the newest; the occupied positions are emptySlots() to 2.
    const Word &position(int p) const { return words_[static_cast<size_t>(p)]; }
    const LngstItem *positionItem(int p) const { return items_[static_cast<size_t>(p)]; }
    int emptySlots() const { return empty_; }

    // Applies the word's choice to its texts: the kept tag alternatives, the transcription
    // groups of the tag groups that keep one, the lemma groups of the kept alternatives.
    static void applyChoice(Word &word);
    // Gives item its share of the word: all of it, or the first part of each group when more
    // parts follow, which then keep the rest under the tag "-".
    static void distributeWord(LngstItem &item, Word &word);

private:
    bool addWord(LngstItem *item);
    void filterTags(bool final);
    void releaseWords();
    void clearWindow();

    std::unique_ptr<NgramModel> model_;
    NgramSymbol start_, end_;
    std::array<LngstItem *, 3> items_{};
    std::array<Word, 3> words_;
    int empty_ = 3;
    int filterStart_ = 0;
    bool flushing_ = false;
};

ProcessingModule *createArTashkeelModule(const Reporter *owner);

} // namespace tessivane
