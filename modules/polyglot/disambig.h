#pragma once
// The disambiguation base: the words of a sentence wait in a window of 50 while the language's
// generated rule passes narrow their readings (tags, with their transcription groups and lemma
// ids) and join multi-word units; the words then leave with their new values.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/language.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

struct Charset;
class LngstItem;

// Bits of ConditionTest::flags.
enum ConditionFlag : uint32_t {
    COND_TYPE_MASK = 7,
    COND_NEGATE = 8,
    COND_SAME_ELEMENT = 16, // the next test is tested at the same word (and)
    COND_MORE = 32,         // another test follows
    COND_ANCHOR_SHIFT = 6,
    COND_MIN_SHIFT = 8,
    COND_MAX_SHIFT = 12,
};

enum ConditionTestType : uint32_t {
    CTEST_ANY = 0,
    CTEST_KINDS = 1,
    CTEST_WORDS = 2,
    CTEST_TAGS = 3,
    CTEST_QUESTIONS = 4,
    CTEST_BRACKETS = 5,
};

enum ConditionAnchor : uint32_t {
    ANCHOR_CONTINUE = 0,
    ANCHOR_BEFORE = 1, // the word before, leftwards
    ANCHOR_HERE = 2,   // the word under test, rightwards
    ANCHOR_AFTER = 3,  // the word after, rightwards
};

enum ExecType : int32_t {
    EXEC_END = -1,
    EXEC_PASS = 1,
    EXEC_ACTIONS = 2,
    EXEC_IF = 3,
    EXEC_GOTO = 4,
    EXEC_NOP = 5,
    EXEC_ENDIF = 6,
};

struct ConditionTest {
    uint32_t flags;
    uint32_t operand;
};

// One rule row. condition: index of the condition's first test in conditionBlocks, -1 for none.
struct DisambigAction {
    int32_t classIndex;
    int32_t resultIndex;
    int32_t condition;
    int32_t line;
};

struct ExecEntry {
    int32_t number;
    int32_t type;
    int32_t operand;
    int32_t target;
};

// Two question counts compared by a test; an index -v-1 is the constant v.
struct SubRuleRef {
    int32_t first;
    int32_t second;
};

struct QuestionTally {
    int32_t asked; // window words, counted from the oldest, that have been asked
    int32_t yes;   // sum of the answers in the sentence so far
};

// One window slot. The texts point into the item until a rule changes them; then into the
// slot's own buffers.
struct DisambigWord {
    std::string tagsBuffer;
    const char *tags = nullptr;
    uint64_t tagsCapacity = 0;
    std::string transcriptionsBuffer;
    const char *transcriptions = nullptr;
    uint64_t transcriptionsCapacity = 0;
    std::string lemmaBuffer;
    const char *lemma = nullptr;
    uint64_t lemmaCapacity = 0;
    LngstItem *item = nullptr; // the item that stands for the word; null when the slot is free
    const char *text = nullptr;
    uint64_t textLength = 0;
    const char *kindName = nullptr;
    int32_t opensBefore = 0;
    int32_t closesBefore = 0;
    int32_t flags = 0; // bit 0 first word of a sentence, bit 1 last word
    int32_t tagType = -1;
    std::string compoundText;
    bool compound = false;
    // The further items joined into this word, in text order.
    std::vector<LngstItem *> mergedItems;
    // How many of the compound's items have been written back.
    int32_t written = 0;
    // The tags compiled against the tag set, made when a rule first needs them after the tags
    // changed (tagsCompiled false); the storage is kept from word to word.
    CompiledTags compiledTags;
    int32_t tagGroups = 0;
    bool tagsCompiled = false;
    // What a scan of the tags text tells, made when first needed after the tags changed
    // (tagsScanned false): one reading with no wildcard (definite), the number of ";" groups,
    // and the first bytes of the readings' bodies (bit c & 63 of byte c), or a reading whose
    // body begins with the wildcard (wildFirst), for rejecting patterns before compiling.
    bool tagsScanned = false;
    bool definite = false;
    bool wildFirst = false;
    int32_t scannedGroups = 0;
    uint64_t firstBytes = 0;
    // The answers of the rules' cover patterns for these tags, by the pattern's first
    // alternative: the passes ask the same few classes of a word again and again.
    static constexpr int COVER_MEMO = 32;
    uint32_t coverKeys[COVER_MEMO];
    int8_t coverResults[COVER_MEMO];
    // The text's folded characters, made when a word test first needs them after the text
    // changed (textFolded false), and the test strings whose word lists hold them: entries
    // [listsFirst, listsFirst + listsCount) of the module's sorted list numbers.
    std::vector<uint32_t> foldedText;
    uint32_t listsFirst = 0;
    uint32_t listsCount = 0;
    bool inHereList = false; // one of those lists is a list a condition's word must be in
    bool textFolded = false;

