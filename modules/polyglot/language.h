#pragma once
// A language's record: one constant description of what the polyglot bases need to run it (its
// code, encoding, tag tree, build stamps, rule tables and scanners) and pointers to the few
// functions that are its own. LexiqueModule and DisambigModule implement their language slots
// from it; a language overrides a slot only where it behaves differently.
#include <cstddef>
#include <cstdint>
#include <span>

#include "modules/polyglot/scanner.h"

namespace tessivane {

class LexiqueModule;
class PhonemeAlphabet;
class ReadingList;
class TagSet;
class TextBuffer;
struct ConditionTest;
struct CutRule;
struct DiacrRule;
struct DisambigAction;
struct ExecEntry;
struct LexResultList;
struct LexiqueWord;
struct MorphRule;
struct SubRuleRef;
struct TagNode;
struct TransRuleOutputs;

// How far a disambiguation pass looks ahead and how far it lags behind the newest word.
struct PassInfo {
    int32_t reach;
    int32_t lag;
};

// Rules of one disambiguation question that answer yes and no.
struct QuestionRuleCount {
    int32_t yes;
    int32_t no;
};

// A language's compiled disambiguation rules.
struct DisambigTables {
    const char *stamp;
    std::span<const int32_t> kindMasks; // ends with 0
    std::span<const SubRuleRef> subRuleRefs;
    std::span<const char *const> testStrings; // entry 0 null
    std::span<const ConditionTest> conditions;
    std::span<const DisambigAction> actions;
    std::span<const int32_t> passHeads;
    std::span<const ExecEntry> execEntries;
    std::span<const QuestionRuleCount> questionRules;
};

// The build stamps the lexicon header and the rule sources are checked against.
struct LanguageStamps {
    const char *cutRules;
    const char *diacrRules;
    const char *morphRules;
    const char *tagRules;
    const char *transRules;
    const char *pronounceTest;
};

struct LanguageRecord {
    int code;     // the language code, such as 33
    int encoding; // the text encoding id of its words
    const TagNode *tagTree;
    LanguageStamps stamps;

    // The lexique.
    const CutRule *cutRules;     // ended by a record of index -1
    const DiacrRule *diacrRules; // ended by a record of index -1
    const MorphRule *morphRules;
    size_t morphWordMax; // longest word the morphology scanner is handed
    const char *morphTagPatterns;
    const char *punctuationTag;
    const char *const *codeStrings; // 256, the name of each byte in a transcription
    const OriginCode *origins;      // ended by a null marker
    int noOrigin;                   // the origin number of a word without a marker
    const TransRuleOutputs *transRules;
    // The scanners, through their kind's driver (a null scanner analyses nothing).
    int (*morphScanner)(char *word, size_t length, LexResultList *list);
    int (*tagScanner)(char *word, size_t length, TagScannerContext &context, const TagSet *tags,
                      TextBuffer &out);
    bool (*transScanner)(char *word, size_t length, TransScannerContext &context,
                         const TransRuleOutputs &rules, TextBuffer &out, int *perByte);
    // The language's own functions (null: no number reader, every transcription pronounceable,
    // a vowel letter is one of the letter-to-sound rules' vowels).
    int (*readNumbers)(LexiqueModule &module, ReadingList &list, const LexiqueWord &word,
                       int country);
    int (*isPronounceable)(const PhonemeAlphabet &alphabet, const TagSet &tags,
                           const char *transcription, size_t length, const char *wordTags);
    int (*hasVowelLetter)(const char *text, size_t length, const char *wordTags,
                          const TagSet &tags);

    // The disambiguation.
    const DisambigTables *disambig;
    PassInfo passInfo;
    int questionCount;
    bool (*questionScanner)(char *buffer, size_t size, QuestionScannerContext &context,
                            uint8_t *answers, int questions);
};

// Answers the questions whose byte in answers (questionCount of them) is not 0 about the word of
// length bytes through the language's question scanner: 1 when the word belongs to the
// question's vocabulary, else 0. A word too long to scan is answered no throughout (with a
// warning); a copy that cannot be allocated throws 4.
void answerWordQuestions(const LanguageRecord &language, const char *text, size_t length,
                         uint8_t *answers, Reporter *reporter);

// A table of language records, each code at most once.
using LanguageTable = std::span<const LanguageRecord *const>;

// The languages built into the library: the table is generated from the languages the build
// declares with a record, so that no language edits a shared table to add itself.
LanguageTable libraryLanguages();

// The record of the language of code in table; null when the table holds none.
const LanguageRecord *findLanguageRecord(LanguageTable table, int32_t code);

} // namespace tessivane
