#pragma once
// The syntagme base: the words of a sentence wait in a window of 50 while the language's
// decision tree marks the end of each syntactic chunk; an SGM STG item, whose value tells the
// chunk's kind and strength, is inserted after the chunk's last word.
#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

struct Charset;
class LngstItem;

// The phoneme ids of the first sequence of the first ";" group of a transcription text; empty
// when there is none or it does not parse.
std::vector<int32_t> firstPronunciation(const PhonemeAlphabet &alphabet, const char *xsc);
// Phonemes of class 0 (vowels) among ids.
int32_t countVowels(const PhonemeAlphabet &alphabet, const std::vector<int32_t> &ids);

// Bits of SyntagmeTest::flags.
enum SyntagmeTestFlag : int32_t {
    STEST_TYPE_MASK = 7,
    STEST_OFFSET_SHIFT = 3, // 7-bit signed word offset; 50 is the last word of the sentence
    STEST_OFFSET_MASK = 127,
    STEST_SECOND_WORD = 1 << 10,
};

enum SyntagmeTestType : int32_t {
    STEST_RESULT = 0,
    STEST_KINDS = 1,
    STEST_WORDS = 2,
    STEST_TAGS = 3,
    STEST_SYLLABLES = 4,
    STEST_PREVIOUS = 5,
};

// The offset that stands for the last word of the sentence.
constexpr int SYNTAGME_LAST_WORD = 50;

struct SyntagmeTest {
    int32_t flags;
    int32_t operand;
};

// One node of the decision tree. Branches and siblings are indexes into the node table, -1 for
// none; node 0 is the root.
struct SyntagmeNode {
    SyntagmeTest test;
    int32_t ifTrue;
    int32_t ifFalse;
    int32_t sibling;
    int32_t line; // -1 for inner nodes
};

struct SyntagmeResult {
    uint8_t before;
    uint8_t after;
    int16_t value;
};

struct SyllableTest {
    char op; // '<', '=' or '>'
    int32_t value;
};

struct SyntagmeWord {
    LngstItem *item = nullptr;
    const char *tag = "";
    const char *text = "";
    uint64_t textLength = 0;
    const char *kindName = nullptr;
    int32_t flags = 0;     // bit 0 first word of a sentence, bit 1 last word
    int32_t syllables = 0; // counted only when the rules test syllables
    // -1 not decided, 0 no boundary, -2 a boundary given by the input, else the STG value.
    int16_t value = -1;
    std::string compoundText;
};

class SyntagmeModule : public ProcessingModule {
public:
    static constexpr int WINDOW = 50;
    // The rules run this many words ahead of the release once the window is full.
    static constexpr int AHEAD = 7;

    SyntagmeModule(const Reporter *owner, LanguageCode language, int encoding,
                   const Charset *charset);
    ~SyntagmeModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // The language's generated rules, with their lengths so that init checks every index.
    virtual const char *rulesStamp() const = 0;
    virtual std::span<const SyntagmeResult> actionTable() const = 0;
    virtual std::span<const int32_t> kindMasks() const = 0;
    virtual std::span<const SyllableTest> subTests() const = 0;
    virtual std::span<const char *const> wordLists() const = 0;
    virtual std::span<const SyntagmeNode> ruleTable() const = 0;

    int windowCount() const { return count_; }
    const SyntagmeWord &windowWord(int i) const { return words_[(start_ + i) % WINDOW]; }

protected:
    const LanguageCode language_;
    const int encoding_;
    const Charset *const charset_;
    PhonemeAlphabet alphabet;
    TagSet tagSet;

private:
    void checkTables() const;
    bool addWord(LngstItem *item);
    void runRules(bool final);
    int runRulesAt(int index);
    // The result value of the subtree at node, or NO_RESULT.
    int applyRule(int32_t node, int index);
    int evalTest(const SyntagmeTest &test, int index) const;
    // TagSet::matchList of word list list and the word's tags, over their compiled forms.
    bool matchCompiledList(const SyntagmeWord &word, size_t list) const;
    const SyntagmeWord *wordAtCode(int index, int code) const;
    void releaseWords();
    void clearWindow();

    static constexpr int NO_RESULT = -1000000;

    int trace_ = 0;
    std::list<const Item *> fence_;
    SyntagmeWord words_[WINDOW];
    int start_ = 0;
    int bracketStart_ = -1;
    int count_ = 0;
    int processed_ = 0;
    int final_ = 0;
    int bracketKind_ = 0;
    int bracketDepth_ = 0;
    int16_t previousValue_ = -1;
    // The word lists compiled against the tag set, as a tag test reads them (the "/"
    // alternatives before any ";"): those of list k from listFirst_[k] to listFirst_[k + 1].
    CompiledTags listTags_;
    std::vector<uint32_t> listFirst_;
    // The first ";" group of the words' tags compiled, by the tags' text (few texts recur over
    // and over), emptied past MAX_TAG_TEXTS; per window slot, its word's entry, found at the
    // word's first tag test.
    static constexpr size_t MAX_TAG_TEXTS = 4096;
    mutable std::unordered_map<std::string, CompiledTags> tagTexts_;
    mutable const CompiledTags *slotTags_[WINDOW] = {};
    mutable bool slotCompiled_[WINDOW] = {};
    // Per list, bit c & 63 of the first byte c of each tag whose body is not empty and does
    // not begin with the wildcard, and whether some tag is not so (open); per window slot, the
    // same bits of its word's first group and whether one of its tags begins with the
    // wildcard, made at the word's first tag test: a word whose bits meet none of an open-less
    // list's is in no agreement with it.
    std::vector<uint64_t> listBytes_;
    std::vector<char> listTagsOpen_;
    mutable uint64_t slotBytes_[WINDOW] = {};
    mutable bool slotWild_[WINDOW] = {};
    mutable bool slotScanned_[WINDOW] = {};
    // Whether the rules test syllables: the words' syllables are counted only then.
    bool countSyllables_ = false;
    // The word lists as a word test reads them: each the set of its words' lower-cased
    // characters, which are equal exactly when the words are equal ignoring case.
    std::vector<std::unordered_set<std::u32string>> listWords_;
    // Each list's first characters of its words, sorted, which a word of one byte a character
    // must begin with to be one of them; open when the list holds an empty word.
    std::vector<std::vector<uint32_t>> listFirsts_;
    std::vector<char> listOpen_;
    // The first character of a slot's word lower-cased, NO_CHARACTER when empty.
    uint32_t firstFolded(const SyntagmeWord &word) const;
    static constexpr uint32_t NO_CHARACTER = 0xFFFFFFFF;
    mutable uint32_t slotFirst_[WINDOW] = {};
    mutable bool slotFirstReady_[WINDOW] = {};
    // Per window slot, its word's text lower-cased, made at the word's first word test.
    const std::u32string &foldedText(const SyntagmeWord &word) const;
    mutable std::u32string slotFolded_[WINDOW];
    mutable bool slotFoldedReady_[WINDOW] = {};
    mutable std::vector<uint32_t> folding_;
};

} // namespace tessivane
