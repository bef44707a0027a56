#pragma once
// The rewrite base: rewrites the phonemes of each word's transcription with the language's
// context-sensitive rules, seeing two words on either side and the phrase-group boundaries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/callback.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/transcription_parser.h"

namespace tessivane {

class LngstItem;

enum RewritePatternOp : int32_t {
    REWRITE_LITERAL = 0,     // text, value = its length
    REWRITE_CLASS = 1,       // value = index into the symbol classes
    REWRITE_ALTERNATIVE = 2, // first, else second
    REWRITE_SEQUENCE = 3,    // first, then second
    REWRITE_NEGATION = 4,    // first does not match
};

struct RewritePattern {
    int32_t op;
    const char *text;
    int32_t value;
    const RewritePattern *first;
    const RewritePattern *second;
};

// A rule: the left context is matched backwards from the position, the focus and the right
// context forwards; any of the three may be null (no focus: an empty focus).
struct RewriteRule {
    const RewritePattern *left;
    const RewritePattern *focus;
    const RewritePattern *right;
    int32_t replacement;
    int32_t line;
};

enum RewriteBlockFlags : int32_t {
    REWRITE_BLOCK_GUESSED = 1, // also rewrites words of pronType 3
    REWRITE_BLOCK_INVERSE = 2, // applies when the language or profile test fails
};

// Languages and profiles are lists of texts each ended by a NUL, the list by an empty text;
// null admits any. Unless the module gives the number of blocks (ruleSetCount), a block of
// ruleCount 0 ends the table.
struct RewriteBlock {
    const char *languages;
    const char *profiles;
    int32_t ruleCount;
    int32_t flags;
};

// A replacement transcription; an empty text deletes the focus. The table ends with a null text.
struct RewriteReplacement {
    int64_t length;
    const char *text;
};

// Word flags.
enum RewriteWordFlags : int32_t {
    RW_MORE_GROUPS = 1,
    RW_ALTERNATIVES = 2,
    RW_GROUP_FIRST = 4,
    RW_GROUP_LAST = 8,
    RW_STG_BEFORE = 0x10,
    RW_STG_AFTER = 0x20,
    RW_GUESSED = 0x40,
    RW_GIVEN = 0x80,
};

struct RewriteWord {
    explicit RewriteWord(const PhonemeAlphabet *alphabet) : parser(alphabet) {}
    TranscriptionParser parser; // of the current group, while graph is set
    std::vector<int32_t> ids;   // first sequence of the current group
    std::string transcription;  // the item's, then the rewritten one
    int32_t flags = 0;
    // The text parser and ids were last parsed from, while the rules have not changed ids:
    // the same text is not parsed again.
    std::string parsedText;
    bool parsed = false;
    bool parsedResult = false;
    bool graph = false; // parser holds parsedText's graph

    // Ready for another word, its storage kept.
    void clear() {
        ids.clear();
        transcription.clear();
        flags = 0;
        parsedText.clear();
        parsed = parsedResult = graph = false;
    }
};

class RewriteModule : public ProcessingModule {
public:
    static constexpr int WINDOW = 5;
    // Longest group text the rules may write; a rule that would write past it is not applied
    // and the rest of the group is kept as it was, with a warning.
    static constexpr size_t MAX_GROUP_LENGTH = TranscriptionParser::MAX_TEXT_LENGTH;

    RewriteModule(const Reporter *owner, LanguageCode language, int encoding);
    ~RewriteModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // The language's tables.
    virtual const char *rulesStamp() = 0;
    virtual const char *const *symbolClasses() = 0;
    virtual const RewriteReplacement *replacements() = 0;
    // The rule records of all blocks, one block after the other.
    virtual const RewriteRule *ruleCount() = 0;
    // The block table.
    virtual const RewriteBlock *rules() = 0;
    // The number of blocks in the table, which may then hold blocks of no rules; -1: the table
    // ends at its first block of no rules.
    virtual int32_t ruleSetCount() { return -1; }

    // Loads and checks the tables; false after reporting what is wrong.
    bool loadRules();
    bool languageMatches(size_t block) const;
    bool profileMatches(size_t block) const;
    bool inClass(const char *symbol, int32_t classIndex) const;

