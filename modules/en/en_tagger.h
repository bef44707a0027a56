#pragma once
#include <memory>
#include <string>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/en/en_lexicon.h"

namespace tessivane {

class LngstItem;

// Gives every English word of a sentence one part-of-speech tag: candidate lists from the
// punctuation table, the lexicon or the shape of an unknown word, revised by the lexical and
// contextual rules, of which the first candidate stays. A possessive apostrophe tagged POS
// joins the word before it.
class EnTaggerModule : public ProcessingModule {
public:
    explicit EnTaggerModule(const Reporter *owner);
    ~EnTaggerModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

private:
    void tagSentence();
    void release();
    void checkGivenTag(const char *word, const char *tag);

    bool verbose = false;
    bool check = false;
    bool wordsHeld = false;
    bool cutSeen = false;
    std::vector<LngstItem *> held;
    std::unique_ptr<EnLexicon> lexicon;
    std::unique_ptr<EnLexiconEntry> entry;
};

ProcessingModule *createEnTaggerModule(const Reporter *owner);

// The candidate tags the tagger guesses for a word missing from the lexicon; afterEnd tells
// whether the word begins a sentence.
std::string guessUnknownWordTags(const std::string &word, bool afterEnd);

} // namespace tessivane
