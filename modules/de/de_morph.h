#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "kernel/voice/module.h"
#include "modules/de/de_twolevel.h"

namespace tessivane {

// The German morphology: collects the words of a sentence, joins word parts into words, and
// writes each word's pronunciation and category, from the two-level analysis, into its xsc.
class DeMorphModule : public ProcessingModule {
public:
    static constexpr int ENCODING = 4; // cp1252
    static constexpr size_t PENDING = 200;

    explicit DeMorphModule(const Reporter *owner);
    ~DeMorphModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    // Analyses the pending bytes of buffer and stores the result in item's xsc (a word item of
    // its own), or inserts a new word item before item (appends it without one).
    void emitAnalysis(char *buffer, size_t &pendingLength, const char *expected, Item *item);

    static ProcessingModule *create(const Reporter *owner);

private:
    void loadFile(const char *key, const char *description, int entryClass, bool grammar,
                  bool pairs = false);
    void appendPart(const char *text, Item *part);
    void analyse(const char *word, const char *expected);

    std::unique_ptr<TwoLevelMorphology> twol_;
    char pending_[PENDING + 1] = {};
    size_t pendingLength_ = 0;
    Item *insertion_ = nullptr;
    char output_[TwoLevelMorphology::OUTPUT_SIZE] = {};
    // The analyses made so far, by the category expected, a NUL and the word.
    std::unordered_map<std::string, std::string> readings_;
    std::string key_;
};

ProcessingModule *createDeMorphModule(const Reporter *owner);

} // namespace tessivane
