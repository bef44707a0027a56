#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "modules/services/textprocessruleset.h"

namespace tessivane {

// A text item held back, with its text as code points and the part not yet released.
struct PendingText {
    Item *item = nullptr; // locked in the fifo
    std::vector<uint32_t> text;
    size_t remaining = 0;
    size_t start = 0;
};

// Which rule set applies; end is -1 while the scope is open.
struct RuleSetScope {
    int32_t start = 0;
    int32_t end = -1;
    TextProcessRuleSet *ruleSet = nullptr; // may be none
    bool fromLookup = false;               // opened by a LOOKUP start marker
};

// Rewrites the input text with regular-expression rule sets before it is cut into words: the
// voice's own sets, or (in the module with id "normaliser") user sets named by LEXICON items and
// applied where LOOKUP items open them.
class TextProcess : public ProcessingModule {
public:
    static constexpr uint64_t RUN_THRESHOLD = 1024;
    static constexpr uint64_t KEPT_TAIL = 256;
    static constexpr size_t MAX_SAYAS = 32;

    explicit TextProcess(const Reporter *owner);
    ~TextProcess() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    // What the tests look at.
    const std::list<std::unique_ptr<TextProcessRuleSet>> &getRuleSets() const { return loaded; }
    const std::deque<RuleSetScope> &getScopes() const { return scopes; }
    uint64_t getPendingCount() const { return pendingCount; }

private:
    void traiterTexte(Item *item);
    // Runs the rule sets over the pending text and releases all of it, or all but a tail.
    void applyRuleSets(bool releaseAll, bool final);
    void releaseEmptyItems();
    void emitText(Item *before, const uint32_t *text, size_t length);
    void shiftScopes(size_t released);
    void resetPending();
    void razUserRulesets();
    // 0 loaded, 1 a user set that failed to load (dropped); a voice-specific one throws 3.
    int loadRuleSetFile(const char *localPath, const char *displayName, int32_t id, bool user);
    void loadUserRuleSet(LexiconItem *item);
    void handleLookup(LookupItem *item);
    void checkSayAs(const SayAsItem *item);

    std::list<std::unique_ptr<TextProcessRuleSet>> loaded;
    std::deque<PendingText> pending;
    std::deque<RuleSetScope> scopes;
    bool voiceSpecific = true;
    uint64_t pendingCount = 0;
    std::vector<uint32_t> joined;
    std::vector<uint32_t> itemEnds;
    std::vector<int32_t> positionMap;
    bool atInputStart = true;
    std::string sayAs;
    // Work buffers kept from run to run.
    std::vector<uint32_t> current, rewritten, savedEnds;
    PositionRuns positions, savedPositions;
    std::string encoded;
};

ProcessingModule *createTextProcessModule(const Reporter *owner);

} // namespace tessivane
