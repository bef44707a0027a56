#pragma once
// The drivers of the generated scanners, one per scanner kind: each creates the scanner over its
// context, hands it the caller's buffer in place (refused unless it ends in two NULs), lexes as
// the kind requires and destroys it. A language names its scanners with TESSIVANE_SCANNER and
// calls the driver of their kind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"

struct yy_buffer_state;

// TESSIVANE_SCANNER(prefix, Extra) declares the reentrant interface flex generates under prefix
// (whose extra data is of type Extra, fully qualified) and makes tessivane::prefix_traits, the
// traits type the drivers take. Used at global scope, where flex puts the scanner's functions.
// prefix_rewind, which only the tag and question scanners define, puts the scanner back at its
// buffer's first byte with the beginning-of-line state given.
#define TESSIVANE_SCANNER(prefix, Extra)                                                           \
    int prefix##_lex_init_extra(Extra extra, void **scanner);                                      \
    int prefix##_lex_destroy(void *scanner);                                                       \
    yy_buffer_state *prefix##__scan_buffer(char *base, size_t size, void *scanner);                \
    void prefix##__delete_buffer(yy_buffer_state *buffer, void *scanner);                          \
    int prefix##_lex(void *scanner);                                                               \
    char *prefix##_get_text(void *scanner);                                                        \
    int prefix##_get_leng(void *scanner);                                                          \
    namespace tessivane {                                                                          \
    void prefix##_rewind(void *scanner, int bol);                                                  \
    struct prefix##_traits {                                                                       \
        using ExtraType = Extra;                                                                   \
        static constexpr const char *name = #prefix;                                               \
        static int init(Extra extra, void **scanner) {                                             \
            return ::prefix##_lex_init_extra(extra, scanner);                                      \
        }                                                                                          \
        static void destroy(void *scanner) { ::prefix##_lex_destroy(scanner); }                    \
        static yy_buffer_state *scan(char *base, size_t size, void *scanner) {                     \
            return ::prefix##__scan_buffer(base, size, scanner);                                   \
        }                                                                                          \
        static void release(yy_buffer_state *buffer, void *scanner) {                              \
            ::prefix##__delete_buffer(buffer, scanner);                                            \
        }                                                                                          \
        static int lex(void *scanner) { return ::prefix##_lex(scanner); }                          \
        static const char *text(void *scanner) { return ::prefix##_get_text(scanner); }            \
        static size_t length(void *scanner) {                                                      \
            return static_cast<size_t>(::prefix##_get_leng(scanner));                              \
        }                                                                                          \
        static void rewind(void *scanner, int bol) { prefix##_rewind(scanner, bol); }              \
    };                                                                                             \
    }

namespace tessivane {

// One scanner over one buffer: created over its extra data, destroyed with its buffer however
// the run ends (a hook's throw included).
template <class T> class ScannerRun {
public:
    explicit ScannerRun(typename T::ExtraType extra) {
        if (T::init(extra, &scanner) != 0)
            scanner = nullptr;
    }
    ~ScannerRun() {
        if (buffer)
            T::release(buffer, scanner);
        if (scanner)
            T::destroy(scanner);
    }
    ScannerRun(const ScannerRun &) = delete;
    ScannerRun &operator=(const ScannerRun &) = delete;

    bool created() const { return scanner != nullptr; }
    // Hands the scanner size bytes at base, the last two NULs; false when refused.
    bool scan(char *base, size_t size) {
        if (!scanner || !scannerBufferValid(base, size))
            return false;
        buffer = T::scan(base, size, scanner);
        return buffer != nullptr;
    }
    int lex() { return T::lex(scanner); }
    void rewind(bool bol) { T::rewind(scanner, bol ? 1 : 0); }
    const char *text() const { return T::text(scanner); }
    size_t length() const { return T::length(scanner); }

private:
    void *scanner = nullptr;
    yy_buffer_state *buffer = nullptr;
};

// Cuts the window (its text and two NULs, size counting them) in place; the rule actions store
// the tokens through extra. Returns the text where a full ring stopped the run, null when the
// run reached the end. A scanner that cannot be created throws 4.
template <class T>
const char *runCutScanner(typename T::ExtraType extra, char *window, size_t size,
                          const Reporter *module) {
    ScannerRun<T> run(extra);
    if (!run.created())
        fail(module, ERR_MEMORY, "%s: cannot create the scanner", T::name);
    if (!run.scan(window, size))
        fail(module, ERR_MEMORY, "%s: cannot set up the scanner buffer", T::name);
    return run.lex() ? run.text() : nullptr;
}

// Appends to the list every analysis the morphology rules find in the word of length bytes, which
// its buffer follows with a line feed and two NULs (scanned in place). 0 after a scan, or none for
// a buffer without its terminators; the init code when the scanner cannot be created.
template <class T> int runMorphScanner(char *word, size_t length, typename T::ExtraType list) {
    if (!word || word[length] != '\n')
        return 0;
    ScannerRun<T> run(list);
    if (!run.created())
        return ERR_MEMORY;
    if (!run.scan(word, length + 3))
        return 0;
    run.lex();
    return 0;
}

// runMorphScanner for a REJECT scanner, whose state stack holds one entry per byte of the
// longest match tried: a word that cannot fit it with its newline is refused with a warning
// before any scan (0, nothing appended). The signature of a language record's morphology slot.
template <class T> int runRejectMorphScanner(char *word, size_t length, LexResultList *list) {
    if (!list || !scannerInputFits(list->module, length, 1))
        return 0;
    return runMorphScanner<T>(word, length, list);
}

// The phoneme text of each letter-to-sound rule, by rule number.
struct TransRuleOutput {
    uint8_t length;
    const char *text;
};
struct TransRuleOutputs {
    int ruleCount;         // rules are numbered 1 to ruleCount
    const uint16_t *index; // index[r - 1]: the output of rule r
    const TransRuleOutput *outputs;
    size_t outputCount;
    const char *vowels; // the letters of {V} in the rules, in the language's charset

    // The output of rule (1 to ruleCount), null for any other number.
    const TransRuleOutput *of(int rule) const {
        if (rule < 1 || rule > ruleCount || index[rule - 1] >= outputCount)
            return nullptr;
        return &outputs[index[rule - 1]];
    }
};

// Transcribes the length bytes at word, followed by two NULs (scanned in place), appending the
// phoneme text of each rule that fires to out. perByte (length entries, or null) receives the
// rule of the match begun at each byte, 0 on the others. false, out untouched, when the word is
// too long for the scanner's state stack (with a warning) or the buffer is refused.
template <class T>
bool runTransScanner(char *word, size_t length, TransScannerContext &context,
                     const TransRuleOutputs &rules, TextBuffer &out, int *perByte) {
    if (!word || !scannerInputFits(context.module, length, 2))
        return false;
    ScannerRun<T> run(&context);
    if (!run.created() || !run.scan(word, length + 2))
        return false;
    size_t position = 0;
    while (int rule = run.lex()) {
        const TransRuleOutput *output = rules.of(rule);
        if (!output)
            continue;
        size_t matched = run.length();
        if (perByte && position + matched <= length)
            recordRulePerByte(perByte, position, matched, rule);
        position += matched;
        if (output->length)
            out.append(output->text, output->length);
    }
    return true;
}

// runTransScanner for callers that take the text as an owned C string (freed with delete[];
// freed here when outText is null) with its length, and the rules per byte as 16-bit entries.
// The buffer is made with room for twice the word (no text at all for an empty buffer).
// Nothing is written when the scan is refused; the buffer is released however the call ends.
template <class T>
void runTransScannerToText(char *word, size_t length, TransScannerContext &context,
                           const TransRuleOutputs &rules, char **outText, size_t *outLength,
                           uint16_t *perByte) {
    struct Held {
        TextBuffer *text;
        ~Held() {
            if (text)
                text->release(nullptr);
        }
    } held{newTextBuffer()};
    if (!held.text)
        return;
    held.text->reset(2 * length);
    std::unique_ptr<int[]> rulesPerByte(perByte ? new int[length] : nullptr);
    for (size_t i = 0; perByte && i < length; i++)
        rulesPerByte[i] = perByte[i];
    if (!runTransScanner<T>(word, length, context, rules, *held.text, rulesPerByte.get()))
        return;
    for (size_t i = 0; perByte && i < length; i++)
        perByte[i] = static_cast<uint16_t>(rulesPerByte[i]);
    if (outLength)
        *outLength = held.text->size() ? held.text->size() - 1 : 0;
    TextBuffer *text = held.text;
    held.text = nullptr;
    text->release(outText);
}

// runTransScannerToText for the rule sets that read no origin marker: every word runs the one
// set, the context's origin 0.
template <class T>
void runTransRulesWithoutOrigin(const TransRuleOutputs &rules, char *word, size_t length,
                                char **outText, size_t *outLength, uint16_t *ruleIndexes,
                                const char *tags, const TagSet *tagSet, int traceFlag,
                                Reporter *module) {
    TransScannerContext context{tagSet, module, tags, 0, traceFlag};
    runTransScannerToText<T>(word, length, context, rules, outText, outLength, ruleIndexes);
}

// The byte length of the phoneme text of rule (1 to the last rule that returns); 0 for any other
// number, the silent last rule's among them.
inline uint8_t transRuleLengthOf(const TransRuleOutputs &rules, uint16_t rule) {
    const TransRuleOutput *output = rule < rules.ruleCount ? rules.of(rule) : nullptr;
    return output ? output->length : 0;
}

// The rule groups of a language's tagging scanner: each group's guard (a callable taking the
// group number) admits the word; a group whose rule fired resumes after successors[group].
struct TagGroupWalk {
    int groupCount;
    const int8_t *successors;
    const TagRuleList *lists; // indexed by rule index - 1
    int listCount;
    bool lineStartEachGroup = false; // every group scans from the word start at a line start
};

// Adds each "/" or ";" alternative of list that matches no alternative of result as a new ";"
// alternative (tags null: every alternative is added).
void mergeTagAlternatives(const TagSet *tags, const TagRuleList &list, TextBuffer &result);

// Guesses the tags of the word of length bytes, which its buffer follows with a line feed and two
// NULs (scanned in place): one scan per admitted group in the group's start condition, rewound to
// the word's first byte after each scan (the beginning-of-line state holds again only after a
// scan in which no rule fired, unless walk.lineStartEachGroup), the lists of the rules that fired
// collected into out. Returns the number of rules that fired, -1 with out untouched for a buffer
// without its terminators. A scanner that cannot be created throws 4.
template <class T, class Guard>
int runTagScanner(char *word, size_t length, TagScannerContext &context, const TagGroupWalk &walk,
                  const TagSet *tags, Guard &&admits, TextBuffer &out) {
    if (!word || word[length] != '\n')
        return -1;
    ScannerRun<T> run(&context);
    if (!run.created())
        throwError(ERR_MEMORY);
    if (!run.scan(word, length + 3))
        return -1;
    int fired = 0;
    for (int group = 0; group < walk.groupCount;) {
        if (!admits(group)) {
            ++group;
            continue;
        }
        context.group = group;
        int rule = run.lex();
        // Rewound at once: the scanner holds a NUL in the word at its position, and the next
        // group's guard reads the word.
        run.rewind(walk.lineStartEachGroup || rule == 0);
        if (rule <= 0 || rule > walk.listCount) {
            ++group;
            continue;
        }
        const TagRuleList &list = walk.lists[rule - 1];
        if (fired++ == 0)
            out.append(list.text, list.length);
        else
            mergeTagAlternatives(tags, list, out);
        int next = walk.successors[group] + 1;
        group = next > group ? next : group + 1; // never step back, so the walk ends
    }
    return fired;
}

// A tag walk that admits every group (a language whose groups have no conditions), in the
// signature of a language record's tag slot.
template <class T, const TagGroupWalk &Walk>
int runTagGroupsUnguarded(char *word, size_t length, TagScannerContext &context, const TagSet *tags,
                          TextBuffer &out) {
    return runTagScanner<T>(
        word, length, context, Walk, tags, [](int) { return true; }, out);
}

// A tag scan as the language records call it: the scanned text and its size, both empty when no
// rule fired; neither is written for a buffer without its terminators.
using TagScanFunction = int (*)(char *word, size_t length, TagScannerContext &context,
                                const TagSet *tags, TextBuffer &out);
void collectTagScan(TagScanFunction scan, char *word, size_t length, std::string *outText,
                    size_t *outSize, const TagSet *tags, int trace, Reporter *module);

// Answers each question whose byte in answers (questions of them) is not 0 about the buffer (the
// word, a byte 1 and two NULs, size counting them, scanned in place): 1 when the scanner returns
// nonzero in the question's start condition, else 0. false, answers untouched, when the buffer is
// refused. A scanner that cannot be created throws 4.
template <class T>
bool runQuestionScanner(char *buffer, size_t size, QuestionScannerContext &context,
                        uint8_t *answers, int questions) {
    ScannerRun<T> run(&context);
    if (!run.created())
        fail(context.module, ERR_MEMORY, "%s: cannot create the scanner", T::name);
    if (!run.scan(buffer, size))
        return false;
    for (int i = 0; i < questions; i++) {
        if (!answers[i])
            continue;
        context.question = i;
        answers[i] = run.lex() ? 1 : 0;
        run.rewind(true);
    }
    return true;
}

} // namespace tessivane
