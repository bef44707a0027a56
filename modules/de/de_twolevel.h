#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/files/config_file.h"

namespace tessivane {

class Reporter;

// The two-level morphology engine of German: the graphemic pairs and rules, two phonetic rule
// sets, the morph lexicons and the word grammar, all in fixed tables filled from text files at
// initialisation, and the search that turns a word into its pronunciation and category.
class TwoLevelMorphology {
public:
    static constexpr int MAX_SYMBOLS = 500;
    static constexpr int MAX_NAME = 19;
    static constexpr size_t POOL_SIZE = 1200000;
    static constexpr int MAXLEX = 50000;
    static constexpr int MAX_NODES = 70000;
    static constexpr int NODE_TEXT = 7;
    static constexpr int PAIRS_PER_ROW = 15;
    static constexpr int MAX_TRANSITIONS = 10000;
    static constexpr int MAX_STATES = 5000;
    static constexpr int RULE_STATES = 60;
    static constexpr int RULE_CATEGORIES = 150;
    static constexpr int PHONETIC_SETS = 2;
    static constexpr int MAX_EMPTY = 2000;
    static constexpr int MAX_OPS = 10000;
    static constexpr int BUCKETS = 97;
    static constexpr int MAX_WORD = 200;
    static constexpr int MAX_PRONUNCIATION = 1800;
    static constexpr int MAX_ELEMENTS = 10;
    static constexpr int EXPECTED_MARGIN = 5;
    // Room analyseWord needs: the pronunciation, a blank, a category name and the NUL.
    static constexpr size_t OUTPUT_SIZE = MAX_PRONUNCIATION + 1 + MAX_NAME + 1;

    // Entry classes.
    enum {
        CLASS_GRAPHEMIC = -1,
        CLASS_PHONETIC = 0,
        CLASS_FUNCTION = 1,
        CLASS_MORPH = 2,
        CLASS_CLUSTER = 3
    };

    explicit TwoLevelMorphology(const Reporter *owner);
    ~TwoLevelMorphology();

    void resetSymbols();
    // The index of the name, added when new; -1 when it is too long or the table is full.
    int findSymbol(const char *name);
    const char *symbolName(int index) const;
    int symbolCount() const { return symbolCount_; }

    void resetLexicon();
    // Appends an entry attached to its key in the character tree; false when a table is full.
    bool addEntry(int entryClass, int category, const char *key, const char *output, int quality,
                  bool isPair);
    int entryCount() const { return static_cast<int>(entryCount_); }

    // The character tree: a state (node, position) starts at (0, 0); node -1 is dead.
    int treeStep(uint8_t byte, int &node, int &position) const;
    bool treeInsert(const char *key, int entry);
    // Node inspection for tests.
    const char *nodeText(int node) const;
    int firstChild(int node) const;
    int nextSibling(int node) const;
    int nodeEntries(int node) const;
    int firstLevelNode(uint8_t byte) const { return firstLevel_[byte]; }

    // Loaders; errors in lines are reported and the lines skipped.
    int loadLexicon(const char *path, int entryClass, bool isPair);
    // False when a line had a wrong number of fields.
    bool loadGrammar(const char *path);

    void buildGraphemicRules();
    void resetPhoneticSets() { phoneticCount_ = 0; }
    void addPhoneticSet(int n);
    void buildEmptyTransitions();
    void buildFinalFlags();

    // Read access for tests and the module.
    int grammarStateCount() const { return stateCount_; }
    int accepting(int state) const { return accepting_[state]; }
    int graphemicCell(int state, int category) const { return graphemic_.cells[state][category]; }
    bool graphemicFinal(int state) const { return graphemic_.final[state]; }
    int emptyTransitionCount() const { return emptyCount_; }
    int pairCount(uint8_t surface) const { return pairRows_[surface].count; }
    int defaultCategory() const { return defaultCategory_; }

