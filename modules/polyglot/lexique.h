#pragma once
// The lexique: the language-independent base of every language's lexical analysis. Words wait
// in a window of three; each gets its transcriptions, tags and lemmas from what it carries, the
// number reader, the lexicon, or the language's tagging and letter-to-sound scanners.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/language.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexicon_store.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/slot_memo.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

struct Charset;
class ReadingList;
class SayAsItem;
class LngstItem;
// Rule tables of the diacritic, cut and morphology engines; a language returns its own.
struct DiacrRule;
struct CutRule;

// Origin codes of a word's pronType, tagType and lemmaType.
enum LexiqueOrigin : int {
    LEX_ORIGIN_NONE = -1,
    LEX_ORIGIN_LEXICON = 0,
    LEX_ORIGIN_GUESSED = 1,
    LEX_ORIGIN_MORPHOLOGY = 4,
};

enum LexiqueWordKind : int { LEXWORD_WORD = 1, LEXWORD_PUNCT = 2, LEXWORD_BRACKET = 3 };

// One word of the window; a word cut or read into several words grows a chain of parts.
// Empty tags, transcriptions and lemmas are absent.
struct LexiqueWord {
    std::string text;
    std::string folded;
    std::string inputText;
    int caseClass = 2;
    int kind = LEXWORD_WORD;
    std::string tags;
    bool sameAsPrevious = false;
    std::string transcriptions;
    std::string lemmas;
    int tokenKinds = 0;
    int pronType = LEX_ORIGIN_NONE;
    int tagType = LEX_ORIGIN_NONE;
    int lemmaType = LEX_ORIGIN_NONE;
    const SayAsItem *sayAs = nullptr;
    std::unique_ptr<LexiqueWord> nextPart;
    LexiqueWord *previousPart = nullptr;
};

class LexiqueModule : public ProcessingModule {
public:
    static constexpr int WINDOW = 3;
    // A word read as more words than this (a long digit string) leaves in pieces of at most this
    // many words, each closed by a sentence end, so that the sentence windows of the modules
    // after the lexique hold a bounded number of words whatever the length of a number.
    static constexpr int READING_PIECE_WORDS = 32;
    // Tag lists whose alternatives a lemma mask can tell apart.
    static constexpr int TAG_FILTER_SIZE = 64;

    LexiqueModule(const Reporter *owner, LanguageCode language, int encoding,
                  const Charset *charset, const LexiconCodings *codings);
    // A language's lexique from its record: the slots below serve its stamps, tables, scanners
    // and functions.
    LexiqueModule(const Reporter *owner, const LanguageRecord &language,
                  const LexiconCodings *codings);
    ~LexiqueModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // The language slots. Stamps are 24-character date texts compared with the lexicon header.
    virtual const char *cutRulesStamp();
    virtual const CutRule *cutRules();
    virtual const char *diacrRulesStamp();
    virtual const DiacrRule *diacrRules();
    // Nonzero when it read the word into the list.
    virtual int readNumbers(ReadingList &list, const LexiqueWord &word, int country);
    virtual const char *morphRulesStamp();
    virtual const MorphRule *morphTable();
    virtual int runMorphScanner(const char *word, size_t length, LexResultList &results);
    virtual const char *morphTagPatterns();
    // 256 strings, the language's name of each byte.
    virtual const char *const *codeStrings();
    virtual const char *tagRulesStamp();
    // Writes the tags of the word of length bytes, which a newline and two NULs follow,
    // NUL-terminated in at most size bytes; returns their length.
    virtual size_t runTagScanner(const char *word, size_t length, char *out, size_t size);
    virtual const char *punctuationTag(const char *text, size_t length);
    virtual const char *transRulesStamp();
    // Writes the phoneme string (NUL-terminated, at most size bytes with it) of the word, which
    // is framed by 0x02 and 0x03; rules, when given, receives the 1-based rule of each input
    // byte. Returns the output length.
    virtual size_t runTransScanner(const char *word, size_t length, char *out, size_t size,
                                   int *rules, const char *tags);
    virtual int transRuleLength(int rule);
    virtual const char *pronounceTestRevision();
    virtual int isPronounceable(const char *transcription, size_t length, const char *tags);
    virtual int hasVowelLetter(const char *text, size_t length, const char *tags);
    // The key a cut rule's piece (bytes from to to of the word) is looked up under when the
    // lexicon lacks its own text: a spelling the writing contracts. False for none.
    virtual bool cutPieceKey(const std::string &word, size_t from, size_t to, std::string &key);
    // The tags and transcriptions a cut rule's group piece (bytes from to to of the word) that
    // the lexicon lacks takes from the language's own rules; false (the rule fails) for none.
    virtual bool guessCutPiece(const std::string &word, size_t from, size_t to,
                               LexiconEntry &entry);

