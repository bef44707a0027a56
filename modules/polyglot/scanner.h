#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tessivane {

class Reporter;
class TagSet;
class TextBuffer;
struct Charset;
struct CutterToken;
struct LexResultList;

// The extra data each kind of generated scanner works on. The reporting module is the field
// the fatal-error hook reports through.
struct CutScannerContext {
    Reporter *module;
    CutterToken *ring; // 128 entries
    int count;         // tokens stored
    int writeIndex;
    const void *sayAs; // the SAY_AS in force, or null
    const Charset *charset;
};

struct MorphScannerContext {
    LexResultList *results; // its first field is the reporting module
};

struct TagScannerContext {
    int verbose;
    Reporter *module;
    int group; // current rule group
};

struct TransScannerContext {
    const TagSet *tagSet;
    Reporter *module;
    const char *tags; // tag text of the word
    int origin;
    int verbose;
};

struct TransliterationScannerContext {
    Reporter *module;
    int pass;
    int changed;
    TextBuffer *input;
    TextBuffer *output;
};

struct QuestionScannerContext {
    Reporter *module;
    int question;
};

// A cut action that stops at 126 tokens leaves its match unconsumed (yyless(0)) and puts back
// the byte flex overwrote in place (*yytext = yyg->yy_hold_char), so that the driver can move
// the intact rest of the window to its front.
// Tokens a cut scanner stores per run, so that the ring of 128 never overflows.
constexpr int CUT_TOKENS_PER_RUN = 126;
constexpr int CUT_RING_SIZE = 128;
// Longest input (terminators included) a scanner is handed: a scanner that uses REJECT keeps
// one state per input byte in a buffer of this size.
constexpr size_t SCANNER_MAX_INPUT = 16384;

// Allocation hooks of every scanner: memory exhaustion throws 4 (realloc frees the old block).
void *scannerAlloc(size_t size);
void *scannerRealloc(void *block, size_t size);
void scannerFree(void *block);
// A REJECT scanner's state stack: the block this thread keeps between scans (grown when too
// small), or one from the heap while the kept block is in use, so that a scan per word does not
// allocate its stack per word. scannerFreeKept gives the kept block back and frees any other.
void *scannerAllocKept(size_t size);
void scannerFreeKept(void *block);
// Reports msg as an error through module (standard error without one) and throws 5.
[[noreturn]] void scannerFatalError(const Reporter *module, const char *msg);

// The trace line of a generated tagging scanner's rule, written from the scanner's action when
// its context asks for traces: the rule file's name (a string literal) and the rule's line.
#define TAG_RULE_TRACE(ruleFile, line)                                                             \
    do {                                                                                           \
        if (yyextra->verbose && yyextra->module)                                                   \
            yyextra->module->traceMessage(true, ruleFile " (%d): rule applied", line);             \
    } while (0)

// 1 when a scanner may be handed buffer in place: it ends in two NULs.
int scannerBufferValid(const char *buffer, size_t size);
// Whether a word of length bytes plus extra terminating bytes fits a scanner; warns when not.
bool scannerInputFits(const Reporter *module, size_t length, size_t extra);

// A language's origin marker, such as "eng", and its number.
struct OriginCode {
    const char *marker; // three letters
    int number;
};
// The origin of a word from its tag text: a "_" followed by a marker of codes (ended by a null
// marker) that ends the first ";" group; else none.
int readOriginMarker(const char *tags, size_t length, const OriginCode *codes, int none);

// Records the rule of a letter-to-sound match for each input byte: rule on the first byte of
// the match, 0 on the others.
void recordRulePerByte(int *perByte, size_t start, size_t length, int rule);

// One condition of a tag-rule group: a pattern test, possibly negated.
struct TagGuard {
    uint8_t test;
    uint8_t negated;
};

struct TagRuleList {
    size_t length;
    const char *text;
};

// A group's conditions in a language's tables: count consecutive guards from first.
struct TagConditionRun {
    uint8_t count;
    uint8_t first;
};

// Where an exclusion's letters keep a word out of a tag group.
enum TagExclusionKind : uint8_t {
    TAG_EXCLUDE_ENDING,
    TAG_EXCLUDE_START,
    TAG_EXCLUDE_ANYWHERE,
};

// A pattern that keeps a word out of a group, matched without regard to ASCII case.
struct TagExclusion {
    int32_t group; // -1 ends the table
    TagExclusionKind kind;
    const char *letters;
    size_t length;
};

// Whether the exclusion keeps the word of n bytes out of its group.
bool tagExcluded(const TagExclusion &exclusion, const char *word, size_t n);

// The groups of a language's tagging rules. Group g's guard is guards[g] with guardCounts[g]
// conditions; successors[g] names the group after which examination resumes when g fired.
struct TagRuleTable {
    int groupCount;
    const TagGuard *const *guards;
    const int *guardCounts;
    const int *successors;
    const TagRuleList *lists; // indexed by rule index - 1
    int listCount;
    const uint8_t *const *programs; // the pattern tests
    int testCount;
};

// Results of the pattern tests for one word, each computed at most once.
class TagGuardCache {
public:
    explicit TagGuardCache(int tests) : results(tests, 2) {}
    bool holds(const TagRuleTable &table, int group, const char *subject);

private:
    std::vector<int8_t> results; // 2: not yet computed
};

// Runs the groups whose guard holds, each by one call of lex (returning 0 or a 1-based rule
// index), and collects the tag lists into result. Returns the number of rules that fired;
// throws 4 when result cannot grow.
int collectTagRules(const TagRuleTable &table, const TagSet &tags, const char *subject,
                    const std::function<int(int group)> &lex, TextBuffer &result);

} // namespace tessivane
