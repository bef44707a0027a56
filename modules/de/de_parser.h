#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/items/item_fifo.h"
#include "kernel/voice/module.h"

namespace tessivane {

class LngstItem;

// What the German parser and prosody modules share: the module that reports for them.
class GermanInterface {
public:
    explicit GermanInterface(const Reporter *owner) : owner(owner) {}
    virtual ~GermanInterface() = default;

    const Reporter *owner;
};

// The classification of an xsc text, attached to its word while the parser works on a sentence.
struct WordParseRecord : LinkData {
    enum { WORD = 1, PUNCTUATION = 2 };
    int32_t kind = 0;
    size_t endOfFirstToken = 0; // offset in the xsc just past its first token
    int32_t wordClass = 0;      // index in the class table (a word) or the first table
    int32_t marked = 0;         // the word before the interrogative of a question
    int32_t position = 0;       // the number of the record in its sentence
};

// Classifies text: its first token found in the first table makes a punctuation record of that
// index; otherwise the second token (the category) is looked up in the class table, class 0 with
// a warning when it is not there.
void lookupWordClass(const Reporter *owner, size_t length, const char *text,
                     const char *const *first, int firstSize, const char *const *classes,
                     int classSize, WordParseRecord &record);
// The index of the first entry equal to name, -1 when none.
int findWordClass(const char *name, const char *const *table, int size);

// The German parser: a word class for each word from its category, an accent value and a phrase
// marker from the decision trees over the classes and punctuation around the word.
class DeParserModule : public ProcessingModule, public GermanInterface {
public:
    static constexpr int ENCODING = 4;
    static constexpr int SLOTS = 21;
    static constexpr int CENTRE = 10;

    explicit DeParserModule(const Reporter *owner);

    void init() override {}
    void processItem(Item *item) override;
    void purge() override;
    void flush() override { parseSentence(); }
    void voiceChange(int) override {}

    void parseSentence();
    // Attaches a record to every held word, classifying its xsc.
    void attachRecords();
    // The sentence marker: "." for a statement, "?", "%" or "*" for a question.
    const char *classifySentence();
    void fillWindow(Item *from);
    // The accent value and the phrase marker (empty for none) of the word in slot 10.
    void runTrees(int &accentValue, const char *&marker);
    void emitParse(LngstItem *word, int accentValue, size_t endOfFirstToken, int wordClass,
                   const char *marker);
    void shiftWindow();
    const char *classTag(int wordClass) const;

    // The window, for tests.
    int32_t slotClass[SLOTS];
    int32_t slotPunctuation[SLOTS];
    int slotCount = 0;

    static ProcessingModule *create(const Reporter *owner);

private:
    WordParseRecord *recordOf(const Item *item) const;

    // The last punctuation of the sentence, which ends in slot 20 of every full window.
    const WordParseRecord *lastPunctuation_ = nullptr;
    // The sentence's records by position, owned by their items.
    std::vector<const WordParseRecord *> records_;
};

ProcessingModule *createDeParserModule(const Reporter *owner);

} // namespace tessivane