    // The lexicon's entry under the key as stored (no forms resolved); false for none.
    bool lookupKey(const char *key, size_t length, LexiconEntry &entry);

    // Word records.
    void newWord(const char *text, const char *inputText, int caseClass, const char *tags,
                 const char *transcriptions, const char *lemmas, int tokenKinds,
                 const SayAsItem *sayAs, LexiqueWord &word);
    // A new empty part linked after the word (before it is not offered: the window holds the
    // chain's head).
    LexiqueWord &newPart(LexiqueWord &word);
    void setText(const char *text, size_t length, int kind, LexiqueWord &word);
    // Cuts the first length bytes of the word into a new part before it: the word keeps them
    // and the rest moves to a new part after it.
    LexiqueWord &splitWordAt(LexiqueWord &word, size_t length);
    // 1 to 4 from the letters' case, recomputed only from 2 and 3.
    int caseClass(const std::string &text, int current) const;
    // The token kinds with their case kind (_LC_, _UC_, _IC_ or _MC_) recomputed for text; only
    // kinds holding _IC_ or _MC_ are recomputed.
    int caseKind(const std::string &text, int tokenKinds) const;
    // The lower-case copy; throws 5 when a character's lower case has another length.
    std::string fold(const char *text, size_t length) const;
    void foldInto(const char *text, size_t length, std::string &out) const;

    // Entry completion and guessing.
    // Completes an entry with the analyses of the accented forms it lists (key of case class
    // and token kinds as found).
    void resolveForms(LexiconEntry &entry, const char *key, size_t length, int caseClass,
                      int tokenKinds);
    // Gives count words (one key of length bytes) their analyses from the entry.
    void fillFromEntry(const LexiconEntry &entry, const char *key, size_t length,
                       LexiqueWord *const *words, int count);
    void setAlternatives(const char *transcriptions, const char *tags, const char *lemmas,
                         LexiqueWord &word);
    std::string guessTags(const char *text, size_t length);
    std::string transcribe(const char *text, size_t length, const char *tagGroup);
    // The letter-to-sound rules' reading of one piece, framed as a word, as the rules give it
    // (no spelling, no pronounceability test); empty when the piece is too long to read.
    std::string readByRules(const char *text, size_t length, const char *tagGroup);
    // Empty when some group cannot be transcribed; guessed tags are rewritten to align.
    std::string guessTranscriptions(const char *text, size_t length, const char *tags,
                                    std::string *guessedTags);
    std::string markOrigin(const std::string &tags, int languageCode, bool force) const;
    std::string expandCodes(const char *text, size_t length);

    // Word look-up.
    // 1 when the word, or one of its hyphen- or apostrophe-separated runs of segments, was
    // found in the lexicon; a hyphenated word is split into the runs the lexicon knows.
    int lookupWord(LexiqueWord &word);
    // Splits off the suffixes from a hyphen on that the lexicon knows; 1 when some were and the
    // rest of the word is known too.
    int splitAtHyphens(LexiqueWord &word);
    // 1 when a cut rule cut or identified the word (a word with tags or transcriptions is not).
    int applyCutRules(LexiqueWord &word);
    // Morphology. checkMorphology analyses a word that has a vowel letter.
    int checkMorphology(LexiqueWord &word, int depth);
    int analyseMorphology(LexiqueWord &word, int depth, size_t head, size_t tail);
    // The analysis of a word at the top of its recursion, answered from the memo of barren
    // words when it is there, remembered when it turns out barren.
    int rememberMorphology(LexiqueWord &word, int depth);
    // Forgets the words found barren (the lexicon is opened anew).
    void forgetBarrenWords();
    // The word's lemmas; text itself when every tag alternative is its own lemma; null for none.
    const char *runMorphology(const char *text, size_t length, const char *tags);
    // W's tags from a candidate's tags through a record's conditions; throws 5 past 64.
    std::string filterTags(const std::string &tags, const MorphRule &record);
    // W's transcription for a transcription group of the candidate V: the lexicon's phonemes
    // where V and W share letter-to-sound rules, W's own where they differ; empty when the group
    // does not begin and end as V's own reading does.
    std::string alignTranscription(const std::string &v, const std::string &w,
                                   const std::string &group);
    // Candidates one word's analysis may try, recursion included.
    static constexpr int MORPH_WORK_LIMIT = 200;
    // Words the morphology scanner takes at most.
    static constexpr size_t MORPH_WORD_MAX = 254;