    // Writes the pronunciation of the lower-cased word, a blank and its category into out (at
    // least OUTPUT_SIZE bytes); the empty text when the word cannot be analysed. expected is ""
    // or a category name the caller prefers.
    void analyseWord(const char *word, const char *expected, char *out);
    // The number of error reports made so far, loaders and searches alike.
    long reportCount() const { return reports_; }

private:
    struct MorphEntry {
        int16_t entryClass;
        int16_t category;
        uint32_t key;
        uint32_t output;
        int16_t quality;
        int32_t next;
    };
    struct TreeNode {
        char text[NODE_TEXT + 1];
        int32_t child, sibling, entries;
        int32_t length; // of text, kept so that a step through the tree never measures it
    };
    struct SurfacePair {
        uint8_t lexical;
        int16_t category;
        int16_t cost;
    };
    struct PairRow {
        int count;
        SurfacePair pairs[PAIRS_PER_ROW];
    };
    struct GrammarTransition {
        int16_t from, category, to, quality, next;
        int line;
    };
    struct RuleAutomaton {
        int16_t cells[RULE_STATES][RULE_CATEGORIES];
        bool final[RULE_STATES];
    };
    struct EmptyTransition {
        int16_t from, to, cost;
        int32_t entry;
        int16_t entryClass;
        int16_t next;
    };
    struct SearchOp {
        int32_t state;
        int16_t next;
        int32_t entry;
        int32_t cost;
        int16_t back;
        int16_t nextFinal;
    };
    struct PtwolElement {
        int16_t state, previous;
        int32_t entry;
    };

    uint32_t storeString(const char *text, bool &ok);
    const char *poolText(uint32_t offset) const { return pool_.data() + offset; }
    void resetTree();
    int newTreeNode(const char *text, size_t length);
    void treeSplit(int node, int position);
    bool treeAttach(int node, int position, int entry);
    int addChild(int parent, uint8_t byte);
    void resetGrammar();
    void buildPairTable();
    void buildRuleAutomaton(RuleAutomaton &automaton);
    void report(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void reportLine(const char *what);

    void searchWord(const char *word, int expected, int &best, int &bestCost, int &bestExpected,
                    int &expectedCost);
    void searchPass(int mode, bool firstPass);
    void explore(int position, int ruleState, int node, int nodePosition, int cost);
    bool completeEntries(int start, int end, int entries, int startRule, int endRule, int cost);
    void closeEmpty(int position, int grammarState, int ruleState);
    bool addOp(int entry, int start, int end, int fromState, int toState, int cost);
    int findOp(int position, int state) const;
    int collectPieces(int op, char *analysis);
    void applyPhoneticSets(const char *analysis, char *out, int &position);
    bool applyPhoneticSet(int set, const char *text, char *result);
    void appendLimited(char *buffer, int &position, const char *text) const;

    const Reporter *owner_;
    long reports_ = 0;
    ConfigFile reader_;
    const char *file_ = "";
    int line_ = 0;

    std::vector<char> symbols_; // MAX_SYMBOLS names of MAX_NAME + 1 bytes
    int symbolCount_ = 0;
    std::vector<char> pool_;
    size_t poolUsed_ = 0;
    uint32_t placeholder_ = 0;
    std::vector<MorphEntry> entries_;
    size_t entryCount_ = 0;
    std::vector<TreeNode> nodes_;
    int nodeCount_ = 0;
    int firstLevel_[256];
    std::vector<PairRow> pairRows_;
    int defaultCategory_ = -1;
    std::vector<GrammarTransition> transitions_;
    int transitionCount_ = 0;
    std::vector<int16_t> chains_; // per symbol
    int stateCount_ = 1;
    std::vector<int16_t> accepting_;
    RuleAutomaton graphemic_;
    RuleAutomaton phonetic_[PHONETIC_SETS];
    int phoneticCount_ = 0;
    std::vector<EmptyTransition> empty_;
    int emptyCount_ = 0;
    std::vector<int16_t> emptyHeads_;
    std::vector<uint8_t> finalFlags_; // MAX_STATES x RULE_STATES

    // Search storage, reused for every word.
    std::vector<SearchOp> ops_;
    int opCount_ = 0;
    std::vector<int16_t> buckets_;    // (MAX_WORD + 1) x BUCKETS
    std::vector<int16_t> ruleLists_;  // (MAX_WORD + 1) x RULE_STATES
    std::vector<int16_t> ruleCounts_; // MAX_WORD + 1
    char word_[MAX_WORD + 1];
    int length_ = 0;
    int currentStart_ = 0;
    int currentStartRule_ = 0;
    int minimumEnd_ = 0;
    int mode_ = 1;
    int finalHead_ = -1;
    std::vector<int32_t> chain_;         // entries of an analysis, or of a phonetic solution
    std::vector<PtwolElement> elements_; // (MAX_PRONUNCIATION + 1) x MAX_ELEMENTS
    std::vector<int16_t> elementCounts_;
    std::vector<int16_t> unitStarts_;
    std::vector<char> work_; // three strings of MAX_PRONUNCIATION + 1 bytes
};

} // namespace tessivane