    void tagsChanged() {
        tagsCompiled = false;
        tagsScanned = false;
    }
    void clear();
};

class DisambigModule : public ProcessingModule {
public:
    static constexpr int WINDOW = 50;
    static constexpr size_t TAG_BUFFER = 384;
    static constexpr size_t TEXT_BUFFER = 128;
    static constexpr int TAG_FILTER_SIZE = 64;
    static constexpr int MAX_TAG_GROUPS = 28;
    static constexpr int MAX_ELEMENTS = 10;

    DisambigModule(const Reporter *owner, LanguageCode language, int encoding,
                   const Charset *charset);
    // A language's disambiguation from its record: the slots below serve its tables and its
    // question scanner.
    DisambigModule(const Reporter *owner, const LanguageRecord &language);
    ~DisambigModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // The language's generated rules: static tables, each with its length so that every index
    // in them is checked once at init.
    virtual const char *rulesStamp() const;
    virtual std::span<const int32_t> kindMasks() const;
    virtual std::span<const SubRuleRef> subRuleRefs() const;
    // Entry 0 is null.
    virtual std::span<const char *const> testStrings() const;
    virtual std::span<const ConditionTest> conditionBlocks() const;
    virtual std::span<const DisambigAction> actionTable() const;
    virtual int32_t passCount() const;
    virtual const PassInfo &passInfo() const;
    virtual std::span<const int32_t> passFirstEntry() const;
    virtual std::span<const ExecEntry> execEntries() const;
    virtual int32_t questionCount() const;
    // answers: one byte per question; a nonzero byte asks the question about the text and
    // receives the answer (0 no, else the number to add to the yes count).
    virtual void answerQuestions(const char *text, size_t length, uint8_t *answers);

    // One pass at the word of ring place place: -1 for a pass out of range, else the result of
    // the last action run (0 or 1, or the number of words a multi-word rule joined).
    int runPass(int pass, int place);
    // 1 when every alternative of pattern (up to a blank or its end) agrees with a reading of
    // tags, each group of tags serving one group of the pattern.
    int tagsCover(const char *tags, const char *pattern) const;

    int windowCount() const { return count_; }
    const DisambigWord &windowWord(int i) const { return *ring_[(start_ + i) % WINDOW]; }
    int passPosition(int pass) const { return positions_.at(static_cast<size_t>(pass)); }

protected:
    const LanguageCode language_;
    const int encoding_;
    const Charset *const charset_;
    TagSet tagSet;
    const LanguageRecord *record_ = nullptr; // null: the slots are the subclass's

protected:
    // Whether word test 0 takes only words without tags (otherwise any word).
    bool nullTestUntaggedOnly = false;

private:
    struct Element {
        int first; // index of its first test
        uint32_t anchor;
        int min;
        int max;
    };
    // Alternatives [first, first + count) of patterns_.
    // bytes: bit c & 63 of the first byte c of each alternative whose body is not empty and does
    // not begin with the wildcard; open: some alternative is not so (tags that agree begin
    // with the same byte unless one begins with the wildcard, so these reject words early).
    struct TagPattern {
        uint32_t first;
        uint32_t count;
        uint64_t bytes = 0;
        bool open = false;
    };
    // The elements of a condition in elements_, made at its first use (count 0 until then).
    // firstHere: the first element stands at the word itself and needs a word there, so that
    // the condition fails at once when that word fails its tests.
    // hereList: the words list the word itself must be in (the first test of such a first
    // element is a words test), -1 if none.
    struct ConditionElements {
        uint32_t first = 0;
        uint32_t count = 0;
        bool firstHere = false;
        int32_t hereList = -1;
    };