    // Narrows the one tag group a word came with to the tags its own analysis agrees with.
    void prepareWord(LexiqueWord &word);
    // The number of window words from slot analysed as one lexicon key (1 to 3), 0 when
    // nothing applied, -1 when the cut rules or a hyphen split analysed the first word.
    int lookupMultiWord(int slot, int pending);
    // The same over any words in order.
    int lookupWords(LexiqueWord *const *words, int count);
    // The reading's words as parts of the word, each looked up; 1 when one was found.
    int lookupReading(const ReadingList &list, LexiqueWord &word);

    const LexiqueWord *windowWord(int i) const { return words_[(start_ + i) % WINDOW].get(); }
    int wordsAdded() const { return added_; }
    int wordsAnalysed() const { return analysed_; }
    bool verbose() const { return verbose_ != 0; }
    const TagSet &tags() const { return tagSet; }

protected:
    const LanguageCode language_;
    const int encoding_;
    const Charset *const charset_;
    const LexiconCodings *const codings_;
    PhonemeAlphabet alphabet;
    TagSet tagSet;
    const LanguageRecord *record_ = nullptr; // null: the slots are the subclass's
    // Whether MORPH_WORK_LIMIT counts the word's own candidates too, or only those of the
    // recursion: a language whose endings carry long record lists (an infinitive ending's
    // hundreds) bounds the first level by its scanner's rules.
    bool limitFirstLevel_ = true;
    // Whether MORPH_WORK_LIMIT counts a candidate that the lexicon does not hold and that is not
    // analysed further, or only those that are found or recursed into: with the latter, a word
    // whose prefixes leave several stems (tra-, tran-, tras-, trans-) is not cut short by the
    // endings its stems propose, and the limit still bounds the recursion.
    bool limitCountsMisses_ = true;
    // Whether init builds the lexicon's key filter, which the morphology then consults before
    // it sorts and looks up its candidates: worth its start-up for a language whose words each
    // propose hundreds of candidates, few of them in the lexicon. Without it, the store builds
    // the filter for its look-ups alone once they outnumber its keys.
    bool filterLexiconKeys_ = false;
    // Whether a word whose morphology found nothing is remembered and answered at once when met
    // again (a language whose every unknown word proposes dozens of candidates).
    bool rememberBarrenWords_ = false;
    // Whether the letter-to-sound reading and the guessed tags of a word are remembered and
    // answered at once when the word (with the same tag group) is met again: a language whose
    // running text repeats its words, each read by its scanners. Never while tracing, so that
    // the scanners' traces are said each time.
    bool rememberReadings_ = false;

private:
    int addWord(LngstItem *item);
    void analyseWindow(bool flushAll);
    void completePart(LexiqueWord &part, bool found, bool multiWord);
    void emitWords();
    void emitWord(LngstItem *item, LexiqueWord &word);
    std::unique_ptr<LngstItem> newBracketItem(const char *text, int tokenKinds);
    std::unique_ptr<Item> newWordItem(const LngstItem &item, const LexiqueWord &part);
    void updateWordItem(LngstItem &item, const LexiqueWord &part);
    void warnTagFilter(const char *tags);
    // Lemma groups masked over the entry's tag alternatives, masked over the word's instead.
    std::string remapLemmas(const char *lemmas, const char *entryTags,
                            const std::string &wordTags) const;
    void clearWindow();
    static const char *orNullTags(const LexiqueWord &word);
    // Runs the morphology scanner over the word and sorts its results; false for a word too
    // long for its buffer (refused with a warning).
    bool scanMorphology(const std::string &word, LexResultList &list, bool sorted = true);
    struct MorphAnalysis;
    void analyseCandidate(LexiqueWord &word, const LexResult &result, const std::string &v,
                          std::string vTags, std::string vTranscriptions, std::string vLemmas,
                          MorphAnalysis &analysis);
    std::string deriveTags(const std::string &tags, const MorphRule &record,
                           std::vector<uint64_t> *producedBy, std::vector<int> *groupOf);
    // The analysis of a word alone: diacritic rules, morphology, numbers, compounds.
    bool analyseAlone(LexiqueWord &word);
    // The warning that the morphology's work limit stopped the word's analysis.
    void warnWorkLimit(const LexiqueWord &word);
    // Fills a word from entry_ with the lexicon's origin codes.
    void takeEntry(LexiqueWord &word);

