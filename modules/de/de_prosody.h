#pragma once
#include <memory>
#include <string>

#include "kernel/voice/module.h"
#include "modules/de/de_parser.h"
#include "modules/de/de_prosody_model.h"

namespace tessivane {

class LngstItem;

// The German prosody: cuts each word's pronunciation into syllables, runs the prosody model over
// the sentence and writes PHO items with durations and pitch, syllable and melody marks and
// pauses after each word.
class DeProsodyModule : public ProcessingModule, public GermanInterface {
public:
    static constexpr int ENCODING = 4;
    static constexpr int MAX_PENDING = 20;
    static constexpr int MAX_PARTS = 3;

    explicit DeProsodyModule(const Reporter *owner);
    ~DeProsodyModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override { processSentence(); }
    void voiceChange(int) override {}

    void processSentence();
    void syllabifyWord(const char *pronunciation);
    void addPhoneme(const char *name, int stress);
    void emitSyllable();
    // Writes syllables [first, end) of the table after the insertion item; withMelody adds the
    // word's closing MEL item.
    void emitWord(int first, int end, bool withMelody = true);
    void emitPhoneme(const char *name, int duration, int startPitch, int endPitch);
    void emitPause(int duration);

    SyllableTable &syllables() { return *table_; }
    const ProsocodeData &model() const { return *data_; }
    int currentAccent = 1;

    static ProcessingModule *create(const Reporter *owner);

private:
    struct PendingPhoneme {
        char name[3];
        int stress;
        int syllableClass; // 3 syllabic, 2 voiced, 1 other; negated before a boundary
    };
    void dropSplit();
    void writeCompletedWords();
    Item *insertAfter(std::unique_ptr<Item> item);
    void reset();

    Item *insertion_ = nullptr;
    std::unique_ptr<ProsocodeData> data_;
    std::unique_ptr<SyllableTable> table_;
    int words_ = 0;
    PendingPhoneme pending_[MAX_PENDING] = {};
    int pendingCount_ = 0;
    int split_ = 0;
    int wordSyllables_ = 0; // syllables the word in progress has produced
    // A word longer than the table: its item and the last item written for it so far.
    Item *partialWord_ = nullptr;
    Item *partialEnd_ = nullptr;
    Item *currentWord_ = nullptr;
    // The voice's phoneme of each inventory name, looked up once.
    struct VoicePhoneme {
        bool known = false;
        int16_t index = -1;
        int32_t phonemeClass = -1, subclass = -1;
        uint8_t flags = 255;
    };
    VoicePhoneme voicePhonemes_[PtoolsTables::MAXPHON];
    std::string work_; // the pronunciation of the word in hand
};

// The number of pending phonemes that form the next syllable, 0 when it is not settled yet.
int findSyllableSplit(const int *classes, int count);

ProcessingModule *createDeProsodyModule(const Reporter *owner);

} // namespace tessivane
