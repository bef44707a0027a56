#pragma once
// French prosodic phrasing: the words of a stretch wait with the syntactic groups the chunker
// marked; the French group and word rules give the group ends and some words a melodic break
// code and a pause, and the words leave with an SGM MEL and a SIL after those that got them.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

struct Charset;
class LngstItem;
class SgmItem;

struct PhrasingWord {
    std::string tag;
    std::string text; // the word, else the punctuation, else empty; parts joined by a blank
    int hasInputText = 0;
    std::vector<int32_t> phonemes; // of the first transcription alternative
    int32_t syllables = 0;         // vowels among phonemes
    int endOfSentence = 2;         // 0 "yes", 1 "maybe", 2 otherwise
    int16_t breakLevel = -1;       // -1 none yet, -2 no break allowed, else the MEL value
    int breakFixed = 0;            // the level came from an incoming MEL
    int16_t pause = 0;             // a pause code until convertFrPauses, then milliseconds
    int pauseFixed = 0;            // the pause came from an incoming SIL or MEL
};

struct SyntaxGroup {
    int16_t id = -1; // the STG value that closed it; 0 the trailing group; -1 the free record
    int32_t lastWord = -1;
    int32_t melCode = -1;
    int32_t pauseCode = 0;
    int32_t flags = 0; // 1 joined with the next; 2, 4 group rules; 8 ends at a strong break
};

enum : int32_t {
    FR_GROUP_JOINED = 1,
    FR_GROUP_LEVEL2 = 2,
    FR_GROUP_LEVEL4 = 4,
    FR_GROUP_STRONG_END = 8
};

// The pause codes 0 to 14 in milliseconds; code 90 is said as code 0.
constexpr int FR_PAUSE_CODES = 15;
extern const int16_t frPauseDurations[FR_PAUSE_CODES];
int16_t frPauseDuration(int code);

// The literal tag and word lists the phrasing rules test, kept by their address: a tag list
// compiled against the tag set, a word list as the set of its words lower-cased.
// The first bytes of the bodies of a tag list's "/" alternatives before any ";": tags whose
// bodies begin with different bytes, neither the wildcard, never match. Open when a body is
// empty or begins with the wildcard.
struct FrTagFirsts {
    std::bitset<256> bytes;
    bool open = false;
};
struct FrCompiledList {
    CompiledTags compiled;
    FrTagFirsts firsts;
};
// A word list's words lower-cased, and their first characters (sorted), which a word must
// begin with to be one of them; open when the list holds an empty word.
struct FrFoldedList {
    std::unordered_set<std::u32string> words;
    std::vector<uint32_t> firsts;
    bool open = false;
};
struct FrPhrasingLists {
    std::unordered_map<const char *, FrCompiledList> tags;
    std::unordered_map<const char *, FrFoldedList> words;
    // The words' tags compiled, by their text: few tag texts recur over and over. Emptied
    // between runs of the rules when it holds more than MAX_WORD_TAGS.
    std::unordered_map<std::string, CompiledTags> wordTags;
    static constexpr size_t MAX_WORD_TAGS = 4096;
};

// What the phrasing rules read besides the words and groups.
struct FrPhrasingContext {
    const TagSet *tags;
    const PhonemeAlphabet *alphabet;
    const Charset *charset;
    const Reporter *reporter; // for the unrecognised group warning
    // The lists compiled so far, for the tag set and charset above; none to test the texts.
    FrPhrasingLists *lists = nullptr;
};

// Syllable counts over the words; a range whose end is below its start counts 0.
int32_t frSumSyllables(const std::vector<PhrasingWord> &words, int from, int to);
int32_t frGroupSyllables(const std::vector<PhrasingWord> &words,
                         const std::vector<SyntaxGroup> &groups, int g);
int32_t frFollowingSyllables(const std::vector<PhrasingWord> &words,
                             const std::vector<SyntaxGroup> &groups, int g, int count);
int frWeakestGroup(const std::vector<SyntaxGroup> &groups, int from, int to);
void frSplitBreathGroups(const std::vector<PhrasingWord> &words, std::vector<SyntaxGroup> &groups,
                         int count);
// Codes to milliseconds over words 0 to count - 1.
void convertFrPauses(std::vector<PhrasingWord> &words, int count);
// The French group and word rules over groups 0 to count - 1 (count at least 1); ends with
// convertFrPauses.
void applyFrPhrasingRules(const FrPhrasingContext &context, std::vector<PhrasingWord> &words,
                          std::vector<SyntaxGroup> &groups, int count);
// The sentence flags of the stretch's end.
int frClassifySentenceEnd(const FrPhrasingContext &context, const std::vector<PhrasingWord> &words,
                          int n);

class FrPromotModule : public ProcessingModule {
public:
    // A stretch without punctuation or sentence end is closed, as a comma would close it, at
    // the first word after it reaches this many syllables or words, so that its table and the
    // items it holds stay bounded.
    static constexpr int32_t MAX_STRETCH_SYLLABLES = 256;
    static constexpr int MAX_STRETCH_WORDS = 256;

    explicit FrPromotModule(const Reporter *owner);
    // With another tag tree in place of the French one (tests).
    FrPromotModule(const Reporter *owner, const TagNode *tagTree);
    ~FrPromotModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

private:
    int readPauseLevel();
    int addWord(LngstItem *item);
    bool stretchIsFull() const;
    void compactWords();
    int addSyntaxMarker(const SgmItem &sgm);
    void closeGroups(int forced);
    void releaseWords();
    void growGroups();
    void setFree(int index, int32_t lastWord);
    void purgeState();
    bool isPunctuation(const PhrasingWord &word) const;

    PhonemeAlphabet phonemeAlphabet;
    TagSet tagSet;
    FrPhrasingLists phrasingLists;
    const Charset *const charset;
    const int encodingId;
    int pauseLevel = 0;
    std::vector<SyntaxGroup> groups;
    int groupCount = 0;
    std::vector<LngstItem *> wordItems;
    std::vector<PhrasingWord> words;
    int firstPending = 0;
    int wordCount = 0;
    int bracketStart = -1;
    int lastMelIndex = -1;
    int closed = 0;
    uint32_t bracketKinds = 0;
    int bracketDepth = 0;
    int breakPending = 0;
    LngstItem *pendingItem = nullptr;
};

ProcessingModule *createFrPromotModule(const Reporter *owner);

} // namespace tessivane