    void checkTables() const;
    // The test strings compiled against the tag set, in the three forms the rules read them.
    void compilePatterns();
    void compilePattern(const char *text, bool cover, TagPattern &out);
    const DisambigWord &compiledWord(DisambigWord &word) const;
    static void compileTags(const TagSet &tagSet, DisambigWord &word);
    static const DisambigWord &scannedWord(DisambigWord &word) {
        if (!word.tagsScanned)
            scanTags(word);
        return word;
    }
    static void scanTags(DisambigWord &word);
    // Whether no reading of the word (tags not null) can agree with every alternative of
    // pattern (cover) or with any of them (a tags test), judged by the first bytes alone.
    static bool coverRejected(DisambigWord &word, TagPattern pattern);
    static bool anyRejected(DisambigWord &word, TagPattern pattern);
    void foldText(DisambigWord &word) const;
    int cover(const DisambigWord &word, const CompiledTags &patterns, TagPattern pattern) const;
    // cover of the word's tags (not null) by a pattern of the rules, remembered for the tags.
    int coverByRule(DisambigWord &word, TagPattern pattern) const;
    bool matchAnyCompiled(const DisambigWord &word, TagPattern pattern) const;
    bool wordInCompiledList(DisambigWord &word, size_t list) const;
    bool failedBefore(uint32_t key) const;
    void rememberFailure(uint32_t key);
    void checkCondition(int32_t index, const char *where) const;
    void resetWindow();
    bool addWord(LngstItem *item);
    void runPasses(bool final);
    int mergeWords(int place, int n);
    void mergeIntoSlot(DisambigWord &slot, LngstItem *item, const char *text, size_t length,
                       const char *transcriptions, const char *lemma, bool withLemma);
    void releaseWords();
    void writeBack(DisambigWord &slot, LngstItem *item);
    void keepFirstGroup(DisambigWord &word);
    void foldAnswers();

    // The window index of ring place place plus offset, or -1 outside the window.
    int windowIndex(int place, int offset) const {
        int index = place - start_;
        if (index < 0)
            index += WINDOW;
        index += offset;
        return index >= 0 && index < count_ ? index : -1;
    }
    DisambigWord *wordAt(int place, int offset) const {
        const int index = windowIndex(place, offset);
        if (index < 0)
            return nullptr;
        int at = start_ + index;
        if (at >= WINDOW)
            at -= WINDOW;
        return ring_[at];
    }
    int applyActions(const ExecEntry &entry, int place, int depth);
    // Whether every row of the entry asks for a class (not the null entry, not several words)
    // that the word's tags cannot match.
    bool rowsRejected(size_t entry, DisambigWord &word);
    int matchClass(int32_t classIndex, int place) const;
    ConditionElements &conditionRange(int32_t first) {
        ConditionElements &range = conditionElements_[static_cast<size_t>(first)];
        if (range.count == 0)
            makeConditionRange(first, range);
        return range;
    }
    void makeConditionRange(int32_t first, ConditionElements &range);
    int matchCondition(int place, int32_t first);
    bool matchElements(const Element *elements, size_t count, size_t i, int place, int end,
                       int direction, int slack);
    int countMatches(const Element &element, int place, int offset, int direction);
    int runTests(int first, int place, int offset);
    int bracketTest(int place, int offset, int n) const;
    int compareQuestionCounts(const SubRuleRef &pair);
    int32_t questionValue(int32_t index) const;
    // 0 failure (warned), 1 nothing changed, 2 changed.
    int applyRule(int place, bool isDefault, int32_t classIndex, int32_t resultIndex, int32_t line,
                  int words);
    int setWordTags(DisambigWord &word, const char *classText, const char *result,
                    std::string &tags, std::string &transcriptions, std::string &lemma);
    std::string defaultClass(const DisambigWord &word, const char *classText) const;
    std::string filterTranscriptions(const DisambigWord &word, const char *part,
                                     size_t partLength) const;
    void traceRule(int32_t line, const DisambigWord &word, const char *oldTags,
                   const char *classText, size_t classLength, const char *result, bool defaulted);
    static void storeText(std::string &buffer, const char *&text, uint64_t &capacity,
                          const std::string &value, bool present);