    // The scanners' answers for words already read (rememberReadings_), by a key of the word's
    // spelling and the tag group read with (SlotMemo's slots); emptied at init.
    static constexpr size_t READING_WORD_MAX = 64; // longer words are read each time
    using ReadingMemo = SlotMemo<std::string, 2048>;
    // The answer memo keeps for text read with tags (null for none), else read() kept and
    // returned.
    template <class Read>
    std::string rememberedReading(ReadingMemo &memo, const char *text, size_t length,
                                  const char *tags, Read read);
    std::string readTranscription(const char *text, size_t length, const char *tagGroup);
    // runMorphology once the tag list is known not to be its every alternative's lemma.
    const char *scanLemmas(const char *text, size_t length, const char *tags);
    std::string scanTags(const char *text, size_t length);

    // The literal run each cut rule of cutRuleTable_ needs (index into cutRuns_, -1 for none),
    // found once per table, so that a word lacking it skips the rule without a match.
    const CutRule *cutRuleTable_ = nullptr;
    std::vector<int> cutRuleRun_;
    std::vector<std::string> cutRuns_;

    std::vector<std::unique_ptr<SayAsItem>> sayAsList_; // null entries end a span
    std::unique_ptr<LexiconStore> store_;
    LngstItem *items_[WINDOW] = {};
    std::unique_ptr<LexiqueWord> words_[WINDOW];
    std::vector<std::unique_ptr<LexiqueWord>> spare_; // emitted records, reused
    int start_ = 0;
    int added_ = 0;
    int analysed_ = 0;
    int accentuation_ = 0;
    int configuredAccentuation_ = 0; // the parameter, read once at init
    int bracketDepth_ = 0;
    bool flushAll_ = false;
    bool emptyKey_ = false;
    int subLanguage_ = 0;
    int verbose_ = 0;
    int recursiveMorphology_ = 0;
    int countryCode_ = 0;
    LexiconEntry entry_;
    std::string morphLemma_;
    LexResultList lemmaList_; // scanLemmas' results, reused
    // What scanLemmas reads of a tag list: its alternatives (at most 64), those the lemma
    // patterns match (bit i for the i-th from the end) and all of them, and the alternatives
    // each condition text of the records matches, by the text (records share their texts).
    struct LemmaTagList {
        std::vector<std::string> alternatives;
        uint64_t lemmas = 0, all = 0;
        std::vector<std::pair<const char *, uint64_t>> matches;
    };
    // The tag list's reading; warns when the list has more alternatives than a mask holds.
    LemmaTagList readLemmaTags(const char *tags);
    const char *scanLemmas(const char *text, size_t length, LemmaTagList &tagList);
    LemmaTagList lemmaTags_; // scanLemmas' own, for a list of too many alternatives
    // The tag lists runMorphology met (of at most 64 alternatives), by the list: the same few
    // come again and again. Forgotten all at once when full, and at init.
    static constexpr size_t SELF_LEMMA_LISTS_MAX = 1024;
    std::unordered_map<std::string, LemmaTagList> selfLemmaLists_;
    std::string lemmaKey_; // reused
    int morphWork_ = 0;
    int morphLevel_ = 0;
    std::vector<std::unique_ptr<LexResultList>> morphLists_; // by level of recursion
    MorphMemo morphMemo_;
    ReadingMemo readingMemo_, tagMemo_;
    std::string readingKey_; // reused
    // The last word the key filter found no candidate for, and whether one was looked up: a
    // word is often analysed twice in a row, alone and again when it is completed.
    std::string barrenWord_;
    bool barrenLookedUp_ = false;
    std::string missedKey_; // the single-word key the last look-up did not find
};

} // namespace tessivane