    const RewriteWord *placeWord(int place) const {
        return place < first_ ? nullptr : words_[place].get();
    }
    int firstPlace() const { return first_; }

protected:
    const LanguageCode language_;
    const int encoding_;
    PhonemeAlphabet alphabet;

private:
    struct CompiledReplacement {
        std::vector<int32_t> ids;
        std::string text;
        bool alternatives = false;
    };
    // Deeper offsets reject few more rules than they cost to look at.
    static constexpr size_t MAX_FILTER_AHEAD = 2, MAX_FILTER_BEHIND = 4;
    // Which rules of a block may match at a position, as bit masks over the block's rules (64
    // to a word, in block order): for each of the next phonemes ahead and behind the position,
    // a mask per phoneme id (indexed by id - MARK_LOWEST, then one column for an id outside
    // the alphabet or a place outside the word) of the rules whose match must take that id
    // there or does not look there.
    struct RuleFilter {
        size_t words = 0;           // mask words per column
        size_t ahead = 0;           // offsets filtered from the position on
        size_t behind = 0;          // offsets filtered before the position
        std::vector<uint64_t> rows; // (ahead + behind) tables of columns of words
        // Each table's first word in rows, and the offset from the position it looks at.
        size_t start[MAX_FILTER_AHEAD + MAX_FILTER_BEHIND] = {};
        int64_t offset[MAX_FILTER_AHEAD + MAX_FILTER_BEHIND] = {};
    };
    struct CompiledBlock {
        std::vector<LanguageTag> languages;
        std::vector<std::string> profiles;
        bool anyLanguage = true;
        bool anyProfile = true;
        const RewriteRule *rules = nullptr;
        int32_t count = 0;
        int32_t flags = 0;
        RuleFilter filter;
        bool active = false; // its language and profile tests admit it, for the voice
    };
    // What a pattern's match may begin with, in its direction: any phoneme (or a boundary), or
    // one of ids (indexed by id - MARK_LOWEST); nullable when it may take nothing.
    struct FirstSet {
        bool any = false;
        bool nullable = false;
        std::vector<uint8_t> ids;
    };
    static constexpr int32_t MARK_LOWEST = MARK_CHANGE;
    FirstSet firstSet(const RewritePattern *pattern, bool backward) const;
    // What a match of the patterns, one after the other in their direction, may take at each
    // offset from the one given: a byte per id and one for a place outside the word, summed
    // over the paths the alternatives open (budget of them; past it, anything).
    struct TakenRows {
        std::vector<std::vector<uint8_t>> rows;
        int budget = 1024;
    };
    void takenRows(std::vector<const RewritePattern *> patterns, size_t offset, bool backward,
                   TakenRows &taken) const;
    void indexBlock(CompiledBlock &block) const;
    // Settles which blocks apply, after the rules, the voice language or the profiles changed.
    void settleBlocks();
    // Whether phoneme id is in the symbol class, from the table made at load.
    bool classHas(int32_t classIndex, int32_t id) const {
        int64_t at = int64_t(id) - MARK_LOWEST;
        return at >= 0 && at < idSpan_ && classMembers_[size_t(classIndex) * idSpan_ + at];
    }

    int addWord(LngstItem *item);
    void runRules(bool final);
    void releaseWords();
    void writeBack(LngstItem *item, RewriteWord &word);
    void clearWindow();
    // The word at place leaves the window, kept for a later one.
    void retireWord(int place);
    void rewriteWord(int place);
    // Rewrites group text with every applying block; true when it changed.
    bool rewriteGroup(int place, std::string &text);
    // Rewrites the word's ids; true when a rule applied, out then getting the new text.
    bool applyRules(int place, const CompiledBlock &block, std::string &out);
    bool matchRule(int place, int64_t position, const RewriteRule &rule, int64_t &length) const;
    // Matches pattern from (place, index), rightwards or, backward, leftwards; on success the
    // position moves past the match.
    bool matchPattern(const RewritePattern *pattern, bool backward, int &place,
                      int64_t &index) const;
    bool matchLiteralForward(const char *text, size_t length, int &place, int64_t &index) const;
    bool matchLiteralBackward(const char *text, size_t length, int &place, int64_t &index) const;
    bool checkRulePattern(const RewritePattern *pattern, int depth, int line);
    // The first sequence of text's group into ids; false when it has none.
    bool firstSequence(TranscriptionParser &parser, const char *text, size_t length,
                       std::vector<int32_t> &ids);
    // The same into the word's ids, unless they already hold the text's; into its parser too
    // withGraph or when the text holds alternatives.
    bool firstSequence(RewriteWord &word, const char *text, size_t length, bool withGraph = false);
    std::string symbolsOf(const std::vector<int32_t> &ids) const;

    struct SequenceSink;
    struct AlternativeRun;
    // The enumerations' visits: the first sequence kept, and each alternative rewritten.
    int storeSequence(std::span<const int32_t> sequence, SequenceSink &sink);
    int rewriteAlternative(std::span<const int32_t> sequence, AlternativeRun &run);

    std::vector<CompiledReplacement> replacements_;
    std::vector<CompiledBlock> blocks_;
    const char *const *classes_ = nullptr;
    size_t classCount_ = 0;
    int64_t idSpan_ = 0;                    // ids from MARK_LOWEST to the alphabet's last
    std::vector<uint8_t> classMembers_;     // classCount_ rows of idSpan_ bytes
    std::vector<size_t> filterColumns_;     // applyRules' work space
    std::string groupText_, rewrittenText_; // rewriteWord's
    // rewriteGroup's over alternatives: the rewritten graph, each sequence's text and the
    // enumeration's buffer; firstSequence's buffer.
    TranscriptionParser freshParser_;
    std::string alternativeText_;
    std::vector<int32_t> alternativeBuffer_, sequenceBuffer_;
    LanguageTag voiceLanguage_;
    bool hasVoiceLanguage_ = false;
    std::vector<std::string> profiles_;
    int trace_ = 0;
    int multitrans_ = 0;
    LngstItem *items_[WINDOW] = {};
    std::unique_ptr<RewriteWord> words_[WINDOW];
    std::vector<std::unique_ptr<RewriteWord>> spareWords_;
    int first_ = WINDOW;
    bool final_ = false;
    bool stgPending_ = false;
    bool warnedLength_ = false;
    MemberSequenceVisitor<RewriteModule, SequenceSink> storeVisitor_;
    MemberSequenceVisitor<RewriteModule, AlternativeRun> alternativeVisitor_;
};

} // namespace tessivane