    int trace_ = 0;
    int check_ = 0;
    int multitrans_ = 1;
    DisambigWord slots_[WINDOW];
    DisambigWord *ring_[WINDOW] = {};
    int start_ = 0;
    int count_ = 0;
    int released_ = 0;
    int finalRun_ = 0;
    int bracketKind_ = 0;
    int bracketDepth_ = 0;
    int opensSinceWord_ = 0;
    int closesSinceWord_ = 0;
    int passIndex_ = 0;
    std::vector<int> positions_;
    std::vector<QuestionTally> tallies_;
    // The tries that failed in the condition being matched: a short list, spilt into the set
    // when it grows long.
    std::vector<uint32_t> failedList_;
    std::unordered_set<uint32_t> failedTries_;
    bool failedSpilt_ = false;
    // Per test string: its cover pattern from its start (a class or result), its "/" and ";"
    // alternatives throughout (a tags test), and the cover patterns of its blank-separated
    // words (a multi-word class), those in wordPatterns_ from wordPatternFirst_.
    CompiledTags patterns_;
    std::vector<TagPattern> coverPatterns_;
    std::vector<TagPattern> listPatterns_;
    std::vector<TagPattern> wordPatterns_;
    std::vector<uint32_t> wordPatternFirst_;
    // Every "/" alternative of the test strings folded for a words test, once: an open-addressed
    // table by the folded characters' hash, each slot naming its characters in foldedChars_ and
    // the sorted numbers of the strings that hold it in foldedLists_. A word finds its lists
    // with one probe when it is folded, and a words test is then a search of those few.
    struct FoldedSlot {
        uint64_t hash = 0;
        uint32_t charsFirst = 0;
        uint32_t charsCount = UINT32_MAX; // UINT32_MAX: the slot is free
        uint32_t listsFirst = 0;
        uint32_t listsCount = 0;
        bool inHereList = false;
    };
    void indexWordLists();
    void findWordLists(DisambigWord &word) const;
    std::vector<FoldedSlot> foldedSlots_;
    std::vector<uint32_t> foldedChars_;
    std::vector<uint32_t> foldedLists_;
    std::vector<ConditionElements> conditionElements_;
    // Per exec entry that opens a block asking for a list: the last of the run of such blocks
    // it starts, each the entry after the one before's end; -1 for other entries.
    std::vector<int32_t> listRuns_;
    // Per exec entry: the list of the word itself that its condition asks for (-1 for none or
    // an entry that is not a block), and whether its action rows join words.
    std::vector<int32_t> entryLists_;
    std::vector<uint8_t> entryJoins_;
    // Per action entry whose rows all ask for a class of one word: the first bytes its rows'
    // class patterns need (TagPattern::bytes), from rowBytes_[entryRowsFirst_] (-1 for others).
    std::vector<int32_t> entryRowsFirst_;
    std::vector<uint32_t> entryRowsCount_;
    std::vector<uint64_t> rowBytes_;
    // Per pass: what it returns for a word of one definite reading in no list a block asks the
    // word itself to be in, when such a word meets nothing to try there; -1 otherwise.
    std::vector<int8_t> plainResults_;
    // The generated tables, taken once at init for the passes run at every word.
    std::span<const ExecEntry> exec_;
    std::span<const DisambigAction> actions_;
    std::span<const int32_t> passHeads_;
    int32_t passes_ = 0;
    // The condition tables, taken once at init for the tests run at every word.
    std::span<const ConditionTest> tests_;
    std::span<const int32_t> kindMasks_;
    std::span<const SubRuleRef> subRuleRefs_;
    std::vector<Element> elements_;
    std::vector<uint8_t> answers_, asked_;
};

} // namespace tessivane
