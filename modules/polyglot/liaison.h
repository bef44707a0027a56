#pragma once
// The liaison base: decides, with three words of context on either side and the language's
// rules, whether the latent liaison part that ends a word's transcription is made (its
// consonant moves to the next word), dropped, or kept as an alternative.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/callback.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/transcription_parser.h"

namespace tessivane {

class LngstItem;

// Bits of a condition's flags.
enum LiaisonConditionFlags : int32_t {
    LIAISON_OFFSET_MASK = 0xF, // signed offset from the current word
    LIAISON_TYPE_SHIFT = 4,
    LIAISON_TYPE_MASK = 0x70,
    LIAISON_NEGATE = 0x80,
    LIAISON_MORE = 0x100, // another condition follows
};

enum LiaisonConditionType : int32_t {
    LIAISON_WORD_IN_LIST = 1, // the word text is one of a "/"-separated list
    LIAISON_TAG_IN_LIST = 2,  // the word's tags match a tag list
};

struct LiaisonCondition {
    int32_t flags;
    const char *text;
};

// The first rule whose conditions hold decides; a rule without conditions ends the table.
struct LiaisonRule {
    int32_t level;
    const LiaisonCondition *conditions;
    int32_t line;
};

struct LiaisonWord {
    std::string transcription;
    std::string tag;
    std::string text;                // the word, or the words of a compound joined by blanks
    std::vector<LngstItem *> merged; // "-" items joined to the word, in order
    size_t written = 0;              // parts already written back
};

class LiaisonModule : public ProcessingModule {
public:
    static constexpr int WINDOW = 7;
    static constexpr int CURRENT = 3;

    LiaisonModule(const Reporter *owner, LanguageCode language, int encoding);
    ~LiaisonModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    virtual const char *rulesStamp() = 0;
    virtual const LiaisonRule *liaisonRules() = 0;

    // The rule that decides for the word at place, or null when none holds.
    const LiaisonRule *findRule(int place) const;
    bool matchConditions(const LiaisonRule &rule, int place) const;
    static bool wordInList(const char *word, const char *list);

    // Sequence operations, on phoneme ids with mark codes. close indexes a ")".
    // Keeps the alternative of the part closing at close that fits what follows; the index
    // after the part's new ")", or 0 when the part was removed.
    size_t chooseAlternative(std::vector<int32_t> &sequence, size_t close, bool consonant) const;
    // Realises the part: in place, or at the front of next when it ends the sequence.
    void makeLiaison(std::vector<int32_t> &sequence, size_t close,
                     std::vector<int32_t> *next) const;
    void removeLiaison(std::vector<int32_t> &sequence, size_t close) const;
    // True when no phoneme, or a consonant, is at index (marks skipped).
    bool consonantAt(const std::vector<int32_t> &sequence, size_t index) const;

    const LiaisonWord *placeWord(int place) const {
        return place < first_ ? nullptr : words_[place].get();
    }

protected:
    const LanguageCode language_;
    const int encoding_;
    PhonemeAlphabet alphabet;
    TagSet tagSet;

private:
    struct Decision;
    struct SequenceList;

    int addWord(LngstItem *item);
    void mergeIntoSlot(LngstItem *item);
    void runRules(bool final);
    void applyRules(int place);
    void releaseWords();
    void writeBack(LngstItem *item, LiaisonWord &word);
    void clearWindow();
    void resolveInner(std::vector<int32_t> &sequence) const;
    std::string symbolsOf(const std::vector<int32_t> &sequence) const;
    std::string joinAlternatives(const std::vector<std::string> &texts);
    // Every (or the first) sequence of text, as id vectors; false when it has none.
    bool sequencesOf(const std::string &text, std::vector<std::vector<int32_t>> &out);
    // The sequences of text as an enumeration visits them, through the graph only when the text
    // has more than one path; false when it does not parse or its enumeration fails (out then
    // holds the sequences visited before the failure).
    bool enumerateInto(const std::string &text, std::vector<std::vector<int32_t>> &out);

    // A sequence of the next word tried against the rules, a sequence of the current word
    // decided, and the enumeration's visit that keeps a sequence.
    int ruleApplied(std::span<const int32_t> sequence, Decision &decision);
    int processSequence(std::span<const int32_t> sequence, Decision &decision);
    int storeSequence(std::span<const int32_t> sequence, SequenceList &list);

    int trace_ = 0;
    int multitrans_ = 0;
    int level_ = 0;
    LngstItem *items_[WINDOW] = {};
    std::unique_ptr<LiaisonWord> words_[WINDOW];
    int first_ = WINDOW;
    bool final_ = false;
    MemberSequenceVisitor<LiaisonModule, SequenceList> storeVisitor_;
    // The words of each word-list condition's text, split once (the text's address keys it).
    const std::unordered_set<std::string_view> &listWords(const char *list) const;
    mutable std::unordered_map<const char *, std::unordered_set<std::string_view>> listWords_;
    // The graph and path buffer of enumerateInto, kept from word to word.
    std::unique_ptr<TranscriptionParser> parser_;
    std::vector<int32_t> buffer_;
};

} // namespace tessivane
