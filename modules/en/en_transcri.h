#pragma once
#include <memory>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/en/en_lexicon.h"
#include "modules/en/en_trans_rules.h"

namespace tessivane {

class LngstItem;

// Gives every English word of a sentence its phonetic transcription: a given one completed with
// schwas, syllables and stress where it lacks them, otherwise the lexicon's, a hyphenated
// compound's or the letter-to-sound rules'. The words are held until the sentence ends.
class EnTranscriModule : public ProcessingModule {
public:
    // The output area of one word: 767 bytes of text and the NUL.
    static constexpr size_t OUTPUT_AREA = 768;

    explicit EnTranscriModule(const Reporter *owner);
    ~EnTranscriModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    // The build stamp of the loaded rules (null before init).
    const char *transRulesStamp() const;

    static ProcessingModule *create(const Reporter *owner);

private:
    void transcribeItems();
    void release();

    int country = 0;
    bool verbose = false;
    bool pending = false;
    bool sentenceEnd = false;
    bool holdsTables = false; // counted among the phone tables' users
    std::vector<LngstItem *> held;
    std::unique_ptr<EnLexicon> lexicon;
    TransRules rules;
};

ProcessingModule *createEnTranscriModule(const Reporter *owner);

} // namespace tessivane
