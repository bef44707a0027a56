#pragma once
#include <vector>

#include "kernel/voice/module.h"
#include "modules/en/en_bracketing.h"

namespace tessivane {

class LngstItem;
struct SearchTable;

// Gives each English sentence a labelled bracketing: the tags and input brackets of the held
// words become tokens, which are bracketed, rebracketed and labelled, and each bracket of the
// parse is written back as a LNGST item of its own between the words. The work of a sentence is
// cut into four stages, one per call without an item.
class EnParserModule : public ProcessingModule {
public:
    explicit EnParserModule(const Reporter *owner);
    ~EnParserModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    int pendingStage() const { return stage; }
    // The tokens of the held sentence, from the first stage until the merge.
    const ParseArray &tokenArray() const { return tokens; }

    static ProcessingModule *create(const Reporter *owner);

    // Instances that ran init and are not destroyed, and their shared label-pair key table.
    static int userCount();
    static const SearchTable *labelPairKeys();

private:
    void runStage();
    void releaseItems();
    void mergeParse();

    bool verbose = false;
    bool counted = false; // this instance counts among the users of the key table
    std::vector<LngstItem *> held;
    int stage = 0;
    int wordCount = 0;
    int tokenCount = 0;
    int parseCount = 0;
    ParseArray tokens;
    ParseArray parse;
    bool sentenceEnd = false;
};

ProcessingModule *createEnParserModule(const Reporter *owner);

} // namespace tessivane
