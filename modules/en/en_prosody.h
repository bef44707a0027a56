#pragma once
// The English prosody module: gathers the items of a sentence, runs six stages over its prosody
// structure (building, prosodic constituents, phrasing, connected speech and durations, F0, word
// ends) and writes every phoneme back as a PHO or SIL item framed by SGM marks, the incoming
// items released at their places.
#include <deque>
#include <memory>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_duration_model.h"
#include "modules/en/en_phoneme_output.h"
#include "modules/en/en_pool.h"
#include "modules/en/en_prosody_structure.h"

namespace tessivane {

class EnProsodyModule : public ProcessingModule {
public:
    static constexpr int ITEM_RECORDS = 450;
    static constexpr int SPARE_RECORDS = 200;
    static constexpr int RECENT_WORDS = 20;
    // Phrasing runs again at most this often for one sentence.
    static constexpr int MAX_REPHRASING = 3;

    explicit EnProsodyModule(const Reporter *owner);
    ~EnProsodyModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    int pendingStage() const { return stage; }
    PauseLevel pauseLevel() const { return level; }

    static ProcessingModule *create(const Reporter *owner);

private:
    PauseLevel readPauseLevel() const;
    void addItem(Item *item);
    void runStage();
    void emitSentence();
    void releaseOldest();
    void resetSentence();
    // The words of the sentence with their phrasing, at trace level 3.
    void dumpWords();
    void place(std::unique_ptr<Item> item);
    void mark(int16_t code, int16_t value);
    ProsodyLists lists() const;

    int gender = 3;
    int country = 0;
    bool lngst = true;
    PauseLevel level = PAUSE_LEVEL_SYNTAGMA;
    PauseLevel nextLevel = PAUSE_LEVEL_SYNTAGMA;
    std::vector<CellPtr> itemRecords;
    int itemRecordCount = 0;
    std::vector<CellPtr> spareRecords;
    // The item-type records of the sentence, kept and reused from one sentence to the next.
    std::vector<CellPtr> typeRecords;
    size_t typeRecordCount = 0;
    int spareRecordCount = 0;
    std::unique_ptr<DurationModel> durations;
    StringTablePtr recent;
    DListPtr items, syntax, punctuation, words, syllables, phonemes;
    int stage = 0;
    int rephrased = 0;
    int wordMarks = 0;
    bool sentenceEnd = false;
    bool wordMarked = false;
    std::deque<Item *> held; // locked by this module, oldest first
    // The item being taken in while the sentence before it goes out: the sentence's items go
    // before it, not after it at the end of the fifo.
    Item *incoming = nullptr;
};

} // namespace tessivane
